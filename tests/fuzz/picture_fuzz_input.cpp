/*
 * Backs every fuzz input with one memfd that lives as long as the object. hold empties and refills
 * it, and the decoders open it through its /proc/self/fd path.
 */
#include "picture_fuzz_input.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

PictureFuzzInput::PictureFuzzInput() : descriptor_(memfd_create("fuzz-input", MFD_CLOEXEC)) {
    if (descriptor_ < 0)
        std::abort();
    path_ = QStringLiteral("/proc/self/fd/") + QString::number(descriptor_);
}

PictureFuzzInput::~PictureFuzzInput() {
    close(descriptor_);
}

QString PictureFuzzInput::hold(const std::uint8_t* data, std::size_t size) {
    // Emptied first so that a shorter input leaves no tail of the previous one.
    if (ftruncate(descriptor_, 0) != 0)
        std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count =
            pwrite(descriptor_, data + done, size - done, static_cast<off_t>(done));
        if (count <= 0)
            std::abort();
        done += static_cast<std::size_t>(count);
    }
    return path_;
}
