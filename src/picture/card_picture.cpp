/*
 * Works out where a source picture lands on the 320 × 240 card picture, fills that picture from
 * source rows by picking the nearest pixel, and runs the choose-picture operation through the
 * decoders. cardPictureRect fixes the rectangle. The builder's constructor turns it into a source
 * column for each destination column and a list of needed source rows, each with its run of
 * destination rows. putRow then fills those runs. chooseCardPictureFile picks a decoder by the
 * upper-case extension and writes the member only after decoding succeeded.
 */
#include "picture/card_picture.h"

#include "picture/bmp_file.h"
#include "picture/image_reader_picture.h"
#include "picture/jpeg_decoder.h"
#include "platform/app_error.h"

#include <QFileInfo>

namespace {

// Truncation toward zero of a product taken at extended precision: the double factor is widened
// first, so the product keeps the bits a double would round away (720 × (320 ÷ 960) stays just
// below 240 and truncates to 239).
int truncatedExtendedProduct(int size, double factor) {
    const long double product = static_cast<long double>(size) * static_cast<long double>(factor);
    return static_cast<int>(product);
}

} // namespace

CardPictureRect cardPictureRect(int sourceWidth, int sourceHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return {};
    CardPictureRect rect;
    // The longer side fills the card. A 1000 × 800 source gets factor 0.32, height 256 and y =
    // (240 − 256) ÷ 2 = −8, so 8 rows are cut at top and bottom. A square source takes the other
    // branch.
    if (sourceWidth > sourceHeight) {
        const double factor = static_cast<double>(CardPictureWidth) / sourceWidth;
        rect.width = CardPictureWidth;
        rect.height = truncatedExtendedProduct(sourceHeight, factor);
        rect.x = 0;
        rect.y = (CardPictureHeight - rect.height) / 2;
    } else {
        // A 480 × 640 source gets factor 0.375, width 180 and x = (320 − 180) ÷ 2 = 70.
        const double factor = static_cast<double>(CardPictureHeight) / sourceHeight;
        rect.height = CardPictureHeight;
        rect.width = truncatedExtendedProduct(sourceWidth, factor);
        rect.y = 0;
        rect.x = (CardPictureWidth - rect.width) / 2;
    }
    return rect;
}

CardPictureBuilder::CardPictureBuilder(int sourceWidth, int sourceHeight)
    : CardPictureBuilder(sourceWidth, sourceHeight, cardPictureRect(sourceWidth, sourceHeight)) {}

CardPictureBuilder::CardPictureBuilder(int sourceWidth, int sourceHeight,
                                       const CardPictureRect& rect)
    : CardPictureBuilder(sourceWidth, sourceHeight, rect, CardPictureWidth, CardPictureHeight) {}

CardPictureBuilder::CardPictureBuilder(int sourceWidth, int sourceHeight,
                                       const CardPictureRect& rect, int canvasWidth,
                                       int canvasHeight)
    : rect_(rect), sourceColumns_(static_cast<std::size_t>(canvasWidth), 0),
      picture_(canvasWidth, canvasHeight, QImage::Format_RGB32) {
    picture_.fill(Qt::white);
    // The canvas stays white and neededRows_ stays empty, so putRow ignores every row handed to
    // it.
    if (sourceWidth <= 0 || sourceHeight <= 0 || rect_.width <= 0 || rect_.height <= 0)
        return;

    // Clips the rectangle to the canvas: with x = 70 and width 180, the columns are 70 to 249.
    columnBegin_ = std::max(0, rect_.x);
    columnEnd_ = std::min(canvasWidth, rect_.x + rect_.width);
    // Each column maps to (x − X) · W ÷ DW, taken in 64 bits so the product cannot overflow int.
    // With W = 480 and DW = 180, column 249 takes source column 477.
    for (int x = columnBegin_; x < columnEnd_; ++x)
        sourceColumns_[static_cast<std::size_t>(x)] =
            static_cast<int>(std::int64_t{x - rect_.x} * sourceWidth / rect_.width);

    const int rowBegin = std::max(0, rect_.y);
    const int rowEnd = std::min(canvasHeight, rect_.y + rect_.height);
    // A 100-row source drawn 240 rows high maps rows 0 to 2 to source row 0 and row 3 to source
    // row 1. So neededRows_ gets 0 once, with destinations 0 to 2.
    for (int y = rowBegin; y < rowEnd; ++y) {
        const int sourceRow =
            static_cast<int>(std::int64_t{y - rect_.y} * sourceHeight / rect_.height);
        // The mapping never decreases, so the destination rows of one source row are adjacent.
        if (!neededRows_.empty() && neededRows_.back() == sourceRow) {
            rowLastDestination_.back() = y;
        } else {
            neededRows_.push_back(sourceRow);
            rowFirstDestination_.push_back(y);
            rowLastDestination_.push_back(y);
        }
    }
}

void scaleToCardPicture(const QImage& source, QImage& target) {
    // Each needed row is read straight from source, so the whole source must already be in memory.
    CardPictureBuilder builder(source.width(), source.height());
    for (const int row : builder.neededRows())
        builder.putRow(row, [&](int column) { return source.pixel(column, row); });
    target = builder.picture();
}

QString upperCaseExtension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last slash belongs to a directory, as in "a.b/c", so the path has no
    // extension.
    if (dot < 0 || dot < slash)
        return QString();
    QString extension = path.mid(dot);
    for (QChar& c : extension) {
        if (c >= u'a' && c <= u'z')
            c = QChar(static_cast<char16_t>(c.unicode() - (u'a' - u'A')));
    }
    return extension;
}

bool isPictureExtension(const QString& extension) {
    return extension == u".JPG" || extension == u".JPEG" || extension == u".BMP" ||
           imageReaderExtensions().contains(extension);
}

PictureChoice chooseCardPictureFile(const QString& sourcePath, const QString& memberPath) {
    const QString extension = upperCaseExtension(sourcePath);
    if (!isPictureExtension(extension))
        return PictureChoice::NotAPicture;
    QImage picture;
    try {
        // Each decoder hands back the finished card picture. Only AppError is caught, so any other
        // exception passes unchanged.
        if (extension == u".JPG" || extension == u".JPEG")
            picture = decodeJpegToCardPicture(sourcePath);
        else if (extension == u".BMP")
            picture = loadBitmapToCardPicture(sourcePath);
        else
            picture = readImageToCardPicture(sourcePath);
    } catch (const AppError& error) {
        // A decoder's reason alone ("Předčasný konec souboru JPEG") does not say which file it
        // is about; the file errors and the size refusal name it already.
        const QString fileName = QFileInfo(sourcePath).fileName();
        const QString reason = QString::fromUtf8(error.what());
        // A reason that already names the file, quoted or by its full path, is rethrown as it
        // stands, so the name is not given twice.
        if (reason.contains(QStringLiteral("\"") + fileName) || reason.contains(sourcePath))
            throw;
        const QString framed =
            QStringLiteral("Obrázek \"") + fileName + QStringLiteral("\" nelze načíst: ") + reason;
        throw AppError(framed.toStdString());
    }
    // This is outside the try, so a write failure reaches the caller with its own file error and
    // is not framed as a decoding one.
    writeBmpFile(picture, memberPath);
    return PictureChoice::Stored;
}
