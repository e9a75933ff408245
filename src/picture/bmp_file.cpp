/*
 * Reads and writes BMP pictures. BmpFile opens a file and, on construction, reads and checks its
 * headers, bit masks and palette, refusing anything it cannot decode with an AppError. It then
 * reads rows on demand with pread at computed offsets, either as plain rows or by decoding
 * run-length codes through a buffered RunLengthData. The loaders give readRows a filter and a
 * sink: loadBitmapFile takes every row into a QImage, while the card-picture loaders ask
 * CardPictureBuilder which rows it needs. writeBmpFile writes a 24-bit uncompressed bottom-up file
 * under a temporary name, syncs it and renames it over the target.
 */
#include "picture/bmp_file.h"

#include "picture/card_picture.h"
#include "picture/picture_file_errors.h"
#include "platform/app_error.h"
#include "platform/file_descriptor.h"
#include "platform/result_text.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The values of the header's compression field that the reader tells apart.
constexpr std::uint32_t BiRgb = 0;
constexpr std::uint32_t BiRle8 = 1;
constexpr std::uint32_t BiRle4 = 2;
constexpr std::uint32_t BiBitfields = 3;
constexpr std::uint32_t BiAlphaBitfields = 6;

// The fixed size of the file header, and the size of the information header that writeBmpFile
// writes.
constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
// Caps each side, so that sides fit an int and products such as width × bitCount_ stay far inside
// int64.
constexpr std::int64_t MaxSide = 1 << 20;

// Every decoding fault leaves through here; a, b and c are the numbers its text may show.
[[noreturn]] void refuse(BitmapFault fault, long long a = 0, long long b = 0, long long c = 0) {
    throw AppError(bitmapFaultText(fault, a, b, c));
}

std::uint16_t readU16(const unsigned char* p) {
    return qFromLittleEndian<std::uint16_t>(p);
}

std::uint32_t readU32(const unsigned char* p) {
    return qFromLittleEndian<std::uint32_t>(p);
}

// The same bits read as signed, so that a negative height can mark a top-down file.
std::int32_t readI32(const unsigned char* p) {
    return static_cast<std::int32_t>(readU32(p));
}

// One colour channel of a 16- or 32-bit pixel, given by its bit mask, widened to 8 bits.
class Channel {
public:
    Channel() = default;
    // A mask splits into a shift (its trailing zero bits) and a width (its set bits); for example,
    // 0x03e0 gives shift 5, 5 bits and max_ 31. A zero mask stays empty and reads as 0. A full
    // mask is refused before 1 << bits_ would shift by 32, and a mask whose set bits are not one
    // run is refused.
    explicit Channel(std::uint32_t mask) : mask_(mask) {
        if (mask == 0)
            return;
        shift_ = std::countr_zero(mask);
        bits_ = std::popcount(mask);
        if (bits_ == 32)
            refuse(BitmapFault::MaskTakesWholePixel);
        if ((mask >> shift_) != (std::uint32_t{1} << bits_) - 1)
            refuse(BitmapFault::MaskNotOneRun);
        max_ = (std::uint32_t{1} << bits_) - 1;
    }

    // Channels of 8 bits or more keep their top 8 bits. Narrower ones are scaled to 0..255 with
    // rounding: a 5-bit value of 16 gives (16 × 255 + 15) / 31 = 132, and 31 gives 255.
    int value(std::uint32_t pixel) const {
        if (mask_ == 0)
            return 0;
        const std::uint32_t v = (pixel & mask_) >> shift_;
        if (bits_ >= 8)
            return static_cast<int>(v >> (bits_ - 8));
        return static_cast<int>((v * 255 + max_ / 2) / max_);
    }

private:
    std::uint32_t mask_ = 0;
    int shift_ = 0;
    int bits_ = 0;
    std::uint32_t max_ = 1;
};

// One BMP file: the header, masks and palette are read and checked on construction; rows are
// read on demand afterwards.
class BmpFile {
public:
    // O_CLOEXEC keeps the descriptor out of child processes. A path that opens but is not a
    // regular file is reported as a directory or invalid-argument error before anything is read.
    explicit BmpFile(const QString& path)
        : path_(path), fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        if (fd_.get() < 0)
            throw cannotOpenFileError(path, errno);
        struct stat status {};
        if (::fstat(fd_.get(), &status) != 0)
            throw cannotOpenFileError(path, errno);
        if (!S_ISREG(status.st_mode))
            throw cannotOpenFileError(path, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
        // The size taken here bounds every later readAt.
        fileSize_ = status.st_size;
        readHeaders();
    }

