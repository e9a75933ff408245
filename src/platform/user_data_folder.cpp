#include "platform/user_data_folder.h"

#include "platform/home_folder.h"
#include "platform/result_text.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An absolute path without "." or ".." parts: anything else could lead anywhere (the XDG rules
// say a relative value is ignored).
bool isPlainAbsolutePath(const QString& path) {
    if (!path.startsWith(u'/') || path.contains(QChar(0)))
        return false;
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts)
        if (part == QStringLiteral(".") || part == QStringLiteral(".."))
            return false;
    return true;
}

QString withoutTrailingSlashes(QString path) {
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Whether the path, or the nearest of its parents that exists, belongs to the user. A path
// whose existing part is somebody else's is no place for this user's files.
bool nearestExistingBelongsTo(QString path, uid_t user) {
    for (;;) {
        struct stat facts {};
        if (::stat(QFile::encodeName(path).constData(), &facts) == 0)
            return S_ISDIR(facts.st_mode) && facts.st_uid == user;
        if (errno != ENOENT && errno != ENOTDIR)
            return false;
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash <= 0)
            return false;
        path.truncate(slash);
    }
}

// Makes the folder and its missing parents, each readable by the user alone as the XDG rules
// ask. Gives the errno of the first step that failed, 0 on success.
int makeFolders(const QString& folder) {
    const QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += u'/' + part;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

QString systemText(int error) {
    return QString::fromStdString(systemErrorText(error));
}

} // namespace

UserDataPlaces currentUserDataPlaces() {
    UserDataPlaces places;
    places.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    places.home = qEnvironmentVariable("HOME");
    places.accountHome = userHomeFolder();
    places.user = ::getuid();
    return places;
}

UserDataFolder prepareUserDataFolder(const UserDataPlaces& places) {
    QStringList bases;
    if (isPlainAbsolutePath(places.xdgDataHome))
        bases << withoutTrailingSlashes(places.xdgDataHome);
    for (const QString& home : {places.home, places.accountHome})
        if (isPlainAbsolutePath(home))
            bases << withoutTrailingSlashes(home) + QStringLiteral("/.local/share");

    UserDataFolder result;
    for (const QString& base : bases) {
        if (!nearestExistingBelongsTo(base, places.user))
            continue;
        const QString folder =
            (base == QStringLiteral("/") ? QString() : base) + QStringLiteral("/kartoteka");
        const QString quoted = QStringLiteral("\"") + folder + QStringLiteral("/\"");
        if (const int error = makeFolders(folder)) {
            result.problem = QStringLiteral("Složku ") + quoted +
                             QStringLiteral(" pro karty nelze vytvořit: ") + systemText(error) +
                             u'.';
            return result;
        }
        // Made now or found: it must be this user's own folder (a link to one is fine).
        struct stat facts {};
        const QByteArray path = QFile::encodeName(folder);
        if (::stat(path.constData(), &facts) != 0 || !S_ISDIR(facts.st_mode)) {
            result.problem = QStringLiteral("Složku ") + quoted +
                             QStringLiteral(" pro karty nelze použít: není to složka.");
            return result;
        }
        if (facts.st_uid != places.user) {
            result.problem = QStringLiteral("Složku ") + quoted +
                             QStringLiteral(" pro karty nelze použít: patří jinému uživateli.");
            return result;
        }
        if (::access(path.constData(), R_OK | W_OK | X_OK) != 0) {
            result.problem = QStringLiteral("Do složky ") + quoted +
                             QStringLiteral(" pro karty nelze zapisovat: ") + systemText(errno) +
                             u'.';
            return result;
        }
        result.folder = folder + u'/';
        return result;
    }
    result.problem =
        QStringLiteral("Nelze najít domovskou složku uživatele, kam by se ukládaly karty.");
    return result;
}
