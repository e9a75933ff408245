#include "app/button_images.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct ImageCase {
    const char* name;
    std::function<QIcon()> icon;
    int size; // the size the button shows it at
};

// The share of the image that is drawn (not transparent).
double coverage(const QImage& image) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return static_cast<double>(drawn) / (image.width() * image.height());
}

} // namespace

// The pictures come from the program's compiled-in resources: a file missing from them, or
// resources not registered from the static library, would leave a blank button without a word.
TEST(ButtonImages, EachPictureIsDrawnAtItsButtonsSize) {
    const ImageCase cases[] = {
        {"new card", ButtonImages::newCard, 24},
        {"delete card", ButtonImages::deleteCard, 24},
        {"find card", ButtonImages::findCard, 24},
        {"add line", ButtonImages::addLine, 24},
        {"remove line", ButtonImages::removeLine, 24},
        {"save card", ButtonImages::saveCard, 24},
        {"exit", ButtonImages::exitProgram, 24},
        {"previous card", ButtonImages::previousCard, 16},
        {"next card", ButtonImages::nextCard, 16},
        {"window icon", ButtonImages::windowIcon, 16},
        {"window icon", ButtonImages::windowIcon, 32},
        {"window icon", ButtonImages::windowIcon, 48},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QIcon icon = c.icon();
        ASSERT_FALSE(icon.isNull());
        EXPECT_TRUE(icon.availableSizes().contains(QSize(c.size, c.size)));
        const QImage image =
            icon.pixmap(c.size, c.size).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), QSize(c.size, c.size));
        // Each picture fills a good part of its square, and leaves some of it free.
        EXPECT_GT(coverage(image), 0.3);
        EXPECT_LT(coverage(image), 1.0);
    }
}
