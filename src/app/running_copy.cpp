/*
 * Carries a second start's card path to the copy already running, over a local socket. The
 * listener accepts each connection, reads one newline-ended UTF-8 line, answers "ok\n", hangs up
 * and emits startedAgain. The sender writes the line and waits for that answer.
 */
#include "app/running_copy.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/un.h>

namespace {

// A request is one line: the card's path in UTF-8 (empty for none), then "\n". Paths on Linux
// are at most 4096 bytes; anything longer is no request.
constexpr qsizetype longestRequest = 4 * 4096;
constexpr int requestTimeoutMs = 5000;
// The sender counts a hand-over as taken only when this reply arrives in full.
const QByteArray answer = QByteArrayLiteral("ok\n");

} // namespace

RunningCopyListener::RunningCopyListener(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    connect(server_, &QLocalServer::newConnection, this, &RunningCopyListener::accept);
}

RunningCopyListener::~RunningCopyListener() = default;

bool RunningCopyListener::listen(const QString& socketPath) {
    if (socketPath.isEmpty())
        return false;
    QLocalServer::removeServer(socketPath);
    // Only the current user may connect to the socket.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    return server_->listen(socketPath);
}

void RunningCopyListener::close() {
    server_->close();
}

void RunningCopyListener::accept() {
    // Takes every pending connection, as one signal may stand for several.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { readRequest(socket); });
        // A peer that never finishes its line does not keep a connection open for ever.
        QTimer::singleShot(requestTimeoutMs, socket, [socket]() { socket->abort(); });
        // Data that arrived before readyRead was connected is read at once rather than waiting for
        // more.
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void RunningCopyListener::readRequest(QLocalSocket* socket) {
    // An unfinished line waits for more data, unless what is buffered already exceeds any valid
    // request.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > longestRequest)
            socket->abort();
        return;
    }
    QByteArray line = socket->readLine(longestRequest + 1);
    // A line without its newline was cut off at the length limit, so it is too long.
    if (!line.endsWith('\n')) {
        socket->abort();
        return;
    }
    line.chop(1);
    // The reply goes out before the signal, so the sender can end while this copy handles the
    // card; the disconnect then deletes the socket through deleteLater.
    socket->write(answer);
    socket->flush();
    socket->disconnectFromServer();
    emit startedAgain(QString::fromUtf8(line));
}

QString runningCopySocketPath(const QString& programFolderWithSlash) {
    const QString path = programFolderWithSlash + QStringLiteral("TEMP.socket");
    // The path must be absolute and, encoded, shorter than sun_path, which also holds the closing
    // zero byte; on Linux sun_path is 108 bytes, so at most 107.
    if (!programFolderWithSlash.startsWith(u'/') ||
        QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return QString();
    return path;
}

bool handToRunningCopy(const QString& socketPath, const QString& cardPath, int timeoutMs) {
    // A newline would end the request early, so such a path is not sent.
    if (socketPath.isEmpty() || cardPath.contains(u'\n'))
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(cardPath.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray reply;
    // Reads until at least as many bytes as the answer has arrived, or a wait times out.
    while (reply.size() < answer.size() && socket.waitForReadyRead(timeoutMs))
        reply += socket.readAll();
    return reply.startsWith(answer);
}
