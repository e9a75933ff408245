/*
 * Opens a path for reading and keeps the descriptor only when fstat on that same descriptor shows
 * a regular file; anything else is closed with an error value.
 */
#include "platform/plain_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openPlainFileForReading(const std::string& path, int& error) {
    int descriptor;
    do
        descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        error = errno;
        return -1;
    }
    struct stat facts {};
    if (::fstat(descriptor, &facts) != 0) {
        error = errno;
        ::close(descriptor);
        return -1;
    }
    if (!S_ISREG(facts.st_mode)) {
        error = NotAPlainFile;
        ::close(descriptor);
        return -1;
    }
    // Reads of a plain file wait for the disk as they always do.
    const int flags = ::fcntl(descriptor, F_GETFL);
    // When F_GETFL fails, the descriptor stays non-blocking instead of the open failing.
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    error = 0;
    return descriptor;
}

std::string notAPlainFileReason() {
    return "Nejde o obyčejný soubor (ale například o pojmenovanou rouru, zařízení nebo složku), "
           "proto se nečte";
}
