#pragma once

#include <QImage>
#include <QRgb>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

// Every picture a card stores is exactly this size.
inline constexpr int CardPictureWidth = 320;
inline constexpr int CardPictureHeight = 240;

// Where the whole source picture lands on the card picture: the rectangle from (x, y) to
// (x + width, y + height). It may reach outside the card picture (y < 0 when a picture between
// 1:1 and 4:3 is cut at top and bottom); what lies outside is dropped.
struct CardPictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const CardPictureRect&, const CardPictureRect&) = default;
};

// The card picture's rounding rule: the factor is a double, the product with it is taken at
// 80-bit extended precision (long double on x86_64) and truncated toward zero, the offsets are
// integer divisions. A source without pixels gives an empty rectangle.
CardPictureRect cardPictureRect(int sourceWidth, int sourceHeight);

// Builds the 320 × 240 card picture from source rows handed in in any order, so a decoder can
// stream a picture of any size through it and keep only the rows the card picture takes.
// Destination pixel (x, y) inside the rectangle takes source pixel
// ((x − X) · W ÷ DW, (y − Y) · H ÷ DH), both divisions in integers rounding down: pixels are
// dropped or repeated, never blended. Everything outside the rectangle stays white.
class CardPictureBuilder {
public:
    CardPictureBuilder(int sourceWidth, int sourceHeight);
    // The same with the whole source drawn into rect instead of where the card picture's rule
    // puts it.
    CardPictureBuilder(int sourceWidth, int sourceHeight, const CardPictureRect& rect);
    // The same on a canvas of another size than the card picture's.
    CardPictureBuilder(int sourceWidth, int sourceHeight, const CardPictureRect& rect,
                       int canvasWidth, int canvasHeight);

    const CardPictureRect& rect() const { return rect_; }
    // The source rows the card picture takes, ascending, each once.
    const std::vector<int>& neededRows() const { return neededRows_; }
    bool needsRow(int sourceRow) const {
        return std::binary_search(neededRows_.begin(), neededRows_.end(), sourceRow);
    }

    // Puts one source row into every destination row that takes it; pixelAt(sourceColumn)
    // answers the source pixel's colour. Rows the card picture does not take are ignored.
    template <typename PixelAt> void putRow(int sourceRow, PixelAt&& pixelAt) {
        const auto found = std::lower_bound(neededRows_.begin(), neededRows_.end(), sourceRow);
        if (found == neededRows_.end() || *found != sourceRow)
            return;
        const auto index = static_cast<std::size_t>(found - neededRows_.begin());
        const int first = rowFirstDestination_[index];
        const int last = rowLastDestination_[index];
        QRgb* line = reinterpret_cast<QRgb*>(picture_.scanLine(first));
        for (int x = columnBegin_; x < columnEnd_; ++x)
            line[x] = 0xff000000u | pixelAt(sourceColumns_[static_cast<std::size_t>(x)]);
        for (int y = first + 1; y <= last; ++y)
            std::copy_n(line, picture_.width(), reinterpret_cast<QRgb*>(picture_.scanLine(y)));
    }

    // The card picture (QImage::Format_RGB32, the canvas's size) as far as it has been filled.
    const QImage& picture() const { return picture_; }

private:
    CardPictureRect rect_;
    int columnBegin_ = 0;
    int columnEnd_ = 0;
    std::vector<int> sourceColumns_;       // per destination column; meaningful inside the rect
    std::vector<int> neededRows_;          // source rows, ascending
    std::vector<int> rowFirstDestination_; // per needed row: the destination rows taking it
    std::vector<int> rowLastDestination_;
    QImage picture_;
};

// Gives target the size 320 × 240 and the whole source drawn into it by the rule above
// (Format_RGB32, opaque: any alpha of the source is ignored).
void scaleToCardPicture(const QImage& source, QImage& target);

// The part of a file name from its last "." on (empty if there is none), in upper case; the
// letters a–z alone change, so the answer never depends on the locale.
QString upperCaseExtension(const QString& path);

// Whether the choose-picture operation reads files of this upper-case extension: ".JPG",
// ".JPEG", ".BMP" and those of imageReaderExtensions.
bool isPictureExtension(const QString& extension);

enum class PictureChoice {
    Stored,      // the picture was decoded and the card picture written to the member path
    NotAPicture, // the extension is not a picture's: nothing was read or written
};

// The choose-picture operation: by the upper-case extension (".JPG" or ".JPEG": JPEG, turned
// upright by its EXIF orientation; ".BMP": BMP; another of isPictureExtension: Qt's image reader)
// decodes the source, scales it to the card picture and writes that as a 24-bit BMP to the
// member path, replacing it. The member is written beside and renamed into place only after
// decoding succeeded, so a failure leaves it untouched. Throws AppError with the decoder's
// reason after the file's name ("Obrázek "x.jpg" nelze načíst: …"), or the file error.
PictureChoice chooseCardPictureFile(const QString& sourcePath, const QString& memberPath);
