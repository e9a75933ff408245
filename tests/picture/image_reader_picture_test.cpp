/*
 * Checks pictures that are neither JPEG nor BMP, read through a general image reader. PNG and PPM
 * files must be stored exactly as scaleToCardPicture would make them. A PNG whose header declares
 * too many pixels is refused before any decoding. Unreadable, non-picture and missing files give
 * fixed messages. The dialog's filter list offers only extensions that isPictureExtension accepts.
 * Helper functions encode PNGs in memory and rewrite the size in a PNG header.
 */
#include "picture/bmp_file.h"
#include "picture/card_picture.h"
#include "picture/image_reader_picture.h"
#include "picture/picture_dialog_filters.h"
#include "picture/picture_limits.h"
#include "platform/app_error.h"

#include "picture_files.h"
#include "temp_folder.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Encodes into a QByteArray through QBuffer, so the exact file bytes are returned without touching
// the disk.
std::string pngBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Bit-by-bit reflected CRC-32, the checksum PNG puts on each chunk. It starts from all ones and
// inverts the result at the end.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four existing bytes in big-endian order. The string must already hold at least at + 4
// bytes.
void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

// A real PNG whose header claims another size (its checksum mended), its pixels as they were.
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string bytes = pngBytes(patternPicture(16, 16));
    // IHDR data begins at 16, after the 8-byte signature, the 4-byte chunk length and the 4-byte
    // type. Width is at 16 and height at 20. The checksum covers the type plus 13 data bytes, 17
    // bytes from offset 12, and is stored at 29.
    putBigEndian(bytes, 16, width);
    putBigEndian(bytes, 20, height);
    putBigEndian(bytes, 29, crc32(bytes.substr(12, 17)));
    return bytes;
}

// Turns the outcome into a string so messages compare with EXPECT_EQ. A normal return, whether
// Stored or NotAPicture, yields "no error".
std::string errorOf(const QString& source, const QString& member) {
    try {
        chooseCardPictureFile(source, member);
    } catch (const AppError& error) {
        return error.what();
    }
    return "no error";
}

TEST(ImageReaderPicture, PngAndOtherFormatsAreStoredAsTheCardPicture) {
    TempFolder folder;
    const QImage picture = patternPicture(800, 450);
    QImage expected;
    scaleToCardPicture(picture, expected);
    // "PHOTO.PNG" checks that the extension match ignores case. "scan.ppm" covers a second format
    // handled by the same reader.
    for (const char* name : {"photo.png", "PHOTO.PNG", "scan.ppm"}) {
        SCOPED_TRACE(name);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(
            picture.save(&buffer, QString::fromLatin1(name).endsWith(u"ppm") ? "PPM" : "PNG"));
        const auto source = folder.write(name, bytes.toStdString());
        const auto member = folder.path() / "Jan1.bmp";
        ASSERT_EQ(chooseCardPictureFile(qpath(source), qpath(member)), PictureChoice::Stored);
        const QImage stored = loadBitmapFile(qpath(member));
        ASSERT_EQ(stored.size(), QSize(320, 240));
        EXPECT_EQ(stored, expected);
        // The source is 800 × 450 as in the JPEG and BMP test, so rows above 30 stay white and row
        // 30 starts the picture.
        EXPECT_EQ(stored.pixel(0, 29), qRgb(255, 255, 255));
        EXPECT_NE(stored.pixel(0, 30), qRgb(255, 255, 255));
    }
}

// The size the header declares is refused before a pixel is decoded; a picture at the limit
// passes the check (and fails later only because its pixels are missing).
TEST(ImageReaderPicture, MoreThanFiftyMegapixelsIsRefusedByItsHeader) {
    TempFolder folder;
    const auto member = folder.path() / "Jan1.bmp";
    // 10000 × 5001 is 50,010,000 pixels, just over fifty million. 10000 × 5000 is exactly
    // 50,000,000 and passes the check.
    const auto huge = folder.write("huge.png", pngClaiming(10000, 5001));
    EXPECT_EQ(errorOf(qpath(huge), qpath(member)),
              pictureTooLargeMessage(QStringLiteral("huge.png"), 10000, 5001).toStdString());
    const auto atLimit = folder.write("limit.png", pngClaiming(10000, 5000));
    EXPECT_EQ(errorOf(qpath(atLimit), qpath(member)),
              "Obrázek \"limit.png\" nelze přečíst: soubor je poškozený nebo neúplný");
    EXPECT_FALSE(std::filesystem::exists(member));
}

TEST(ImageReaderPicture, UnreadableFilesAreNamedInCzech) {
    TempFolder folder;
    const auto member = folder.path() / "Jan1.bmp";
    const std::string png = pngBytes(patternPicture(300, 200));
    // Half a PNG is reported as damaged or incomplete, while bytes that are no picture at all get
    // a different message.
    const auto cut = folder.write("cut.png", png.substr(0, png.size() / 2));
    EXPECT_EQ(errorOf(qpath(cut), qpath(member)),
              "Obrázek \"cut.png\" nelze přečíst: soubor je poškozený nebo neúplný");
    const auto text = folder.write("note.png", "just some text, no picture");
    EXPECT_EQ(errorOf(qpath(text), qpath(member)),
              "Soubor \"note.png\" není obrázek, který by program uměl přečíst, nebo je poškozený");
    // A missing file gives the open error, an English prefix with the full path followed by a
    // Czech reason, rather than a picture message.
    EXPECT_EQ(errorOf(qpath(folder.path() / "gone.png"), qpath(member)),
              "Cannot open file \"" + (folder.path() / "gone.png").string() +
                  "\". Soubor nebo složka neexistuje");
    EXPECT_FALSE(std::filesystem::exists(member));
}

// The dialog's type list offers what is read, and only that.
TEST(ImageReaderPicture, TheDialogFilterListsWhatIsRead) {
    const QList<FileFilter> filters = pictureDialogFilters();
    ASSERT_GE(filters.size(), 4);
    EXPECT_EQ(filters.first().description, QStringLiteral("Obrázky JPG, PNG, BMP a další"));
    EXPECT_EQ(filters.last().description, QStringLiteral("Všechny soubory"));
    EXPECT_EQ(filters.last().patterns, QStringLiteral("*.*"));
    // The first filter joins all its patterns with semicolons.
    const QStringList all = filters.first().patterns.split(u';');
    for (const char* pattern : {"*.jpg", "*.JPG", "*.jpeg", "*.JPEG", "*.bmp", "*.BMP", "*.png",
                                "*.PNG", "*.gif", "*.GIF"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(pattern))) << pattern;
    for (const QString& pattern : all)
        EXPECT_TRUE(isPictureExtension(pattern.mid(1).toUpper())) << pattern.toStdString();
    EXPECT_FALSE(isPictureExtension(QStringLiteral(".TXT")));
    EXPECT_FALSE(isPictureExtension(QStringLiteral(".JPE")));
    // One of the filters must be exactly the PNG-only entry, with both letter cases.
    bool png = false;
    for (const FileFilter& filter : filters)
        png = png || (filter.description == QStringLiteral("PNG Obrázky") &&
                      filter.patterns == QStringLiteral("*.png;*.PNG"));
    EXPECT_TRUE(png);
}

} // namespace
