#pragma once

#include "picture/card_picture.h"

#include <QImage>

#include <optional>

// The source's size as it shows upright under an EXIF orientation (1–8): the orientations
// 5–8 swap width and height.
bool orientationSwapsSides(int orientation);

// The small picture turned as the orientation says (the 8 orientations of exifOrientation).
QImage orientedImage(const QImage& stored, int orientation);

// Builds the card picture of a source that comes row by row as stored, and that shows upright
// only after turning by its EXIF orientation. The card picture's rule is applied to the upright
// size. Memory stays small whatever the source's size: the rows are scaled first, as stored, to
// the size the upright picture takes on the card (at most 320 × 320), and only that small
// picture is turned. Orientation 1 gives exactly what CardPictureBuilder gives.
class OrientedCardPictureBuilder {
public:
    OrientedCardPictureBuilder(int sourceWidth, int sourceHeight, int orientation);

    bool needsRow(int sourceRow) const { return builder_.needsRow(sourceRow); }
    template <typename PixelAt> void putRow(int sourceRow, PixelAt&& pixelAt) {
        builder_.putRow(sourceRow, std::forward<PixelAt>(pixelAt));
    }
    // The 320 × 240 card picture (Format_RGB32).
    QImage picture() const;

private:
    int orientation_;
    CardPictureRect rect_; // where the upright picture lands on the card
    CardPictureBuilder builder_;
};
