/*
 * Looks up the current user's home folder with the reentrant getpwuid_r and decodes it with the
 * file-name encoding.
 */
#include "platform/home_folder.h"

#include <QFile>
#include <pwd.h>
#include <unistd.h>
#include <vector>

QString userHomeFolder() {
    passwd entry{};
    passwd* found = nullptr;
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 when it sets no limit; 16384 bytes are used then.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr)
        return QString();
    return QFile::decodeName(found->pw_dir);
}
