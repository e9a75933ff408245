#include "archive/replacing_file.h"

#include "archive/archive_file_errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <string_view>
#include <vector>

namespace {

// ".kartoteka-" and eight letters or digits: hidden, never ending in ".krt" (so never listed as
// a card), and short enough for any target name.
constexpr std::string_view replacementPrefix = ".kartoteka-";
constexpr std::size_t replacementRandomLength = 8;
constexpr std::string_view replacementAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

// The folder part of a path with its trailing "/", or "" for a bare name.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A symbolic link is replaced where it points, as writing through it would have done.
std::string resolvedTarget(const std::string& path) {
    struct stat facts {};
    if (lstat(path.c_str(), &facts) != 0 || !S_ISLNK(facts.st_mode))
        return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

std::string replacementName() {
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, replacementAlphabet.size() - 1);
    std::string name(replacementPrefix);
    for (std::size_t i = 0; i < replacementRandomLength; ++i)
        name += replacementAlphabet[pick(random)];
    return name;
}

// Takes the writer's lock on a file just created. False when the file is no longer ours to
// write: a clean-up that found it between its creation and this lock holds or removed it.
bool lockNewFile(int descriptor) {
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return false;
    struct stat facts {};
    return fstat(descriptor, &facts) == 0 && facts.st_nlink > 0;
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& targetPath)
    : shownPath_(targetPath), targetPath_(resolvedTarget(targetPath)) {
    // The old file is replaced by a rename, which would also succeed over a file we may not
    // write; such a file is refused as writing into it would have been.
    struct stat facts {};
    const bool targetExists = stat(targetPath_.c_str(), &facts) == 0;
    if (targetExists && access(targetPath_.c_str(), W_OK) != 0)
        throw cannotCreateFile(shownPath_, errno);
    const std::string folder = folderOf(targetPath_);
    for (int attempt = 0;; ++attempt) {
        temporaryPath_ = folder + replacementName();
        const int descriptor =
            ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 && lockNewFile(descriptor)) {
            file_ = std::make_unique<FileStream>(descriptor);
            break;
        }
        const int error = descriptor >= 0 ? EEXIST : errno;
        if (descriptor >= 0)
            ::close(descriptor); // the clean-up that holds it removes it
        if (error != EEXIST || attempt == 100)
            throw cannotCreateFile(shownPath_, error);
    }
    // An existing target keeps its permissions; a new one gets 0666 less the umask.
    if (targetExists)
        fchmod(file_->descriptor(), facts.st_mode & 07777);
}

ReplacingFile::~ReplacingFile() {
    // Removed while still locked, so no clean-up can take it for a killed write's file first.
    if (!committed_)
        unlink(temporaryPath_.c_str());
    file_.reset();
}

void ReplacingFile::commit() {
    // Renamed while still open and locked, so a clean-up never finds it unlocked under its
    // temporary name. Once renamed the data is on the disk: closing has nothing left to lose.
    int error = file_->sync();
    if (error == 0 && rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0)
        error = errno;
    if (error != 0)
        throw cannotCreateFile(shownPath_, error);
    committed_ = true;
    file_->close();
    // The rename lives in the folder: without this a crash could bring back the old file.
    const std::string folder = folderOf(targetPath_);
    const int descriptor =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        ::close(descriptor);
    }
}

bool isReplacementName(const std::string& fileName) {
    if (fileName.size() != replacementPrefix.size() + replacementRandomLength ||
        fileName.compare(0, replacementPrefix.size(), replacementPrefix) != 0)
        return false;
    for (std::size_t i = replacementPrefix.size(); i < fileName.size(); ++i)
        if (replacementAlphabet.find(fileName[i]) == std::string_view::npos)
            return false;
    return true;
}

void removeAbandonedReplacements(const std::string& folder) {
    if (folder.empty())
        return;
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing))
            names.emplace_back(entry->d_name);
        closedir(listing);
    }
    removeAbandonedReplacements(folder, names);
}

void removeAbandonedReplacements(const std::string& folder, const std::vector<std::string>& names) {
    if (folder.empty())
        return;
    std::vector<std::string> candidates;
    for (const std::string& name : names) {
        if (isReplacementName(name))
            candidates.push_back(name);
    }
    if (candidates.empty())
        return;
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    for (const std::string& name : candidates) {
        const int fd = ::openat(folderFd, name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat facts {};
        // A running write holds its lock until the rename; a killed one's lock went with it.
        if (fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_nlink > 0 &&
            flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(folderFd, name.c_str(), 0);
        ::close(fd);
    }
    ::close(folderFd);
}
