/*
 * Hands addresses to the desktop's URL handler and starts programs detached from this process.
 * Each call reports only whether the start succeeded.
 */
#include "platform/qt/qt_shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

bool QtShell::openAddress(const QString& address) {
    return QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

bool QtShell::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}
