/*
 * Tests the JPEG decoder's two entry points: decodeJpegFile, which returns the whole picture, and
 * decodeJpegToCardPicture, which keeps only the rows the card picture takes. The streamed result
 * must equal a full decode followed by scaleToCardPicture across sizes, subsamplings, progressive
 * scans and colour spaces. Colours must survive within a small tolerance. Damaged, empty and
 * wrongly named files must give the same message from both entry points. A missing end marker
 * after complete data is accepted, and files that cannot be opened give the file system's reason.
 */
#include "picture/jpeg_decoder.h"

#include "picture/card_picture.h"
#include "platform/app_error.h"

#include "picture_files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Returns true only when no row equals the one above it and no column equals the one to its left.
// A row or column taken one off would then change the result.
bool adjacentRowsAndColumnsDiffer(const QImage& image) {
    for (int y = 1; y < image.height(); ++y)
        if (image.copy(0, y, image.width(), 1) == image.copy(0, y - 1, image.width(), 1))
            return false;
    for (int x = 1; x < image.width(); ++x)
        if (image.copy(x, 0, 1, image.height()) == image.copy(x - 1, 0, 1, image.height()))
            return false;
    return true;
}

struct StreamCase {
    int width;
    int height;
    JpegKind kind;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height << " kind " << static_cast<int>(c.kind);
}

class RowByRowDecode : public ::testing::TestWithParam<StreamCase> {};

// Keeping only the rows the card picture takes must give exactly what a full decode followed by
// scaleToCardPicture gives, whatever the subsampling, scan order or colour space.
TEST_P(RowByRowDecode, EqualsFullDecodeThenScale) {
    const StreamCase& c = GetParam();
    TempFolder folder;
    const auto file =
        folder.write("picture.jpg", encodeJpeg(patternPicture(c.width, c.height), c.kind));

    const QImage full = decodeJpegFile(qpath(file));
    ASSERT_EQ(full.size(), QSize(c.width, c.height));
    // Without distinct neighbours, picking the wrong source row could still produce an identical
    // card picture.
    ASSERT_TRUE(adjacentRowsAndColumnsDiffer(full))
        << "the picture would not show a row taken one off";

    QImage expected;
    scaleToCardPicture(full, expected);
    const QImage streamed = decodeJpegToCardPicture(qpath(file));
    // The comparison is exact, not within a tolerance, because both paths are expected to pick the
    // same decoded pixels.
    EXPECT_EQ(streamed, expected);
}

// The sizes include one smaller than the card (7 × 5, so rows repeat), a very flat one (2000 ×
// 37), a very tall one (37 × 1500), and widths and heights that are not multiples of 8 or 16.
INSTANTIATE_TEST_SUITE_P(JpegSizes, RowByRowDecode,
                         ::testing::Values(StreamCase{1000, 500, JpegKind::Rgb420},
                                           StreamCase{400, 360, JpegKind::Rgb420},
                                           StreamCase{960, 720, JpegKind::Rgb444},
                                           StreamCase{500, 1000, JpegKind::Rgb422},
                                           StreamCase{211, 157, JpegKind::Rgb440},
                                           StreamCase{7, 5, JpegKind::Rgb420},
                                           StreamCase{2000, 37, JpegKind::Progressive420},
                                           StreamCase{37, 1500, JpegKind::Rgb420},
                                           StreamCase{641, 479, JpegKind::Gray},
                                           StreamCase{333, 250, JpegKind::AdobeCmyk},
                                           StreamCase{250, 333, JpegKind::AdobeYcck}));

// Four flat quadrants come back in their colours (within JPEG's loss) from every colour space.
class JpegColours : public ::testing::TestWithParam<JpegKind> {};

TEST_P(JpegColours, DecodeToTheirRgbColours) {
    const JpegKind kind = GetParam();
    const bool gray = kind == JpegKind::Gray;
    const QRgb colours[4] = {qRgb(200, 30, 40), qRgb(20, 180, 60), qRgb(40, 50, 210),
                             qRgb(240, 230, 20)};
    // Quadrant q fills column q % 2 and row q / 2 of a 2 × 2 grid of 32-pixel squares.
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int q = 0; q < 4; ++q)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                picture.setPixel(x + (q % 2) * 32, y + (q / 2) * 32, colours[q]);
    TempFolder folder;
    // Quality 100 keeps the loss small enough for the tolerance of 4 below.
    const auto file = folder.write("colours.jpg", encodeJpeg(picture, kind, 100));

    const QImage decoded = decodeJpegFile(qpath(file));
    for (int q = 0; q < 4; ++q) {
        // Each quadrant is sampled at its centre, 16 pixels from every edge, far from where the
        // colours meet.
        const QRgb got = decoded.pixel(16 + (q % 2) * 32, 16 + (q / 2) * 32);
        const int red = qRed(colours[q]);
        // For a grey file, all three channels are expected to equal the source colour's red value.
        const int want[3] = {red, gray ? red : qGreen(colours[q]), gray ? red : qBlue(colours[q])};
        EXPECT_NEAR(qRed(got), want[0], 4) << "quadrant " << q;
        EXPECT_NEAR(qGreen(got), want[1], 4) << "quadrant " << q;
        EXPECT_NEAR(qBlue(got), want[2], 4) << "quadrant " << q;
    }
    // For grey input, the streamed card picture must also keep red, green and blue equal,
    // including the white bars. Every seventh pixel is checked.
    if (gray) {
        const QImage card = decodeJpegToCardPicture(qpath(file));
        for (int y = 0; y < card.height(); y += 7)
            for (int x = 0; x < card.width(); x += 7)
                ASSERT_TRUE(qRed(card.pixel(x, y)) == qGreen(card.pixel(x, y)) &&
                            qRed(card.pixel(x, y)) == qBlue(card.pixel(x, y)));
    }
}

