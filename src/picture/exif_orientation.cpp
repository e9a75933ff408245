/*
 * Finds the EXIF orientation of a JPEG by walking its markers from the start-of-image bytes to the
 * first APP1 segment that begins with the Exif header, then reading that segment as TIFF data.
 * readFully supplies exact byte counts from the descriptor. TiffReader decodes 16- and 32-bit
 * values in the byte order the TIFF header names. exifOrientationOfSegment walks the first
 * directory for the orientation tag, and every malformed or missing piece ends in 1.
 */
#include "picture/exif_orientation.h"

#include "platform/file_descriptor.h"

#include <QFile>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Upright = 1;
// Markers looked at before giving up: real files have a handful before the picture data.
constexpr int MaxSegments = 64;
constexpr std::uint16_t OrientationTag = 0x0112;
constexpr std::uint16_t ShortType = 3;

// Loops until size bytes have arrived, retrying a read cut short by a signal. End of file or any
// other error gives false.
bool readFully(int fd, unsigned char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

class TiffReader {
public:
    TiffReader(const unsigned char* data, std::size_t size, bool bigEndian)
        : data_(data), size_(size), bigEndian_(bigEndian) {}

    // Written as a subtraction so that a huge offset read from the file cannot make offset + count
    // wrap around past the end.
    bool has(std::size_t offset, std::size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
    // There is no bounds check here. Callers first make sure the bytes exist, with has or with the
    // size test in exifOrientationOfSegment.
    std::uint16_t u16(std::size_t offset) const {
        const unsigned a = data_[offset];
        const unsigned b = data_[offset + 1];
        return static_cast<std::uint16_t>(bigEndian_ ? (a << 8) | b : (b << 8) | a);
    }
    std::uint32_t u32(std::size_t offset) const {
        const std::uint32_t a = u16(offset);
        const std::uint32_t b = u16(offset + 2);
        return bigEndian_ ? (a << 16) | b : (b << 16) | a;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    bool bigEndian_;
};

} // namespace

int exifOrientationOfSegment(const unsigned char* data, std::size_t size) {
    static constexpr unsigned char exifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    // The six header bytes plus eight TIFF header bytes (order mark, 42, directory offset) must be
    // present, which covers the unchecked reads at offsets 0 to 7 below.
    if (size < sizeof exifHeader + 8 || std::memcmp(data, exifHeader, sizeof exifHeader) != 0)
        return Upright;
    const unsigned char* tiff = data + sizeof exifHeader;
    const std::size_t tiffSize = size - sizeof exifHeader;
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else if (tiff[0] != 'I' || tiff[1] != 'I')
        return Upright;
    const TiffReader reader(tiff, tiffSize, bigEndian);
    if (reader.u16(2) != 42)
        return Upright;
    // The offset counts from the byte-order mark, not from the start of the segment.
    const std::size_t directory = reader.u32(4);
    if (!reader.has(directory, 2))
        return Upright;
    const unsigned count = reader.u16(directory);
    for (unsigned i = 0; i < count; ++i) {
        // Each directory entry is 12 bytes, after the 2-byte count: tag, type, count, then the
        // value or its offset.
        const std::size_t entry = directory + 2 + 12 * std::size_t{i};
        if (!reader.has(entry, 12))
            return Upright;
        if (reader.u16(entry) != OrientationTag)
            continue;
        // A single SHORT value sits inline in the first two bytes of the value field.
        if (reader.u16(entry + 2) != ShortType || reader.u32(entry + 4) != 1)
            return Upright;
        const int value = reader.u16(entry + 8);
        return value >= 1 && value <= 8 ? value : Upright;
    }
    return Upright;
}

int jpegExifOrientation(const QString& path) {
    FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return Upright;
    unsigned char start[2];
    if (!readFully(file.get(), start, 2) || start[0] != 0xFF || start[1] != 0xD8)
        return Upright;
    std::vector<unsigned char> segment;
    for (int seen = 0; seen < MaxSegments; ++seen) {
        unsigned char marker[4];
        if (!readFully(file.get(), marker, 4) || marker[0] != 0xFF)
            return Upright;
        // Start of scan or of a frame's data: no EXIF comes after it that a camera wrote.
        if (marker[1] == 0xDA || marker[1] == 0xD9)
            return Upright;
        // The 4 bytes read are the marker and its big-endian length. The length counts its own two
        // bytes, so payload = length − 2.
        const std::size_t length = (std::size_t{marker[2]} << 8) | marker[3];
        if (length < 2)
            return Upright;
        const std::size_t payload = length - 2;
        // APP1 is read in full. An APP1 without the Exif header is passed over and the loop goes
        // on, the file position already past it.
        if (marker[1] == 0xE1) {
            segment.resize(payload);
            if (!readFully(file.get(), segment.data(), payload))
                return Upright;
            if (payload >= 6 && std::memcmp(segment.data(), "Exif\0\0", 6) == 0)
                return exifOrientationOfSegment(segment.data(), payload);
        } else if (::lseek(file.get(), static_cast<off_t>(payload), SEEK_CUR) < 0) {
            return Upright;
        }
    }
    return Upright;
}
