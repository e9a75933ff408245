/*
 * Checks the command line for one card file to open and gives either its absolute path or a Czech
 * message; it opens nothing. The checks run in order: the count of arguments, the conversion of a
 * file address, an empty path or one holding NUL, existence, then a plain file ending in ".krt".
 */
#include "cards/card_argument.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

CardArgument readCardArgument(const QStringList& arguments, const QString& startFolder) {
    CardArgument result;
    if (arguments.isEmpty())
        return result;
    if (arguments.size() > 1) {
        result.message = QStringLiteral("Kartotéka otevírá jen jednu kartu najednou. Zadané "
                                        "soubory proto neotevře.");
        return result;
    }
    QString path = arguments.first();
    // Some file managers hand over an address rather than a path.
    if (path.startsWith(QStringLiteral("file://"))) {
        const QUrl address(path);
        // An address that is not a local file gives an empty path, which is refused below.
        path = address.isLocalFile() ? address.toLocalFile() : QString();
    }
    // Messages quote the argument as it was given, not the converted path.
    const QString quoted = QStringLiteral("\"") + arguments.first() + QStringLiteral("\"");
    if (path.isEmpty() || path.contains(QChar(0))) {
        result.message = quoted + QStringLiteral(" není soubor karty, proto se neotevře.");
        return result;
    }
    if (!QDir::isAbsolutePath(path))
        path = QDir(startFolder).absoluteFilePath(path);
    // QFileInfo follows a symbolic link for exists and isFile, so a link to a card is accepted.
    const QFileInfo file(QDir::cleanPath(path));
    if (!file.exists()) {
        result.message = QStringLiteral("Soubor ") + quoted + QStringLiteral(" nebyl nalezen.");
        return result;
    }
    if (!file.isFile() || !file.fileName().endsWith(QStringLiteral(".krt"), Qt::CaseInsensitive) ||
        !QDir::isAbsolutePath(file.absoluteFilePath())) {
        result.message = quoted + QStringLiteral(" není soubor karty (.krt), proto se neotevře.");
        return result;
    }
    result.cardPath = file.absoluteFilePath();
    return result;
}
