#pragma once

#include "jpeg_file.h"

#include <QImage>
#include <QRgb>
#include <QString>

#include <filesystem>
#include <string>

// Picture files the tests make themselves: JPEGs through libjpeg's own compressor (jpeg_file.h),
// BMPs by a small writer of our own that covers the BMP variants the reader must take.

// The program's form of a path the test made (UTF-8 on Linux).
inline QString qpath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// A picture whose every row and every column differs from its neighbours, so a row or column
// taken one off shows in the result.
QImage patternPicture(int width, int height);

// Encodes each pixel's own coordinates: red and green hold the low 8 bits of x and y, blue the
// next 4 bits of each. sourcePixelOf answers the coordinates back.
QImage coordinatePicture(int width, int height);
struct SourcePixel {
    int x;
    int y;
    friend bool operator==(const SourcePixel&, const SourcePixel&) = default;
};
SourcePixel sourcePixelOf(QRgb colour);

struct BmpOptions {
    int bits = 24;          // 1, 4, 8 (palette), 16 (5-5-5), 24, 32
    bool topDown = false;   // rows stored top first (negative height)
    bool runLength = false; // RLE8 for 8 bits, RLE4 for 4 bits
    bool bitFields = false; // explicit colour masks (16 and 32 bits)
    int headerSize = 40;    // 12 (core), 40, 108 or 124
};

// The BMP file bytes of the picture. For palette depths the picture's colours become the
// palette (there must be few enough); 16-bit keeps the top 5 bits of each channel.
std::string encodeBmp(const QImage& picture, const BmpOptions& options);
