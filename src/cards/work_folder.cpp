#include "cards/work_folder.h"

#include "cards/program_folders.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads a folder's entry names as raw bytes; an empty list when the folder cannot be read. Only
// absolute folders are read: an empty or relative path would read the current directory.
class FolderListing {
public:
    enum class Link { Follow, Refuse };

    FolderListing(const QString& folder, Link link) {
        if (!isAbsoluteFolderPath(folder))
            return;
        // Without its trailing "/", so that a link in the folder's place is not followed.
        QByteArray name = QFile::encodeName(folder);
        while (name.size() > 1 && name.endsWith('/'))
            name.chop(1);
        fd_ = ::open(name.constData(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC | (link == Link::Refuse ? O_NOFOLLOW : 0));
        if (fd_ < 0)
            return;
        // fdopendir takes over its own duplicate so that fd_ stays usable for the *at calls.
        const int listingFd = ::dup(fd_);
        if (listingFd >= 0) {
            dir_ = ::fdopendir(listingFd);
            if (dir_ == nullptr)
                ::close(listingFd);
        }
    }
    ~FolderListing() {
        if (dir_ != nullptr)
            ::closedir(dir_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    int fd() const { return fd_; }
    // The next entry's name, "." and ".." left out; false at the end or on a failure.
    bool next(QByteArray& entryName) {
        if (dir_ == nullptr)
            return false;
        for (;;) {
            const dirent* entry = ::readdir(dir_);
            if (entry == nullptr)
                return false;
            entryName = QByteArray(entry->d_name);
            if (entryName != "." && entryName != "..")
                return true;
        }
    }

private:
    int fd_ = -1;
    DIR* dir_ = nullptr;
};

bool isRemovableFile(int folderFd, const QByteArray& name) {
    struct stat info {};
    if (::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISREG(info.st_mode))
        return true;
    if (!S_ISLNK(info.st_mode))
        return false;
    // A link counts as what it points at: a link to a file is a file, a link to a folder a
    // folder. A link that leads nowhere is a file entry of no use, so it goes too.
    struct stat target {};
    if (::fstatat(folderFd, name.constData(), &target, 0) != 0)
        return true;
    return S_ISREG(target.st_mode);
}

bool isFile(int folderFd, const QByteArray& name) {
    struct stat info {};
    return ::fstatat(folderFd, name.constData(), &info, 0) == 0 && !S_ISDIR(info.st_mode);
}

} // namespace

bool clearWorkFolder(const QString& workFolderWithSlash) {
    FolderListing listing(workFolderWithSlash, FolderListing::Link::Refuse);
    if (listing.fd() < 0) {
        if (!isAbsoluteFolderPath(workFolderWithSlash))
            qWarning("Refused to empty \"%s\": not an absolute folder path without . or ..",
                     qUtf8Printable(workFolderWithSlash));
        return false;
    }
    // Collect first: removing while reading a folder may make readdir skip entries. Names that
    // start with "." go too: a card named ".krt" has the members ".tbl" and ".txt".
    QList<QByteArray> doomed;
    QByteArray name;
    while (listing.next(name))
        if (isRemovableFile(listing.fd(), name))
            doomed.append(name);
    for (const QByteArray& file : doomed)
        ::unlinkat(listing.fd(), file.constData(), 0);
    return true;
}

QString findMemberFile(const QString& folderWithSlash, const QString& fileName) {
    if (fileName.isEmpty())
        return QString();
    FolderListing listing(folderWithSlash, FolderListing::Link::Follow);
    if (listing.fd() < 0)
        return QString();
    if (isFile(listing.fd(), QFile::encodeName(fileName)))
        return folderWithSlash + fileName;
    QStringList matches;
    QByteArray name;
    while (listing.next(name)) {
        const QString decoded = QFile::decodeName(name);
        if (decoded.compare(fileName, Qt::CaseInsensitive) == 0 && isFile(listing.fd(), name))
            matches.append(decoded);
    }
    if (matches.isEmpty())
        return QString();
    matches.sort();
    return folderWithSlash + matches.front();
}

QString memberPath(const QString& workFolder, const QString& cardName, const QString& suffix) {
    return workFolder + cardName + suffix;
}
