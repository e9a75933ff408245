#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The single-copy guard's other half. The copy that holds TEMP.lock listens on a socket in the
// program folder; a second copy started for the same folder hands it the card it was given (or
// nothing) and ends, and the running copy comes forward. The socket lies in the program folder,
// so only those who may use that folder can reach it.
class RunningCopyListener : public QObject {
    Q_OBJECT
public:
    explicit RunningCopyListener(QObject* parent = nullptr);
    ~RunningCopyListener() override;

    // Starts listening; the caller holds the lock, so a socket file left there is a dead
    // copy's and is replaced. False when the socket cannot be made.
    bool listen(const QString& socketPath);
    // Stops listening and removes the socket file, as the last step of leaving the program.
    void close();

signals:
    // A second copy was started; cardPath is the card it was given, or empty.
    void startedAgain(const QString& cardPath);

private:
    void accept();
    void readRequest(QLocalSocket* socket);

    QLocalServer* server_;
};

// The socket of the program folder's running copy; empty when the folder's path is too long
// for a socket's name, and then no copy listens there.
QString runningCopySocketPath(const QString& programFolderWithSlash);

// Hands the card (or nothing) to the copy that runs for the same folder. True once that copy
// has taken the request; false when none answers within the time.
bool handToRunningCopy(const QString& socketPath, const QString& cardPath, int timeoutMs = 3000);
