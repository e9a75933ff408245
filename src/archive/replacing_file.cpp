#include "archive/replacing_file.h"

#include "archive/archive_file_errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace {

// The folder part of a path with its trailing "/", or "" for a bare name.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

std::string uniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    return std::to_string(getpid()) + "-" + std::to_string(seed) + "-" +
           std::to_string(counter.fetch_add(1));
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
    // Hidden, and not ending in the target's extension, so a leftover of a killed write is not
    // taken for a card.
    const std::string base = folderOf(targetPath_) + "." + nameOf(targetPath_) + ".new-";
    for (int attempt = 0;; ++attempt) {
        temporaryPath_ = base + uniqueSuffix();
        const int descriptor =
            ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            file_ = std::make_unique<FileStream>(descriptor);
            break;
        }
        if (errno != EEXIST || attempt == 100)
            throw cannotCreateFile(shownPath_, errno);
    }
    // An existing target keeps its permissions; a new one gets 0666 less the umask.
    if (targetExists)
        fchmod(file_->descriptor(), facts.st_mode & 07777);
}

ReplacingFile::~ReplacingFile() {
    if (!committed_) {
        file_.reset();
        unlink(temporaryPath_.c_str());
    }
}

void ReplacingFile::commit() {
    int error = file_->sync();
    if (error == 0)
        error = file_->close();
    if (error == 0 && rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0)
        error = errno;
    if (error != 0)
        throw cannotCreateFile(shownPath_, error);
    committed_ = true;
    // The rename lives in the folder: without this a crash could bring back the old file.
    const std::string folder = folderOf(targetPath_);
    const int descriptor =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        ::close(descriptor);
    }
}
