#include "picture/card_picture.h"

#include "picture_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A card picture pixel and what it must show: the source pixel it takes, or white.
struct PixelCheck {
    int x;
    int y;
    std::optional<SourcePixel> source; // nullopt: white
};

struct ScaleCase {
    int width;
    int height;
    CardPictureRect rect;
    std::vector<PixelCheck> pixels;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height;
}

class ScaleToCardPictureTable : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleToCardPictureTable, PlacesAndStretchesTheWholeSource) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(cardPictureRect(c.width, c.height), c.rect);

    QImage target(5, 5, QImage::Format_ARGB32); // any old contents and size are replaced
    scaleToCardPicture(coordinatePicture(c.width, c.height), target);
    ASSERT_EQ(target.size(), QSize(320, 240));
    for (const PixelCheck& p : c.pixels) {
        const QRgb got = target.pixel(p.x, p.y);
        if (p.source) {
            EXPECT_EQ(sourcePixelOf(got), *p.source)
                << "card pixel " << p.x << "," << p.y << " took source " << sourcePixelOf(got).x
                << "," << sourcePixelOf(got).y;
        } else {
            EXPECT_EQ(got, qRgb(255, 255, 255)) << "card pixel " << p.x << "," << p.y;
        }
    }
}

// Expected source pixels worked out by hand from (x − X) · W ÷ DW and (y − Y) · H ÷ DH.
INSTANTIATE_TEST_SUITE_P(
    CardPictureSizes, ScaleToCardPictureTable,
    ::testing::Values(
        // Wider than 4:3: white bars above and below.
        ScaleCase{1000,
                  500,
                  {0, 40, 320, 160},
                  {{0, 39, {}},
                   {0, 40, SourcePixel{0, 0}},
                   {319, 199, SourcePixel{996, 496}},
                   {160, 120, SourcePixel{500, 250}},
                   {319, 200, {}}}},
        ScaleCase{640,
                  480,
                  {0, 0, 320, 240},
                  {{0, 0, SourcePixel{0, 0}},
                   {1, 1, SourcePixel{2, 2}},
                   {319, 239, SourcePixel{638, 478}}}},
        // 240 ÷ 1000 as a double is just below 0.24, so DW is 119, not 120.
        ScaleCase{500,
                  1000,
                  {100, 0, 119, 240},
                  {{99, 0, {}},
                   {100, 0, SourcePixel{0, 0}},
                   {218, 239, SourcePixel{495, 995}},
                   {219, 0, {}}}},
        ScaleCase{480,
                  640,
                  {70, 0, 180, 240},
                  {{69, 5, {}},
                   {70, 0, SourcePixel{0, 0}},
                   {249, 239, SourcePixel{477, 637}},
                   {250, 5, {}}}},
        // Between 1:1 and 4:3: cut at top and bottom.
        ScaleCase{400,
                  360,
                  {0, -24, 320, 288},
                  {{0, 0, SourcePixel{0, 30}}, {319, 239, SourcePixel{398, 328}}}},
        // 720 × (320 ÷ 960) at extended precision is just below 240: the last row stays white.
        ScaleCase{960,
                  720,
                  {0, 0, 320, 239},
                  {{0, 0, SourcePixel{0, 0}},
                   {319, 238, SourcePixel{957, 716}},
                   {0, 239, {}},
                   {319, 239, {}}}},
        ScaleCase{360,
                  400,
                  {52, 0, 215, 240},
                  {{51, 0, {}},
                   {52, 0, SourcePixel{0, 0}},
                   {266, 239, SourcePixel{358, 398}},
                   {267, 0, {}}}},
        ScaleCase{300,
                  300,
                  {40, 0, 240, 240},
                  {{39, 0, {}},
                   {40, 0, SourcePixel{0, 0}},
                   {279, 239, SourcePixel{298, 298}},
                   {280, 0, {}}}},
        // Smaller than the card picture: pixels repeat.
        ScaleCase{4,
                  3,
                  {0, 0, 320, 240},
                  {{79, 79, SourcePixel{0, 0}},
                   {80, 80, SourcePixel{1, 1}},
                   {319, 239, SourcePixel{3, 2}}}},
        // Far too flat to keep a row: nothing is drawn.
        ScaleCase{1000, 1, {0, 120, 320, 0}, {{0, 120, {}}, {319, 119, {}}}}));

TEST(scaleToCardPicture, IgnoresTheSourcesAlpha) {
    QImage source(2, 2, QImage::Format_ARGB32);
    source.fill(qRgba(10, 20, 30, 0));
    QImage target;
    scaleToCardPicture(source, target);
    EXPECT_EQ(target.pixel(100, 100), qRgb(10, 20, 30));
}

TEST(CardPictureBuilder, KeepsOnlyTheRowsTheCardPictureTakes) {
    // A 24-megapixel photo needs no more than one source row per card picture row.
    CardPictureBuilder builder(6000, 4000);
    const std::vector<int>& rows = builder.neededRows();
    ASSERT_EQ(rows.size(), 213u); // 4000 × (320 ÷ 6000) = 213 rows drawn
    EXPECT_EQ(rows.front(), 0);
    EXPECT_EQ(rows.back(), 3981); // (212 × 4000) ÷ 213
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    EXPECT_FALSE(builder.needsRow(1));
}

TEST(CardPictureBuilder, TakesRowsInAnyOrderAndIgnoresOthers) {
    const QImage source = coordinatePicture(100, 80);
    CardPictureBuilder builder(100, 80);
    const std::vector<int> rows = builder.neededRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        builder.putRow(*it, [&](int column) { return source.pixel(column, *it); });
    // A row the picture does not take changes nothing.
    builder.putRow(1000, [](int) { return qRgb(1, 2, 3); });
    QImage expected;
    scaleToCardPicture(source, expected);
    EXPECT_EQ(builder.picture(), expected);
}

struct ExtensionCase {
    const char* path;
    const char* extension;
    friend void PrintTo(const ExtensionCase& c, std::ostream* out) { *out << c.path; }
};

class UpperCaseExtensionTable : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(UpperCaseExtensionTable, TakesThePartFromTheLastDot) {
    EXPECT_EQ(upperCaseExtension(QString::fromUtf8(GetParam().path)),
              QString::fromUtf8(GetParam().extension));
}

INSTANTIATE_TEST_SUITE_P(FileNames, UpperCaseExtensionTable,
                         ::testing::Values(ExtensionCase{"/pics/photo.JpEg", ".JPEG"},
                                           ExtensionCase{"photo.tar.jpg", ".JPG"},
                                           ExtensionCase{"/a.b/photo", ""},
                                           ExtensionCase{"photo.", "."},
                                           ExtensionCase{"/tmp/obrázek.bmp", ".BMP"},
                                           ExtensionCase{"soubor.žlutý", ".žLUTý"}));

} // namespace