    int width() const { return width_; }
    int height() const { return height_; }

    // Hands every picture row (0 = top) that wanted(row) accepts to take(row, pixels), where
    // pixels holds width() opaque colours. Rows come in the file's order.
    template <typename Wanted, typename Take> void readRows(Wanted&& wanted, Take&& take) {
        if (compression_ == BiRle8 || compression_ == BiRle4)
            readRunLengthRows(wanted, take);
        else
            readPlainRows(wanted, take);
    }

private:
    // Refuses a range outside the file's size before reading, then loops until all bytes arrive.
    // An interrupted pread is retried, a failed one reports the system error, and a zero return
    // counts as truncation.
    void readAt(std::int64_t offset, void* buffer, std::size_t size) const {
        if (offset < 0 || offset + static_cast<std::int64_t>(size) > fileSize_)
            refuse(BitmapFault::Truncated);
        auto* bytes = static_cast<unsigned char*>(buffer);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = ::pread(fd_.get(), bytes + done, size - done,
                                        static_cast<off_t>(offset) + static_cast<off_t>(done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw cannotOpenFileError(path_, errno);
            if (got == 0)
                refuse(BitmapFault::Truncated);
            done += static_cast<std::size_t>(got);
        }
    }

    void readHeaders() {
        // The 14-byte file header plus the next header's 4-byte size field, which decides how much
        // more to read.
        std::array<unsigned char, FileHeaderSize + 4> start{};
        readAt(0, start.data(), start.size());
        if (start[0] != 'B' || start[1] != 'M')
            refuse(BitmapFault::NoSignature);
        std::int64_t dataOffset = readU32(start.data() + 10);
        const std::uint32_t headerSize = readU32(start.data() + 14);

        // 12: the old core header; 16 to 64: the information header and its later forms
        // (40, 52, 56, and OS/2's 64); 108 and 124: version 4 and 5.
        const bool core = headerSize == 12;
        if (!core && (headerSize < 16 || headerSize > 64) && headerSize != 108 && headerSize != 124)
            refuse(BitmapFault::UnknownHeaderSize, headerSize);
        // Sized for the largest accepted header. Only headerSize bytes are read and the rest stay
        // zero, so a 16-byte header reads compression 0 (BiRgb) and colorsUsed 0.
        std::array<unsigned char, 124> header{};
        readAt(FileHeaderSize, header.data(), headerSize);

        std::int64_t width = 0;
        std::int64_t height = 0;
        std::uint32_t colorsUsed = 0;
        // The core header has unsigned 16-bit sides and no compression or palette-count fields, so
        // compression_ stays BiRgb and colorsUsed stays 0.
        if (core) {
            width = readU16(header.data() + 4);
            height = readU16(header.data() + 6);
            bitCount_ = readU16(header.data() + 10);
        } else {
            width = readI32(header.data() + 4);
            height = readI32(header.data() + 8);
            bitCount_ = readU16(header.data() + 14);
            compression_ = readU32(header.data() + 16);
            colorsUsed = readU32(header.data() + 32);
        }
        // A negative height means the top row is stored first; the sign is noted and then dropped.
        topDown_ = height < 0;
        if (height < 0)
            height = -height;
        if (width <= 0 || height <= 0)
            refuse(BitmapFault::InvalidSize, width, height);
        if (width > MaxSide || height > MaxSide)
            refuse(BitmapFault::TooLarge, width, height);
        width_ = static_cast<int>(width);
        height_ = static_cast<int>(height);

        const bool fields = compression_ == BiBitfields || compression_ == BiAlphaBitfields;
        const bool paletted = bitCount_ == 1 || bitCount_ == 4 || bitCount_ == 8;
        if (!paletted && bitCount_ != 16 && bitCount_ != 24 && bitCount_ != 32)
            refuse(BitmapFault::UnsupportedBitCount, bitCount_);
        // Run-length data must use the bit count their code names, and they are only read
        // bottom-up.
        if (compression_ == BiRle8 || compression_ == BiRle4) {
            if (bitCount_ != (compression_ == BiRle8 ? 8 : 4))
                refuse(BitmapFault::RunLengthBitCount, bitCount_);
            if (topDown_)
                refuse(BitmapFault::RunLengthTopDown);
        } else if (fields) {
            if (bitCount_ != 16 && bitCount_ != 32)
                refuse(BitmapFault::MaskBitCount, bitCount_);
        } else if (compression_ != BiRgb) {
            refuse(BitmapFault::UnsupportedCompression, compression_);
        }

        // Tracks the end of what has been read so far, which is where masks or palette follow.
        std::int64_t afterHeader = FileHeaderSize + headerSize;
        if (fields) {
            std::array<unsigned char, 12> masks{};
            // Headers of 52 bytes and more, except the 64-byte one, hold the three masks at header
            // offset 40. Otherwise the masks follow the header, and the alpha form has a fourth
            // mask, which is skipped, hence 16 bytes instead of 12.
            if (headerSize >= 52 && headerSize != 64) {
                std::copy_n(header.data() + 40, 12, masks.data());
            } else {
                readAt(afterHeader, masks.data(), masks.size());
                afterHeader += compression_ == BiAlphaBitfields ? 16 : 12;
            }
            red_ = Channel(readU32(masks.data()));
            green_ = Channel(readU32(masks.data() + 4));
            blue_ = Channel(readU32(masks.data() + 8));
        } else if (bitCount_ == 16) {
            // Without masks, 16-bit pixels use five bits per channel and 32-bit pixels use the low
            // three bytes, with the top byte ignored.
            red_ = Channel(0x7c00);
            green_ = Channel(0x03e0);
            blue_ = Channel(0x001f);
        } else if (bitCount_ == 32) {
            red_ = Channel(0x00ff0000);
            green_ = Channel(0x0000ff00);
            blue_ = Channel(0x000000ff);
        }

        if (paletted) {
            // maxColors is 2, 16 or 256. A larger colorsUsed is clamped to it, and 0 means the
            // full table.
            const std::int64_t maxColors = std::int64_t{1} << bitCount_;
            std::int64_t colors =
                colorsUsed == 0 ? maxColors : std::min<std::int64_t>(colorsUsed, maxColors);
            const int entrySize = core ? 3 : 4;
            // A palette that runs into the picture data is cut where the data begin.
            if (dataOffset != 0 && afterHeader + colors * entrySize > dataOffset)
                colors = std::max<std::int64_t>(0, (dataOffset - afterHeader) / entrySize);
            std::vector<unsigned char> entries(static_cast<std::size_t>(colors * entrySize));
            readAt(afterHeader, entries.data(), entries.size());
            // The table always has maxColors entries, black where the file gives none. Any index a
            // pixel can hold therefore falls inside it, which paletteColor relies on without
            // checking.
            palette_.resize(static_cast<std::size_t>(maxColors), qRgb(0, 0, 0));
            for (std::int64_t i = 0; i < colors; ++i) {
                const unsigned char* e = entries.data() + i * entrySize;
                palette_[static_cast<std::size_t>(i)] = qRgb(e[2], e[1], e[0]);
            }
            afterHeader += colors * entrySize;
        }

        // Some writers leave the data offset empty: the data then follow the palette.
        if (dataOffset == 0)
            dataOffset = afterHeader;
        // Refuses a data offset that points back into the headers.
        if (dataOffset < FileHeaderSize + headerSize)
            refuse(BitmapFault::DataInsideHeader);
        dataOffset_ = dataOffset;

        // Rows are padded to 4 bytes. A row 10 pixels wide at 24 bits has 30 bytes of pixels in a
        // 32-byte stride.
        stride_ = (width * bitCount_ + 31) / 32 * 4;
        rowBytes_ = (width * bitCount_ + 7) / 8;
        // The last row's padding may be missing; everything else must be there.
        const std::int64_t needed = stride_ * (height - 1) + rowBytes_;
        if (compression_ == BiRle8 || compression_ == BiRle4) {
            if (dataOffset_ >= fileSize_)
                refuse(BitmapFault::Truncated);
            // The longest run, 255 pixels, takes two bytes: a picture of more pixels than its
            // data could spell out so claims a size the file cannot hold, however its codes skip.
            const std::int64_t dataBytes = fileSize_ - dataOffset_;
            // 1000 data bytes can spell out at most 500 × 255 = 127500 pixels, so a larger picture
            // is refused before decoding begins.
            if (width * height > dataBytes / 2 * 255)
                refuse(BitmapFault::ClaimsTooMuch, width, height, dataBytes);
        } else if (dataOffset_ + needed > fileSize_) {
            refuse(BitmapFault::DataTooShort, needed,
                   std::max<std::int64_t>(0, fileSize_ - dataOffset_));
        }
    }

    // Unchecked: index must be below the palette size, which the table's full length ensures.
    QRgb paletteColor(unsigned index) const { return palette_[index]; }

    void convertPlainRow(const unsigned char* raw, QRgb* out) const {
        switch (bitCount_) {
        case 1:
        case 4:
        case 8: {
            const int bits = bitCount_;
            const unsigned mask = (1u << bits) - 1;
            for (int x = 0; x < width_; ++x) {
                const std::int64_t bit = std::int64_t{x} * bits;
                const unsigned byte = raw[bit / 8];
                // Pixels are packed from the most significant bit. At 4 bits, x = 3 is bit 12, in
                // byte 1, with a shift of 8 − 4 − 4 = 0, which gives the low nibble.
                out[x] = paletteColor((byte >> (8 - bits - bit % 8)) & mask);
            }
            break;
        }
        case 16:
            for (int x = 0; x < width_; ++x) {
                const std::uint32_t pixel = readU16(raw + 2 * x);
                out[x] = qRgb(red_.value(pixel), green_.value(pixel), blue_.value(pixel));
            }
            break;
        case 24:
            for (int x = 0; x < width_; ++x) {
                const unsigned char* p = raw + 3 * std::int64_t{x};
                // 24-bit pixels are stored blue, green, red.
                out[x] = qRgb(p[2], p[1], p[0]);
            }
            break;
        case 32:
            for (int x = 0; x < width_; ++x) {
                const std::uint32_t pixel = readU32(raw + 4 * std::int64_t{x});
                out[x] = qRgb(red_.value(pixel), green_.value(pixel), blue_.value(pixel));
            }
            break;
        }
    }

    // Bottom-up files store the picture's bottom row first.
    int pictureRow(int fileRow) const { return topDown_ ? fileRow : height_ - 1 - fileRow; }

    // Only wanted rows are read, each from its own offset, so skipped rows cost no reading. Only
    // rowBytes_ bytes are read, leaving out the padding that the last row may lack.
    template <typename Wanted, typename Take> void readPlainRows(Wanted& wanted, Take& take) {
        std::vector<unsigned char> raw(static_cast<std::size_t>(rowBytes_));
        std::vector<QRgb> pixels(static_cast<std::size_t>(width_));
        for (int fileRow = 0; fileRow < height_; ++fileRow) {
            const int row = pictureRow(fileRow);
            if (!wanted(row))
                continue;
            readAt(dataOffset_ + stride_ * fileRow, raw.data(), raw.size());
            convertPlainRow(raw.data(), pixels.data());
            take(row, pixels.data());
        }
    }

    // Run-length encoded pictures: pairs (count, index) repeat an index, (0, 0) ends a row,
    // (0, 1) ends the picture, (0, 2, dx, dy) moves ahead, (0, n ≥ 3) is followed by n
    // literal indices padded to a 16-bit boundary. Pixels the data skip take palette entry 0.
    // The data are read a piece at a time and only the rows wanted are filled in, so neither
    // memory nor time grows with the rows the card picture leaves out.
    template <typename Wanted, typename Take> void readRunLengthRows(Wanted& wanted, Take& take) {
        RunLengthData data(*this);
        const bool four = compression_ == BiRle4;
        // Indices start as 0, so pixels the codes skip take palette entry 0. endRow clears what a
        // wanted row set.
        std::vector<unsigned char> indices(static_cast<std::size_t>(width_), 0);
        std::vector<QRgb> pixels(static_cast<std::size_t>(width_));
        int fileRow = 0;
        int x = 0;
        // Whether a row is wanted is asked once per row, when decoding reaches it.
        bool rowWanted = wanted(pictureRow(0));
        // Hands a wanted row to take, then moves to the next row at column 0. Rows that are not
        // wanted are decoded but never stored.
        auto endRow = [&] {
            if (rowWanted) {
                for (int i = 0; i < width_; ++i)
                    pixels[static_cast<std::size_t>(i)] =
                        paletteColor(indices[static_cast<std::size_t>(i)]);
                take(pictureRow(fileRow), pixels.data());
                // Only indices left of x can have been set in this row.
                std::fill_n(indices.begin(), x, 0);
            }
            ++fileRow;
            x = 0;
            rowWanted = fileRow < height_ && wanted(pictureRow(fileRow));
        };

        while (fileRow < height_) {
            const unsigned char* code = data.next(2);
            const unsigned count = code[0];
            const unsigned value = code[1];
            if (count > 0) {
                // A run that would pass the row's right edge is refused rather than wrapped onto
                // the next row.
                if (x + static_cast<int>(count) > width_)
                    refuse(BitmapFault::RunPastRow);
                if (rowWanted)
                    for (unsigned i = 0; i < count; ++i)
                        indices[static_cast<std::size_t>(x) + i] = static_cast<unsigned char>(
                            !four ? value : (i % 2 == 0 ? value >> 4 : value & 15));
                x += static_cast<int>(count);
            } else if (value == 0) {
                endRow();
            } else if (value == 1) {
                // Ends the picture: the remaining rows are emitted as they stand, so unset pixels
                // take entry 0, and the loop then stops.
                while (fileRow < height_)
                    endRow();
            } else if (value == 2) {
                const unsigned char* move = data.next(2);
                const int dx = move[0];
                const int dy = move[1];
                // dy may reach height_ exactly, so a move onto the row past the last one ends the
                // picture. endRow resets x, so the target column is kept aside and restored.
                if (x + dx > width_ || fileRow + dy > height_)
                    refuse(BitmapFault::MoveOutside);
                const int column = x + dx;
                for (int i = 0; i < dy; ++i)
                    endRow();
                x = column;
            } else {
                // Four-bit literals pack two indices per byte, so a value of 5 takes 3 bytes,
                // padded to 4. Only those 3 bytes must exist when the file ends there.
                const std::size_t bytes = four ? (value + 1) / 2 : value;
                const unsigned char* literal = data.next(bytes + (bytes & 1), bytes);
                if (x + static_cast<int>(value) > width_)
                    refuse(BitmapFault::RunPastRow);
                if (rowWanted)
                    for (unsigned i = 0; i < value; ++i) {
                        const unsigned byte = literal[four ? i / 2 : i];
                        indices[static_cast<std::size_t>(x) + i] = static_cast<unsigned char>(
                            !four ? byte : (i % 2 == 0 ? byte >> 4 : byte & 15));
                    }
                x += static_cast<int>(value);
            }
        }
    }

    // The run-length data from the data offset to the end of the file, read a piece at a time.
    class RunLengthData {
    public:
        explicit RunLengthData(const BmpFile& file)
            : file_(file), offset_(file.dataOffset_), buffer_(64 * 1024) {}

        // The next `size` bytes, of which at least `needed` must be in the file (the padding
        // after a literal run may be missing at its very end).
        const unsigned char* next(std::size_t size, std::size_t needed) {
            // When fewer than size bytes are buffered, the unread tail moves to the front and the
            // buffer is refilled, never past the file's end. Requests are at most 256 bytes, so
            // one refill meets any request the file can still satisfy.
            if (end_ - start_ < size) {
                std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(start_),
                          buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
                end_ -= start_;
                start_ = 0;
                const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(
                    static_cast<std::int64_t>(buffer_.size() - end_), file_.fileSize_ - offset_));
                file_.readAt(offset_, buffer_.data() + end_, wanted);
                offset_ += static_cast<std::int64_t>(wanted);
                end_ += wanted;
            }
            if (end_ - start_ < needed)
                refuse(BitmapFault::RunLengthEndsEarly);
            const unsigned char* bytes = buffer_.data() + start_;
            // Clamped to end_ so that a literal's missing final padding does not leave start_ past
            // the buffered data.
            start_ = std::min(end_, start_ + size);
            return bytes;
        }
        const unsigned char* next(std::size_t size) { return next(size, size); }

    private:
        const BmpFile& file_;
        std::int64_t offset_;
        std::vector<unsigned char> buffer_;
        std::size_t start_ = 0;
        std::size_t end_ = 0;
    };

