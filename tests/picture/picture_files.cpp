/*
 * Helpers for building test pictures and BMP files byte by byte. patternPicture and
 * coordinatePicture make QImages whose pixels can be told apart, and sourcePixelOf reads a
 * coordinatePicture colour back as the x and y it was made from. encodeBmp builds a palette if the
 * depth needs one, then packs or run-length encodes the rows, writes the file and info headers,
 * and appends the pixel data. Every multi-byte field goes through putU16 and putU32, so the whole
 * file is little-endian.
 */
#include "picture_files.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

QImage patternPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Two multiplies and xor-shifts mix x and y into 32 bits whose low three bytes give
            // red, green and blue. Neighbouring pixels therefore get unrelated colours rather than
            // a gradient.
            std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u ^
                              static_cast<std::uint32_t>(y) * 2246822519u;
            h ^= h >> 15;
            h *= 2654435761u;
            h ^= h >> 13;
            line[x] = qRgb(static_cast<int>(h & 255), static_cast<int>((h >> 8) & 255),
                           static_cast<int>((h >> 16) & 255));
        }
    }
    return picture;
}

QImage coordinatePicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x & 255, y & 255, ((x >> 8) & 15) << 4 | ((y >> 8) & 15)));
    return picture;
}

SourcePixel sourcePixelOf(QRgb colour) {
    // Inverse of coordinatePicture: the high blue nibble supplies bits 8 to 11 of x and the low
    // nibble those of y. Blue 16 with red 44 gives x = 44 | 1<<8 = 300.
    return {qRed(colour) | (qBlue(colour) >> 4) << 8, qGreen(colour) | (qBlue(colour) & 15) << 8};
}

namespace {

// Writes the low 16 bits of v as two bytes, low byte first, at a position the caller has already
// sized.
void putU16(std::string& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<char>(v & 255);
    out[at + 1] = static_cast<char>((v >> 8) & 255);
}

// Low half first, so the four bytes are in little-endian order.
void putU32(std::string& out, std::size_t at, std::uint32_t v) {
    putU16(out, at, v & 0xffff);
    putU16(out, at + 2, v >> 16);
}

// Run-length encodes one row of palette indices: repeated indices as runs, stretches of
// differing ones (three or more) as literal blocks, then the end-of-row mark.
void encodeRunLengthRow(std::string& out, const std::vector<int>& row, bool four) {
    // A run is capped at 255 because its count must fit in one byte. With four bits, the run byte
    // repeats the index in both nibbles, since RLE4 alternates the two nibbles. Example: row
    // 5,5,5,1,2,3,7,7 gives 3 5, then 0 3 1 2 3 0 (literal with pad), then 2 7, then 0 0.
    const std::size_t n = row.size();
    std::size_t x = 0;
    auto runLength = [&](std::size_t at) {
        std::size_t k = 1;
        while (at + k < n && row[at + k] == row[at] && k < 255)
            ++k;
        return k;
    };
    while (x < n) {
        const std::size_t run = runLength(x);
        if (run >= 2) {
            out += static_cast<char>(run);
            out += static_cast<char>(four ? (row[x] << 4 | row[x]) : row[x]);
            x += run;
            continue;
        }
        std::size_t literal = 0;
        // A literal stops where a run of two or more begins, so that run can be coded as a run.
        while (x + literal < n && literal < 254 && runLength(x + literal) < 2)
            ++literal;
        // One or two differing indices are written as runs of length 1. After a 0 byte, the counts
        // 0, 1 and 2 are BMP escapes (end of line, end of bitmap, delta), so a literal block must
        // hold at least three.
        if (literal < 3) {
            for (std::size_t i = 0; i < literal; ++i) {
                out += static_cast<char>(1);
                out += static_cast<char>(four ? row[x + i] << 4 : row[x + i]);
            }
        } else {
            out += static_cast<char>(0);
            out += static_cast<char>(literal);
            std::string block;
            // Four-bit literals put two indices per byte, the first in the high nibble. A block of
            // 5 indices therefore fills 3 bytes.
            for (std::size_t i = 0; i < literal; ++i) {
                if (!four)
                    block += static_cast<char>(row[x + i]);
                else if (i % 2 == 0)
                    block += static_cast<char>(row[x + i] << 4);
                else
                    block.back() = static_cast<char>(block.back() | row[x + i]);
            }
            // A literal block must end on an even byte count, so an odd one gets a zero pad byte.
            if (block.size() % 2 != 0)
                block += '\0';
            out += block;
        }
        x += literal;
    }
    out += std::string("\0\0", 2);
}

} // namespace

