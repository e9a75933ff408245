#include "picture/card_picture.h"
#include "picture/exif_orientation.h"
#include "picture/jpeg_decoder.h"

#include "picture_files.h"
#include "temp_folder.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

// A 2:1 picture in four flat quarters, as stored: red | green over blue | black.
QImage quarters() {
    QImage picture(64, 32, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 32, 16, QColor(255, 0, 0));
    painter.fillRect(32, 0, 32, 16, QColor(0, 255, 0));
    painter.fillRect(0, 16, 32, 16, QColor(0, 0, 255));
    painter.fillRect(32, 16, 32, 16, QColor(0, 0, 0));
    return picture;
}

void put16(std::string& out, unsigned value, bool bigEndian) {
    const char low = static_cast<char>(value & 0xFF);
    const char high = static_cast<char>((value >> 8) & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

void put32(std::string& out, unsigned value, bool bigEndian) {
    put16(out, bigEndian ? value >> 16 : value & 0xFFFF, bigEndian);
    put16(out, bigEndian ? value & 0xFFFF : value >> 16, bigEndian);
}

// The JPEG with an EXIF segment holding one tag, Orientation, right after its start marker.
std::string withOrientation(const std::string& jpeg, unsigned orientation, bool bigEndian) {
    std::string tiff = bigEndian ? "MM" : "II";
    put16(tiff, 42, bigEndian);
    put32(tiff, 8, bigEndian);
    put16(tiff, 1, bigEndian); // one entry
    put16(tiff, 0x0112, bigEndian);
    put16(tiff, 3, bigEndian); // SHORT
    put32(tiff, 1, bigEndian);
    put16(tiff, orientation, bigEndian);
    put16(tiff, 0, bigEndian);
    put32(tiff, 0, bigEndian); // no further directory
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    std::string segment = "\xFF\xE1";
    put16(segment, static_cast<unsigned>(payload.size() + 2), true);
    return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}

bool near(QRgb actual, QRgb expected) {
    return std::abs(qRed(actual) - qRed(expected)) < 40 &&
           std::abs(qGreen(actual) - qGreen(expected)) < 40 &&
           std::abs(qBlue(actual) - qBlue(expected)) < 40;
}

constexpr QRgb R = 0xffff0000, G = 0xff00ff00, B = 0xff0000ff, K = 0xff000000, W = 0xffffffff;

struct OrientationCase {
    unsigned orientation;
    QRgb upright[4]; // top left, top right, bottom left, bottom right as the card shows them
};

// Every orientation, read from the file and applied before fitting: 1–4 keep the picture wide
// (320 × 160 with white bars above and below), 5–8 stand it up (120 × 240, bars left and right).
TEST(ExifOrientation, AllEightStandThePictureUpright) {
    const OrientationCase cases[] = {
        {1, {R, G, B, K}}, {2, {G, R, K, B}}, {3, {K, B, G, R}}, {4, {B, K, R, G}},
        {5, {R, B, G, K}}, {6, {B, R, K, G}}, {7, {K, G, B, R}}, {8, {G, K, R, B}},
    };
    const std::string plain = encodeJpeg(quarters(), JpegKind::Rgb444, 98);
    TempFolder folder;
    for (const OrientationCase& c : cases) {
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << "orientation " << c.orientation
                                            << (bigEndian ? " Motorola" : " Intel"));
            const auto path =
                folder.write("photo.jpg", withOrientation(plain, c.orientation, bigEndian));
            EXPECT_EQ(jpegExifOrientation(qpath(path)), static_cast<int>(c.orientation));
            const QImage card = decodeJpegToCardPicture(qpath(path));
            ASSERT_EQ(card.size(), QSize(320, 240));
            const bool standing = c.orientation >= 5;
            // Quarter centres, and a point of the white bar, on the card.
            const std::array<QPoint, 4> wide{QPoint(80, 80), QPoint(240, 80), QPoint(80, 160),
                                             QPoint(240, 160)};
            const std::array<QPoint, 4> tall{QPoint(130, 60), QPoint(190, 60), QPoint(130, 180),
                                             QPoint(190, 180)};
            const std::array<QPoint, 4>& at = standing ? tall : wide;
            for (int quarter = 0; quarter < 4; ++quarter)
                EXPECT_TRUE(near(card.pixel(at[quarter]), c.upright[quarter]))
                    << "quarter " << quarter << ": " << std::hex << card.pixel(at[quarter]);
            const QPoint bar = standing ? QPoint(50, 120) : QPoint(160, 20);
            EXPECT_EQ(card.pixel(bar), W);
            // The picture's edge shows where the card's rule puts the upright size.
            EXPECT_NE(card.pixel(standing ? QPoint(101, 120) : QPoint(160, 41)), W);
        }
    }
}

} // namespace

// A tag that is damaged or odd never keeps the picture out: it is shown as stored.
TEST(ExifOrientation, AnOddOrBrokenTagLeavesThePictureAsStored) {
    const std::string plain = encodeJpeg(quarters(), JpegKind::Rgb444, 98);
    TempFolder folder;
    EXPECT_EQ(jpegExifOrientation(qpath(folder.write("plain.jpg", plain))), 1);
    EXPECT_EQ(
        jpegExifOrientation(qpath(folder.write("nine.jpg", withOrientation(plain, 9, false)))), 1);
    // The directory offset points past the segment.
    std::string broken = withOrientation(plain, 6, false);
    broken[2 + 4 + 6 + 4] = '\x7F';
    EXPECT_EQ(jpegExifOrientation(qpath(folder.write("broken.jpg", broken))), 1);
    EXPECT_EQ(decodeJpegToCardPicture(qpath(folder.path() / "broken.jpg")),
              decodeJpegToCardPicture(qpath(folder.path() / "plain.jpg")));
    EXPECT_EQ(jpegExifOrientation(qpath(folder.path() / "missing.jpg")), 1);
}
