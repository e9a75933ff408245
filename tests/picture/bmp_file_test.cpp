/*
 * Checks the BMP reader, the two loaders that scale for the card picture and the picture box, and
 * the writer. Pictures are encoded in each variant by the test helper encodeBmp and written to a
 * temporary folder. The reader must return them exactly, Qt's reader must agree, and the
 * card-picture loader must equal scaleToCardPicture of the full read. Damaged files must raise
 * AppError with an exact message while memory grows by less than 16 MiB; hand-written run-length
 * data check skips, and written files are checked field by field.
 */
#include "picture/bmp_file.h"

#include "picture/card_picture.h"
#include "platform/app_error.h"

#include "peak_memory.h"
#include "picture_files.h"
#include "temp_folder.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A picture of at most `colours` colours, with runs of equal pixels and stretches of differing
// ones, so run-length encoding uses both of its forms.
QImage fewColourPicture(int width, int height, int colours) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The left third takes x * 7 + y, so neighbours differ, and the rest takes x / 5 + y *
            // 3, so five pixels share an index. With width 61, x from 20 to 24 on row 0 all get
            // index 4. The modulo keeps the index below colours.
            const int index = (x < width / 3 ? x * 7 + y : x / 5 + y * 3) % colours;
            // 37 is odd, so index * 37 % 256 differs for each index below 256; every index gets
            // its own colour, even with 200 colours.
            picture.setPixel(x, y,
                             qRgb(index * 37 % 256, index * 91 % 256, (index * 53 + 11) % 256));
        }
    return picture;
}

// Channel values that survive 5-bit storage exactly: v = (a << 3) | (a >> 2).
QImage fiveBitExactPicture(int width, int height) {
    // Each value is (a << 3) | (a >> 2) for some 5-bit a: 99 comes from a = 12 (96 | 3) and 132
    // from a = 16 (128 | 4). Storing and widening back therefore give the same value.
    const int values[6] = {0, 8, 16, 99, 132, 255};
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(values[x % 6], values[y % 6], values[(x + 2 * y) % 6]));
    return picture;
}

struct BmpCase {
    const char* name;
    // Only bits is read in this file. The case names pair the three flags with top-down,
    // run-length and masks, and the last number with the header size: 12 for the core header, 108
    // for version 4 and 124 for version 5.
    BmpOptions options;
    int width;
    int height;
    int colours; // 0: any colours (16 bits and more)
};

void PrintTo(const BmpCase& c, std::ostream* os) {
    *os << c.name;
}

// 16 bits cannot hold arbitrary 8-bit channels, so that variant gets a picture whose channels
// survive. Palette formats get one with no more colours than they hold.
QImage pictureFor(const BmpCase& c) {
    if (c.colours > 0)
        return fewColourPicture(c.width, c.height, c.colours);
    if (c.options.bits == 16)
        return fiveBitExactPicture(c.width, c.height);
    return patternPicture(c.width, c.height);
}

class BmpVariants : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpVariants, ReadBackExactly) {
    const BmpCase& c = GetParam();
    const QImage picture = pictureFor(c);
    const std::string bytes = encodeBmp(picture, c.options);
    TempFolder folder;
    const auto file = folder.write("picture.bmp", bytes);

    // The reader must return the very picture that was encoded, whatever the variant.
    const QImage loaded = loadBitmapFile(qpath(file));
    EXPECT_TRUE(loaded == picture);

    // Qt's own BMP reader, written independently of ours, sees the same picture (except at 16
    // bits, where it widens 5-bit channels by 8 and so never reaches white).
    if (c.options.bits != 16) {
        QImage byQt;
        ASSERT_TRUE(byQt.loadFromData(
            QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "BMP"));
        EXPECT_TRUE(byQt.convertToFormat(QImage::Format_RGB32) == loaded);
    }

    // The card-picture loader, called on the path, must give what scaling the full read gives.
    QImage expectedCard;
    scaleToCardPicture(loaded, expectedCard);
    EXPECT_EQ(loadBitmapToCardPicture(qpath(file)), expectedCard);
}