std::string encodeBmp(const QImage& picture, const BmpOptions& options) {
    const int width = picture.width();
    const int height = picture.height();
    const int bits = options.bits;
    const bool core = options.headerSize == 12;

    std::vector<QRgb> palette;
    std::map<QRgb, int> indexOf;
    // Colours are keyed with alpha forced opaque, so pixels that differ only in alpha share one
    // palette entry. Entries keep the order in which colours first appear, scanning rows top down.
    if (bits <= 8) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb c = picture.pixel(x, y) | 0xff000000u;
                if (indexOf.emplace(c, static_cast<int>(palette.size())).second)
                    palette.push_back(c);
            }
        // More distinct colours than 2^bits cannot be indexed; for example a 1-bit file allows at
        // most 2.
        if (palette.size() > (std::size_t{1} << bits))
            throw std::logic_error("too many colours for the palette");
        // The core header has no colour count: its palette always has every entry.
        if (core)
            palette.resize(std::size_t{1} << bits, qRgb(0, 0, 0));
    }

    std::string pixels;
    // Each row is padded to a multiple of 4 bytes. For width 3 at 24 bits, (72 + 31) / 32 * 4 = 12
    // bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        // Bottom-up files store the last picture row first unless topDown is set.
        const int y = options.topDown ? fileRow : height - 1 - fileRow;
        // Run-length rows have no fixed stride; each ends with its own end-of-row mark.
        if (options.runLength) {
            std::vector<int> indices;
            for (int x = 0; x < width; ++x)
                indices.push_back(indexOf.at(picture.pixel(x, y) | 0xff000000u));
            encodeRunLengthRow(pixels, indices, bits == 4);
            continue;
        }
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const QRgb c = picture.pixel(x, y);
            if (bits <= 8) {
                const int index = indexOf.at(c | 0xff000000u);
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                // Indices are packed from the most significant bit. At 1 bit, x=3 lands in byte 0
                // shifted left by 8 - 1 - 3 = 4.
                row[bit / 8] = static_cast<char>(static_cast<unsigned char>(row[bit / 8]) |
                                                 index << (8 - bits - bit % 8));
            } else if (bits == 16) {
                // 5-5-5 keeps the top five bits of each channel, with red in bits 10 to 14.
                const std::uint32_t v = static_cast<std::uint32_t>(
                    (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3));
                putU16(row, static_cast<std::size_t>(x) * 2, v);
            } else if (bits == 24) {
                row[static_cast<std::size_t>(x) * 3] = static_cast<char>(qBlue(c));
                row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<char>(qGreen(c));
                row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>(qRed(c));
            } else {
                // An alpha byte of 0 as many writers leave it: the reader must not care.
                putU32(row, static_cast<std::size_t>(x) * 4, c & 0x00ffffffu);
            }
        }
        pixels += row;
    }
    if (options.runLength)
        pixels += std::string("\0\1", 2);

    // Only a 40-byte header needs the three masks stored after it. Larger headers hold the masks
    // inside themselves, starting at offset 54.
    const std::size_t maskBytes = options.bitFields && options.headerSize == 40 ? 12 : 0;
    const std::size_t entrySize = core ? 3 : 4;
    const std::size_t headerEnd = 14 + static_cast<std::size_t>(options.headerSize);
    const std::size_t dataOffset = headerEnd + maskBytes + palette.size() * entrySize;
    std::string out(dataOffset, '\0');
    out[0] = 'B';
    out[1] = 'M';
    putU32(out, 2, static_cast<std::uint32_t>(dataOffset + pixels.size()));
    putU32(out, 10, static_cast<std::uint32_t>(dataOffset));
    putU32(out, 14, static_cast<std::uint32_t>(options.headerSize));
    // The 12-byte core header has 16-bit width and height and no compression fields. The runLength
    // and bitFields options are therefore not recorded in it.
    if (core) {
        putU16(out, 18, static_cast<std::uint32_t>(width));
        putU16(out, 20, static_cast<std::uint32_t>(height));
        putU16(out, 22, 1);
        putU16(out, 24, static_cast<std::uint32_t>(bits));
    } else {
        putU32(out, 18, static_cast<std::uint32_t>(width));
        // A negative height marks rows stored top first.
        putU32(out, 22, static_cast<std::uint32_t>(options.topDown ? -height : height));
        putU16(out, 26, 1);
        putU16(out, 28, static_cast<std::uint32_t>(bits));
        const std::uint32_t compression =
            options.runLength ? (bits == 8 ? 1u : 2u) : (options.bitFields ? 3u : 0u);
        putU32(out, 30, compression);
        putU32(out, 34, static_cast<std::uint32_t>(pixels.size()));
        putU32(out, 46, static_cast<std::uint32_t>(palette.size()));
        if (options.bitFields) {
            const std::uint32_t red = bits == 16 ? 0x7c00 : 0x00ff0000;
            const std::uint32_t green = bits == 16 ? 0x03e0 : 0x0000ff00;
            const std::uint32_t blue = bits == 16 ? 0x001f : 0x000000ff;
            const std::size_t at = options.headerSize == 40 ? headerEnd : 14 + 40;
            putU32(out, at, red);
            putU32(out, at + 4, green);
            putU32(out, at + 8, blue);
        }
    }
    // Palette entries are blue, green, red, plus a fourth byte left zero except in core files,
    // whose entries are three bytes.
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::size_t at = headerEnd + maskBytes + i * entrySize;
        out[at] = static_cast<char>(qBlue(palette[i]));
        out[at + 1] = static_cast<char>(qGreen(palette[i]));
        out[at + 2] = static_cast<char>(qRed(palette[i]));
    }
    return out + pixels;
}