    QString path_;
    FileDescriptor fd_;
    std::int64_t fileSize_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool topDown_ = false;
    int bitCount_ = 0;
    std::uint32_t compression_ = BiRgb;
    Channel red_;
    Channel green_;
    Channel blue_;
    std::vector<QRgb> palette_;
    std::int64_t dataOffset_ = 0;
    std::int64_t stride_ = 0;
    std::int64_t rowBytes_ = 0;
};

void putU16(unsigned char* p, std::uint16_t v) {
    qToLittleEndian(v, p);
}

void putU32(unsigned char* p, std::uint32_t v) {
    qToLittleEndian(v, p);
}

} // namespace

QImage loadBitmapFile(const QString& path) {
    BmpFile bmp(path);
    QImage image(bmp.width(), bmp.height(), QImage::Format_RGB32);
    // A null image means memory for this size could not be had.
    if (image.isNull())
        throw AppError(pictureMemoryText(bmp.width(), bmp.height()));
    bmp.readRows([](int) { return true; },
                 [&](int row, const QRgb* pixels) {
                     // Each row goes to its picture row, so a bottom-up file fills the image from
                     // the bottom upward.
                     std::copy_n(pixels, bmp.width(), reinterpret_cast<QRgb*>(image.scanLine(row)));
                 });
    return image;
}