INSTANTIATE_TEST_SUITE_P(JpegColourSpaces, JpegColours,
                         ::testing::Values(JpegKind::Rgb420, JpegKind::Rgb444, JpegKind::Gray,
                                           JpegKind::AdobeCmyk, JpegKind::AdobeYcck));

struct DamageCase {
    const char* name;
    std::string (*bytes)();
    const char* message;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

std::string validJpeg() {
    return encodeJpeg(patternPicture(300, 200), JpegKind::Rgb420);
}

class DamagedJpeg : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedJpeg, GivesLibjpegsText) {
    TempFolder folder;
    const auto file = folder.write("damaged.jpg", GetParam().bytes());
    // Both entry points read the same file and must fail with the same text.
    for (auto decode : {&decodeJpegFile, &decodeJpegToCardPicture}) {
        try {
            decode(qpath(file));
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_STREQ(error.what(), GetParam().message);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    JpegDamage, DamagedJpeg,
    ::testing::Values(
        DamageCase{"cut in half",
                   [] {
                       const std::string bytes = validJpeg();
                       return bytes.substr(0, bytes.size() / 2);
                   },
                   "Předčasný konec souboru JPEG"},
        DamageCase{"cut in the header", [] { return validJpeg().substr(0, 40); },
                   "Předčasný konec souboru JPEG"},
        DamageCase{"cut in the last rows",
                   [] {
                       const std::string bytes = validJpeg();
                       return bytes.substr(0, bytes.size() - 200);
                   },
                   "Předčasný konec souboru JPEG"},
        // Of several scans one may be missing whole, which no row would show.
        DamageCase{"progressive without its end marker",
                   [] {
                       const std::string bytes =
                           encodeJpeg(patternPicture(300, 200), JpegKind::Progressive420);
                       // Dropping the last two bytes removes the end marker of a progressive file.
                       // Unlike the baseline case accepted below, this counts as a premature end.
                       return bytes.substr(0, bytes.size() - 2);
                   },
                   "Předčasný konec souboru JPEG"},
        DamageCase{"a BMP under a JPEG name", [] { return std::string("BM\x36\0\0\0", 6); },
                   "Nejde o soubor JPEG: začíná bajty 0x42 0x4D"},
        DamageCase{"empty", [] { return std::string(); }, "Vstupní soubor je prázdný"}));

// Cameras and cut downloads leave out the end marker after complete data: such a picture is
// taken as the complete file is.
TEST(JpegDecoder, MissingEndMarkerAfterCompleteRowsIsTaken) {
    for (JpegKind kind : {JpegKind::Rgb420, JpegKind::Rgb444, JpegKind::Gray}) {
        SCOPED_TRACE(testing::PrintToString(kind));
        const std::string complete = encodeJpeg(patternPicture(300, 200), kind);
        // The encoder's output must end in the end marker, so cutting two bytes removes exactly
        // that marker.
        ASSERT_EQ(complete.substr(complete.size() - 2), std::string("\xFF\xD9"));
        TempFolder folder;
        const auto whole = folder.write("whole.jpg", complete);
        const auto cut = folder.write("cut.jpg", complete.substr(0, complete.size() - 2));
        // The cut file must decode to the same pixels as the whole one, both in full and as a card
        // picture.
        EXPECT_EQ(decodeJpegFile(qpath(cut)), decodeJpegFile(qpath(whole)));
        EXPECT_EQ(decodeJpegToCardPicture(qpath(cut)), decodeJpegToCardPicture(qpath(whole)));
    }
}

TEST(JpegDecoder, FileThatCannotBeOpenedGivesTheFileError) {
    TempFolder folder;
    // A folder named like a JPEG makes opening fail for a reason other than a missing file.
    std::filesystem::create_directory(folder.path() / "složka.jpg");
    const std::pair<const char*, const char*> cases[] = {
        {"chybí.jpg", "Soubor nebo složka neexistuje"},
        {"složka.jpg", "Jde o složku, ne o soubor"}};
    for (const auto& [name, reason] : cases) {
        const QString path = qpath(folder.path() / name);
        try {
            decodeJpegToCardPicture(path);
            ADD_FAILURE() << "no error for " << name;
        } catch (const AppError& error) {
            // The message is an English prefix quoting the path, followed by the Czech reason.
            EXPECT_EQ(QString::fromStdString(error.what()),
                      u"Cannot open file \"" + path + u"\". " + QString::fromUtf8(reason));
        }
    }
}

} // namespace
