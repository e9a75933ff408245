/*
 * Makes and checks the FILES and TEMP folders in the program folder, and turns each failure into a
 * Czech sentence for the user. prepareProgramFolders first checks the program folder with
 * isAbsoluteFolderPath, then runs ensureFolder on each folder. A folder that passes is stored; a
 * folder that fails leaves its field empty and adds its sentence to the problem text. Only TEMP is
 * held to the stricter checks: no link in its place, and write access required.
 */
#include "cards/program_folders.h"

#include "platform/result_text.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString cardsCannotBeOpened() {
    return QStringLiteral("Program poběží, ale karty v něm nepůjde otevírat.");
}

QString systemText(int error) {
    return QString::fromStdString(systemErrorText(error));
}

// Makes the folder when it is missing. Gives the sentence that says why it cannot be made or
// used, or nothing. A link in the folder's place is refused when the folder is the program's own
// to empty: emptying it would delete whatever the link points at.
QString ensureFolder(const QString& folderWithSlash, bool mustBeOwnFolder) {
    const QString quoted = QStringLiteral("\"") + folderWithSlash + QStringLiteral("\"");
    // chopped(1) drops the trailing "/", so lstat looks at a link itself instead of following it.
    const QByteArray path = QFile::encodeName(folderWithSlash.chopped(1));
    struct stat facts {};
    if (::lstat(path.constData(), &facts) != 0) {
        // Only a missing folder is created; any other lstat failure, such as a denied permission,
        // is reported as is.
        if (errno != ENOENT)
            return QStringLiteral("Složku ") + quoted + QStringLiteral(" nelze použít: ") +
                   systemText(errno) + u'.';
        if (::mkdir(path.constData(), 0777) != 0)
            return QStringLiteral("Složku ") + quoted + QStringLiteral(" nelze vytvořit: ") +
                   systemText(errno) + u'.';
        return QString();
    }
    if (S_ISLNK(facts.st_mode)) {
        if (mustBeOwnFolder)
            return QStringLiteral("Složku ") + quoted +
                   QStringLiteral(" nelze použít: je to odkaz na jiné místo.");
        // For the card folder a link is allowed; stat follows it, so the folder check below tests
        // what it points at.
        if (::stat(path.constData(), &facts) != 0)
            return QStringLiteral("Složku ") + quoted + QStringLiteral(" nelze použít: ") +
                   systemText(errno) + u'.';
    }
    if (!S_ISDIR(facts.st_mode))
        return QStringLiteral("Složku ") + quoted +
               QStringLiteral(" nelze vytvořit: na jejím místě je soubor.");
    // W_OK | X_OK asks for the right to both create entries and enter the folder.
    if (mustBeOwnFolder && ::access(path.constData(), W_OK | X_OK) != 0)
        return QStringLiteral("Do složky ") + quoted + QStringLiteral(" nelze zapisovat: ") +
               systemText(errno) + u'.';
    return QString();
}

} // namespace

bool isAbsoluteFolderPath(const QString& folder) {
    // A NUL character would cut the path short once it is passed to the system calls as a C
    // string.
    if (!folder.startsWith(u'/') || folder.contains(QChar(0)))
        return false;
    // Empty parts are skipped, so "//a//" passes, while "/opt/x/../y" is refused.
    const QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts)
        if (part == QStringLiteral(".") || part == QStringLiteral(".."))
            return false;
    return true;
}

ProgramFolders prepareProgramFolders(const QString& programFolderWithSlash) {
    ProgramFolders folders;
    // The trailing "/" is required because the folder names are appended directly, and
    // ensureFolder drops exactly one character.
    if (!isAbsoluteFolderPath(programFolderWithSlash) || !programFolderWithSlash.endsWith(u'/')) {
        folders.problem =
            QStringLiteral("Nelze zjistit složku programu.\n") + cardsCannotBeOpened();
        return folders;
    }
    QStringList problems;
    const QString cardFolder = programFolderWithSlash + QStringLiteral("FILES/");
    const QString workFolder = programFolderWithSlash + QStringLiteral("TEMP/");
    // Both folders are tried even when the first one fails, so the message names every folder that
    // failed.
    if (const QString problem = ensureFolder(cardFolder, false); problem.isEmpty())
        folders.cardFolder = cardFolder;
    else
        problems << problem;
    if (const QString problem = ensureFolder(workFolder, true); problem.isEmpty())
        folders.workFolder = workFolder;
    else
        problems << problem;
    if (!problems.isEmpty())
        folders.problem = problems.join(u'\n') + u'\n' + cardsCannotBeOpened();
    return folders;
}