// Odd widths such as 13, 37 and 29 make rows that need padding to four bytes: 13 pixels of 1 bit
// fill 2 bytes, padded to 4.
INSTANTIATE_TEST_SUITE_P(
    BmpKinds, BmpVariants,
    ::testing::Values(BmpCase{"1 bit", {1, false, false, false, 40}, 13, 7, 2},
                      BmpCase{"1 bit top-down", {1, true, false, false, 40}, 13, 7, 2},
                      BmpCase{"4 bits", {4, false, false, false, 40}, 37, 11, 16},
                      BmpCase{"4 bits run-length", {4, false, true, false, 40}, 37, 11, 16},
                      BmpCase{"8 bits", {8, false, false, false, 40}, 29, 9, 200},
                      BmpCase{"8 bits run-length", {8, false, true, false, 40}, 61, 13, 200},
                      BmpCase{"8 bits core header", {8, false, false, false, 12}, 29, 9, 200},
                      BmpCase{"16 bits", {16, false, false, false, 40}, 23, 13, 0},
                      BmpCase{"16 bits masks", {16, false, false, true, 40}, 23, 13, 0},
                      BmpCase{"24 bits", {24, false, false, false, 40}, 31, 17, 0},
                      BmpCase{"24 bits top-down", {24, true, false, false, 40}, 31, 17, 0},
                      BmpCase{"24 bits core header", {24, false, false, false, 12}, 31, 17, 0},
                      BmpCase{"32 bits", {32, false, false, false, 40}, 19, 21, 0},
                      BmpCase{"32 bits masks", {32, false, false, true, 40}, 19, 21, 0},
                      BmpCase{"32 bits masks version 5", {32, true, false, true, 124}, 19, 21, 0},
                      BmpCase{"24 bits version 4", {24, false, false, false, 108}, 8, 3, 0}));

// The header and the size of the data are checked before any pixel is taken.
struct DamagedBmpCase {
    const char* name;
    // A function rather than bytes, so each case builds its file when the test runs.
    std::string (*bytes)();
    // The exact text that what() must return.
    const char* message;
};

void PrintTo(const DamagedBmpCase& c, std::ostream* os) {
    *os << c.name;
}

// A valid 31 × 17 file in the default options, which the damaged cases alter.
std::string valid24() {
    return encodeBmp(patternPicture(31, 17), BmpOptions{});
}
std::string validRle8() {
    return encodeBmp(fewColourPicture(61, 13, 200), BmpOptions{8, false, true, false, 40});
}
// Overwrites size bytes at offset at with value, lowest byte first, on a copy. For example,
// with(bytes, 28, 2, 2) sets the two bytes at 28 to 2 and 0.
std::string with(std::string bytes, std::size_t at, std::uint32_t value, int size = 4) {
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 255);
    return bytes;
}

// Reads four bytes at at as a little-endian number, starting from the highest byte so that each
// shift makes room for the next.
std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// Drops count bytes from the end.
std::string cut(std::string bytes, std::size_t count) {
    return bytes.substr(0, bytes.size() - count);
}

class DamagedBmp : public ::testing::TestWithParam<DamagedBmpCase> {};

// Before any pixel is taken: no reader holds more than a few rows on the way.
TEST_P(DamagedBmp, GivesAClearErrorAtOnce) {
    TempFolder folder;
    const auto file = folder.write("damaged.bmp", GetParam().bytes());
    // Each of the three loaders must fail the same way, each with its own memory measurement.
    for (auto load : {&loadBitmapFile, &loadBitmapToCardPicture, &loadBitmapForPictureBox}) {
        const PeakMemory memory;
        try {
            load(qpath(file));
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            // EXPECT_STREQ compares the message text rather than the pointers.
            EXPECT_STREQ(error.what(), GetParam().message);
        }
        // 16 << 20 bytes is 16 MiB, far below what the claimed sizes would take.
        EXPECT_LT(memory.grownBytes(), 16 << 20);
    }
}

// A 4 x 2 run-length picture of two colours, then claiming another size: 72 bytes in all.
std::string tinyRunLength(int bits, std::uint32_t width, std::uint32_t height) {
    const std::string bytes =
        encodeBmp(fewColourPicture(4, 2, 2), BmpOptions{bits, false, true, false, 40});
    // Bytes 18 and 22 hold the width and height, so the tiny data now claim another size.
    return with(with(bytes, 18, width), 22, height);
}