QImage loadBitmapToCardPicture(const QString& path) {
    BmpFile bmp(path);
    CardPictureBuilder builder(bmp.width(), bmp.height());
    // Only the rows the builder asks for are read or decoded.
    bmp.readRows([&](int row) { return builder.needsRow(row); },
                 [&](int row, const QRgb* pixels) {
                     builder.putRow(row, [&](int column) { return pixels[column]; });
                 });
    return builder.picture();
}

QImage loadBitmapForPictureBox(const QString& path) {
    BmpFile bmp(path);
    CardPictureBuilder builder(bmp.width(), bmp.height(),
                               CardPictureRect{0, 0, CardPictureWidth, CardPictureHeight});
    bmp.readRows([&](int row) { return builder.needsRow(row); },
                 [&](int row, const QRgb* pixels) {
                     builder.putRow(row, [&](int column) { return pixels[column]; });
                 });
    return builder.picture();
}

void writeBmpFile(const QImage& image, const QString& path) {
    if (image.isNull())
        throw cannotCreateFileError(path, QString::fromStdString(noPictureToWriteText()));
    // Converted to RGB32 so that each scan line can be read as QRgb values.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<std::uint32_t>(rgb.width());
    const auto height = static_cast<std::uint32_t>(rgb.height());
    // Rows are padded to 4 bytes: a width of 10 gives 30 bytes of pixels in a 32-byte stride.
    const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
    const std::uint32_t dataOffset = FileHeaderSize + InfoHeaderSize;
    const std::uint32_t fileSize = dataOffset + stride * height;

    QByteArray bytes(static_cast<qsizetype>(fileSize), '\0');
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    out[0] = 'B';
    out[1] = 'M';
    putU32(out + 2, fileSize);
    putU32(out + 10, dataOffset);
    putU32(out + 14, InfoHeaderSize);
    putU32(out + 18, width);
    putU32(out + 22, height); // positive: rows stored bottom-up
    putU16(out + 26, 1);      // planes
    putU16(out + 28, 24);     // bits per pixel
    putU32(out + 30, BiRgb);
    // The image data size field: every row, padding included.
    putU32(out + 34, stride * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(static_cast<int>(y)));
        // Picture row y goes to file row height − 1 − y, matching the positive height written
        // above.
        unsigned char* row = out + dataOffset + (height - 1 - y) * stride;
        for (std::uint32_t x = 0; x < width; ++x) {
            // Pixels are written in the file's order of blue, green, red; padding bytes stay zero
            // from the buffer's fill.
            row[3 * x] = static_cast<unsigned char>(qBlue(line[x]));
            row[3 * x + 1] = static_cast<unsigned char>(qGreen(line[x]));
            row[3 * x + 2] = static_cast<unsigned char>(qRed(line[x]));
        }
    }

    // Written beside and renamed into place, so a full disk leaves any old picture whole; the
    // reason is the system's own error, which the table of reasons gives in Czech.
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + "~new";
    // Removes the temporary file and throws, leaving the target untouched.
    const auto fail = [&](int error) {
        ::unlink(temporary.constData());
        throw cannotCreateFileError(path, QString::fromStdString(systemErrorText(error)));
    };
    ::unlink(temporary.constData());
    // O_EXCL refuses an existing name; the unlink just before removes any leftover temporary so
    // that it does not block the write.
    FileDescriptor file(
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0)
        throw cannotCreateFileError(path, QString::fromStdString(systemErrorText(errno)));
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // Retries interrupted writes, and treats a write of zero bytes as an I/O error so the loop
        // cannot spin.
        const ssize_t count = ::write(file.get(), data, static_cast<size_t>(left));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            fail(count < 0 ? errno : EIO);
        data += count;
        left -= count;
    }
    // The data reach the disk before the rename makes them the target, and close's error is
    // checked because it can report write failures.
    if (::fsync(file.get()) != 0)
        fail(errno);
    if (const int error = file.closeNow(); error != 0)
        fail(error);
    // Within one file system, rename replaces the target in a single step, so the old picture is
    // never half overwritten.
    if (::rename(temporary.constData(), target.constData()) != 0)
        fail(errno);
}
