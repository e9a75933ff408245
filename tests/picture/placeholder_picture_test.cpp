#include "picture/placeholder_picture.h"

#include <QRect>

#include <gtest/gtest.h>

namespace {

// The box around the black pixels of a band of rows.
QRect inkIn(const QImage& picture, int top, int bottom) {
    QRect ink;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == qRgb(0, 0, 0))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST(NselectPlaceholder, TwoCentredLinesOfBlackOnWhite) {
    const QImage picture = nselectPlaceholder();
    ASSERT_EQ(picture.size(), QSize(320, 240));
    ASSERT_EQ(picture.format(), QImage::Format_Mono);
    ASSERT_EQ(picture.colorCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QRgb c = picture.color(i);
        EXPECT_TRUE(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255));
    }

    // The middle third stays empty; each outer third holds one line of text, centred.
    EXPECT_TRUE(inkIn(picture, 80, 160).isNull());
    for (const auto& [top, bottom] : {std::pair{0, 80}, std::pair{160, 240}}) {
        const QRect ink = inkIn(picture, top, bottom);
        ASSERT_FALSE(ink.isNull()) << "no text in rows " << top << " to " << bottom;
        EXPECT_NEAR(ink.left(), 319 - ink.right(), 3) << "rows " << top << " to " << bottom;
        EXPECT_NEAR(ink.center().y(), (top + bottom) / 2, 4) << "rows " << top << " to " << bottom;
        // A line of 13-pixel text: no taller than a line, wider than half the picture.
        EXPECT_LE(ink.height(), 16);
        EXPECT_GT(ink.width(), 130);
    }
}

} // namespace