INSTANTIATE_TEST_SUITE_P(
    BmpDamage, DamagedBmp,
    ::testing::Values(
        // 31 pixels of 3 bytes take 96 bytes a row: 16 × 96 + 93 are needed, 17 × 96 − 10 held.
        DamagedBmpCase{"truncated", [] { return cut(valid24(), 10); },
                       "Obrázek BMP je poškozený: soubor je zkrácený: data obrázku potřebují 1629 "
                       "bajtů, soubor jich obsahuje 1622"},
        DamagedBmpCase{"ten bytes", [] { return valid24().substr(0, 10); },
                       "Obrázek BMP je poškozený: soubor je zkrácený"},
        DamagedBmpCase{"no BM", [] { return "XX" + valid24().substr(2); },
                       "Obrázek BMP je poškozený: soubor nezačíná znaky \"BM\""},
        DamagedBmpCase{"unknown header", [] { return with(valid24(), 14, 99); },
                       "Obrázek BMP je poškozený: neznámá velikost hlavičky 99"},
        DamagedBmpCase{"no width", [] { return with(valid24(), 18, 0); },
                       "Obrázek BMP je poškozený: obrázek má 0 × 17 bodů"},
        DamagedBmpCase{"2 bits", [] { return with(valid24(), 28, 2, 2); },
                       "Tento druh obrázku BMP není podporován: 2 bitů na bod"},
        DamagedBmpCase{"embedded JPEG", [] { return with(valid24(), 30, 4); },
                       "Tento druh obrázku BMP není podporován: komprese 4"},
        DamagedBmpCase{"run-length data cut", [] { return cut(validRle8(), 40); },
                       "Obrázek BMP je poškozený: data RLE končí předčasně"},
        DamagedBmpCase{"run past the row",
                       [] {
                           std::string bytes = validRle8();
                           // Bytes 10 and 11 are the low half of the pixel data offset, enough
                           // because header and palette here are far below 65536 bytes. The first
                           // data byte becomes a run of 255 pixels in a row only 61 wide.
                           const std::uint32_t data = static_cast<unsigned char>(bytes[10]) |
                                                      static_cast<unsigned char>(bytes[11]) << 8;
                           return with(bytes, data, 0xff, 1);
                       },
                       "Obrázek BMP je poškozený: úsek RLE přesahuje konec řádku"},
        // Found by fuzzing: run-length codes may end a picture early, so a few bytes can claim
        // a picture of gigabytes.
        DamagedBmpCase{"run-length claim of 11269 x 524291",
                       [] { return tinyRunLength(8, 11269, 524291); },
                       "Obrázek BMP je poškozený: obrázek o 11269 × 524291 bodů se nevejde do 10 "
                       "bajtů dat RLE"},
        DamagedBmpCase{"run-length claim of 16384 x 16384",
                       [] { return tinyRunLength(8, 16384, 16384); },
                       "Obrázek BMP je poškozený: obrázek o 16384 × 16384 bodů se nevejde do 10 "
                       "bajtů dat RLE"},
        DamagedBmpCase{"4-bit run-length claim", [] { return tinyRunLength(4, 1 << 20, 1 << 20); },
                       "Obrázek BMP je poškozený: obrázek o 1048576 × 1048576 bodů se nevejde do "
                       "10 bajtů dat RLE"}));

// Run-length data written by hand for a 6 × 3 picture over a palette of four colours; each
// expected row, top first, lists the palette index of each pixel.
struct RunLengthCase {
    const char* name;
    std::vector<int> data;
    std::array<const char*, 3> rows;
};

void PrintTo(const RunLengthCase& c, std::ostream* os) {
    *os << c.name;
}

// Four colours distinct from each other, so every index read back can be told apart.
constexpr QRgb runLengthPalette[4] = {qRgb(10, 20, 30), qRgb(200, 0, 0), qRgb(0, 200, 0),
                                      qRgb(0, 0, 200)};

// The data replace those of a 6 × 3 file whose top row shows the four colours first, so that
// palette entry i is colour i.
std::string runLengthFile(const std::vector<int>& data) {
    QImage colours(6, 3, QImage::Format_RGB32);
    colours.fill(runLengthPalette[0]);
    for (int i = 1; i < 4; ++i)
        colours.setPixel(i, 0, runLengthPalette[i]);
    std::string bytes = encodeBmp(colours, BmpOptions{8, false, true, false, 40});
    // Bytes 10 to 13 give where the pixel data begin; cutting there drops the encoder's data, so
    // only the given bytes follow.
    bytes.resize(u32At(bytes, 10));
    for (const int byte : data)
        bytes += static_cast<char>(byte);
    return bytes;
}

