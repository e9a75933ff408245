/*
 * Builds the card picture of a source that must be turned upright by its EXIF orientation. The
 * rows arrive as stored and go into a CardPictureBuilder sized, with sides swapped back, to the
 * area the upright picture takes on the card. picture() then turns that small picture with
 * orientedImage and copies it onto a white 320 × 240 card at the upright rectangle, clipped to the
 * card. Orientation 1 skips the turning.
 */
#include "picture/oriented_card_picture.h"

#include <algorithm>
#include <utility>

namespace {

// Where the upright picture lands, and the size it takes there as stored (sides swapped back).
CardPictureRect uprightRect(int width, int height, int orientation) {
    return orientationSwapsSides(orientation) ? cardPictureRect(height, width)
                                              : cardPictureRect(width, height);
}

CardPictureBuilder storedBuilder(int width, int height, int orientation) {
    // Orientation 1, and any value outside 1–8, needs no turning, so the builder gets its ordinary
    // card rule.
    if (orientation <= 1 || orientation > 8)
        return CardPictureBuilder(width, height);
    const CardPictureRect rect = uprightRect(width, height, orientation);
    const bool swap = orientationSwapsSides(orientation);
    // The small picture stays as stored, so for orientations 5–8 the upright rectangle's sides
    // swap back: an upright area 180 wide and 240 high is built 240 × 180 and turns back to 180 ×
    // 240.
    const int smallWidth = swap ? rect.height : rect.width;
    const int smallHeight = swap ? rect.width : rect.height;
    // At least 1 × 1 is asked for even when the rectangle is empty; picture() then returns a plain
    // white card without using the builder.
    return CardPictureBuilder(width, height, CardPictureRect{0, 0, smallWidth, smallHeight},
                              std::max(1, smallWidth), std::max(1, smallHeight));
}

} // namespace

bool orientationSwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

QImage orientedImage(const QImage& stored, int orientation) {
    const int width = stored.width();
    const int height = stored.height();
    const bool swap = orientationSwapsSides(orientation);
    QImage upright(swap ? height : width, swap ? width : height, QImage::Format_RGB32);
    const QImage source = stored.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < upright.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(upright.scanLine(y));
        for (int x = 0; x < upright.width(); ++x) {
            // The stored pixel that shows at (x, y) once the picture stands upright.
            int sx = x;
            int sy = y;
            // Example for 6 with a stored 4 × 3 picture: the upright one is 3 × 4, and its
            // top-left pixel (0, 0) reads stored (0, 2), the bottom-left corner.
            switch (orientation) {
            case 2:
                sx = width - 1 - x;
                break;
            case 3:
                sx = width - 1 - x;
                sy = height - 1 - y;
                break;
            case 4:
                sy = height - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                sy = height - 1 - x;
                break;
            case 7:
                sx = width - 1 - y;
                sy = height - 1 - x;
                break;
            case 8:
                sx = width - 1 - y;
                sy = x;
                break;
            // 1 and values outside 1–8 copy the picture unchanged.
            default:
                break;
            }
            line[x] = reinterpret_cast<const QRgb*>(source.constScanLine(sy))[sx];
        }
    }
    return upright;
}

// Members initialise in declaration order, so rect_ and builder_ already see orientation_ clamped
// to 1–8.
OrientedCardPictureBuilder::OrientedCardPictureBuilder(int sourceWidth, int sourceHeight,
                                                       int orientation)
    : orientation_(orientation >= 1 && orientation <= 8 ? orientation : 1),
      rect_(uprightRect(sourceWidth, sourceHeight, orientation_)),
      builder_(storedBuilder(sourceWidth, sourceHeight, orientation_)) {}

QImage OrientedCardPictureBuilder::picture() const {
    if (orientation_ == 1)
        return builder_.picture();
    QImage card(CardPictureWidth, CardPictureHeight, QImage::Format_RGB32);
    card.fill(Qt::white);
    if (rect_.width <= 0 || rect_.height <= 0)
        return card;
    const QImage upright = orientedImage(builder_.picture(), orientation_);
    // The upright picture may reach past the card (a landscape narrower than 4:3): cut it.
    for (int y = std::max(0, rect_.y); y < std::min(CardPictureHeight, rect_.y + rect_.height);
         ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(upright.constScanLine(y - rect_.y));
        auto* to = reinterpret_cast<QRgb*>(card.scanLine(y));
        for (int x = std::max(0, rect_.x); x < std::min(CardPictureWidth, rect_.x + rect_.width);
             ++x)
            to[x] = from[x - rect_.x];
    }
    return card;
}
