/*
 * Finds where the program lives. The executable's folder comes from the /proc/self/exe link. A
 * regular marker file beside the executable moves the program's files to the user's prepared data
 * folder, which can report its own problem.
 */
#include "platform/program_folder.h"

#include "platform/user_data_folder.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

QString runningProgramFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Any failure to read the link gives an empty folder, which findProgramPlaces turns into its
    // problem sentence.
    if (error)
        return QString();
    QString folder = QFileInfo(QString::fromStdString(executable.string())).absolutePath();
    // absolutePath has no trailing slash except at the root: /opt/k/app gives /opt/k, then
    // /opt/k/.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

ProgramPlaces findProgramPlaces(const QString& executableFolderWithSlash) {
    ProgramPlaces places;
    if (executableFolderWithSlash.isEmpty()) {
        places.problem = QStringLiteral("Nelze zjistit složku programu.");
        return places;
    }
    // Only a plain file counts: a marker is never a folder or a link planted to look like one.
    struct stat facts {};
    const QByteArray marker =
        QFile::encodeName(executableFolderWithSlash + QLatin1String(InstalledMarkerName));
    // lstat does not follow links, so a symbolic link named like the marker is not a regular file,
    // and the program counts as not installed.
    if (::lstat(marker.constData(), &facts) != 0 || !S_ISREG(facts.st_mode)) {
        places.folder = executableFolderWithSlash;
        return places;
    }
    places.installFolder = executableFolderWithSlash;
    const UserDataFolder own = prepareUserDataFolder(currentUserDataPlaces());
    places.folder = own.folder;
    places.problem = own.problem;
    return places;
}