class RunLengthSkips : public ::testing::TestWithParam<RunLengthCase> {};

// In EndOfPictureEarly, 3, 1 paints three pixels of colour 1 on the bottom row, 0, 0 ends that
// row, 2, 2 paints two pixels of colour 2 on the row above, and 0, 1 ends the picture, so the top
// row keeps entry 0.
TEST_P(RunLengthSkips, LeavePaletteEntryZeroWhereTheDataSkip) {
    const RunLengthCase& c = GetParam();
    TempFolder folder;
    const auto file = folder.write("skips.bmp", runLengthFile(c.data));
    const QImage loaded = loadBitmapFile(qpath(file));
    ASSERT_EQ(loaded.size(), QSize(6, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(loaded.pixel(x, y), runLengthPalette[c.rows[y][x] - '0'])
                << "pixel " << x << "," << y;
    QImage expectedCard;
    scaleToCardPicture(loaded, expectedCard);
    // The card picture is checked as in the variant test, skips included.
    EXPECT_EQ(loadBitmapToCardPicture(qpath(file)), expectedCard);
}

// Rows are stored bottom first: the data's first row is the picture's last.
INSTANTIATE_TEST_SUITE_P(BmpRunLength, RunLengthSkips,
                         ::testing::Values(RunLengthCase{"EndOfPictureEarly",
                                                         {3, 1, 0, 0, 2, 2, 0, 1},
                                                         {"000000", "220000", "111000"}},
                                           RunLengthCase{"MoveRightInTheRow",
                                                         {1, 1, 0, 2, 3, 0, 2, 3, 0, 0, 0, 1},
                                                         {"000000", "000000", "100033"}},
                                           RunLengthCase{"MoveDownKeepsTheColumn",
                                                         {2, 1, 0, 2, 1, 1, 1, 2, 0, 1},
                                                         {"000000", "000200", "110000"}},
                                           RunLengthCase{"MoveDownPastTheLastRow",
                                                         {1, 3, 0, 2, 0, 3},
                                                         {"000000", "000000", "300000"}}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- The picture box's view: the whole picture stretched to 320 x 240.

struct PictureBoxCase {
    const char* name;
    BmpOptions options;
    int width;
    int height;
    int colours; // 0: any colours
};

void PrintTo(const PictureBoxCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureBoxView : public ::testing::TestWithParam<PictureBoxCase> {};

// Each shown pixel takes the source pixel at x * width / 320, y * height / 240 with integer
// division. For width 1000, x = 1 maps to 3, dropping columns 1 and 2; for width 7, columns 0 to
// 45 all show pixel 0, since 46 * 7 / 320 is 1.
TEST_P(PictureBoxView, StretchesTheWholePictureDroppingOrRepeatingPixels) {
    const PictureBoxCase& c = GetParam();
    const QImage picture = c.colours > 0 ? fewColourPicture(c.width, c.height, c.colours)
                                         : patternPicture(c.width, c.height);
    TempFolder folder;
    const auto file = folder.write("picture.bmp", encodeBmp(picture, c.options));

    const QImage shown = loadBitmapForPictureBox(qpath(file));

    ASSERT_EQ(shown.size(), QSize(320, 240));
    // ASSERT stops at the first wrong pixel instead of reporting up to 76,800 failures.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(shown.pixel(x, y), picture.pixel(x * c.width / 320, y * c.height / 240))
                << "pixel " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PictureBoxView,
    ::testing::Values(PictureBoxCase{"CardPicture", {}, 320, 240, 0},
                      PictureBoxCase{"SmallRunLength", {8, false, true, false, 40}, 64, 48, 200},
                      PictureBoxCase{"WideTopDown", {24, true, false, false, 40}, 1000, 30, 0},
                      PictureBoxCase{"TallFourBit", {4, false, true, false, 40}, 7, 500, 16}),
    [](const auto& p) { return std::string(p.param.name); });

// 8000 x 6000 pixels in 400 kB of run-length data, each row one of four colours: shown without
// holding the 192 MB the whole picture takes.
TEST(BmpFile, AHugePictureIsShownWithLittleMemory) {
    constexpr int width = 8000;
    constexpr int height = 6000;
    std::vector<int> data;
    // 8000 is 31 runs of 255 and one of 95, so each row takes 32 pairs plus the 0, 0 end of line:
    // 66 bytes per row, 396,000 for the 6000 rows.
    for (int row = 0; row < height; ++row) {
        for (int left = width; left > 0; left -= 255)
            data.insert(data.end(), {std::min(left, 255), row % 4});
        data.insert(data.end(), {0, 0});
    }
    std::string bytes = runLengthFile(data);
    // runLengthFile writes a 6 × 3 header; the width and height at bytes 18 and 22 are then set to
    // 8000 and 6000.
    for (const auto& [at, value] : {std::pair{18, width}, std::pair{22, height}})
        for (int i = 0; i < 4; ++i)
            bytes.at(static_cast<std::size_t>(at + i)) =
                static_cast<char>((value >> (8 * i)) & 255);
    TempFolder folder;
    const auto file = folder.write("huge.bmp", bytes);

    for (auto load : {&loadBitmapToCardPicture, &loadBitmapForPictureBox}) {
        const PeakMemory memory;
        const QImage shown = load(qpath(file));
        // 16 << 20 is 16 MiB, against 192,000,000 bytes for 8000 × 6000 pixels of four bytes each.
        EXPECT_LT(memory.grownBytes(), 16 << 20);
        // Rows are stored bottom first; the card picture puts this 4:3 picture over the whole
        // frame as the picture box does.
        for (int y = 0; y < 240; ++y)
            ASSERT_EQ(shown.pixel(y % 320, y), runLengthPalette[(height - 1 - y * 25) % 4])
                << "row " << y;
    }
}

// A missing file fails with the open error and the full path, not with a BMP damage message.
TEST(BmpFile, MissingFileGivesTheFileError) {
    TempFolder folder;
    const QString path = qpath(folder.path() / "nic.bmp");
    try {
        loadBitmapFile(path);
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()),
                  u"Cannot open file \"" + path + u"\". Soubor nebo složka neexistuje");
    }
}

// Writing over an existing file gives a plain 24-bit BMP: 14 + 40 header bytes and 320 × 3 = 960
// bytes per row, already a multiple of four, so no padding.
TEST(BmpFile, WritesAStandard24BitBmpOverTheOldFile) {
    TempFolder folder;
    const auto file = folder.write("Jan1.bmp", "old contents");
    const QImage picture = coordinatePicture(320, 240);
    writeBmpFile(picture, qpath(file));

    const std::string bytes = TempFolder::read(file);
    ASSERT_EQ(bytes.size(), 54u + 960u * 240u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // Offset 2 holds the file size, 14 the header size, 18 and 22 the width and height, 28 the
    // bits per pixel in its low 16 bits, and 30 the compression, 0 for none.
    EXPECT_EQ(u32At(bytes, 2), bytes.size());
    EXPECT_EQ(u32At(bytes, 14), 40u);
    EXPECT_EQ(u32At(bytes, 18), 320u);
    EXPECT_EQ(u32At(bytes, 22), 240u);
    EXPECT_EQ(u32At(bytes, 28) & 0xffff, 24u);
    EXPECT_EQ(u32At(bytes, 30), 0u);

    // Qt's reader and ours must both read back the picture that was written.
    QImage byQt;
    ASSERT_TRUE(byQt.load(qpath(file), "BMP"));
    EXPECT_EQ(byQt.convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(loadBitmapFile(qpath(file)), picture);
    // Written beside and renamed: nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// Creating the file fails in a folder that does not exist, and the error names the path; only the
// start of the message is compared.
TEST(BmpFile, WritingIntoAMissingFolderGivesTheFileError) {
    TempFolder folder;
    const QString path = qpath(folder.path() / "chybí" / "Jan1.bmp");
    try {
        writeBmpFile(coordinatePicture(4, 4), path);
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_TRUE(QString::fromStdString(error.what())
                        .startsWith(u"Cannot create file \"" + path + u"\". "))
            << error.what();
    }
}

} // namespace
