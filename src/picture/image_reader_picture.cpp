#include "picture/image_reader_picture.h"

#include "picture/card_picture.h"
#include "picture/picture_file_errors.h"
#include "picture/picture_limits.h"
#include "platform/app_error.h"
#include "platform/file_descriptor.h"

#include <QFileInfo>
#include <QImageReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Formats that have decoders of their own, or that are no pictures a user means to choose.
bool readByOwnDecoder(const QByteArray& format) {
    return format == "jpg" || format == "jpeg" || format == "bmp" || format == "dib";
}

// Readers that draw a smaller picture without making the whole one first. Others (PNG among
// them) offer a scaled size too, but decode whole and then smooth it down, which saves no
// memory and blends the pixels the card picture's rule drops or repeats.
bool decodesAtReducedSize(const QByteArray& format) {
    return format == "svg" || format == "svgz";
}

// Enough for a picture at the limit in 32 bits a pixel, with room for the reader's own rows.
constexpr int AllocationLimitMegabytes =
    static_cast<int>(maxPicturePixels * 4 / (1024 * 1024)) + 64;

} // namespace

QStringList imageReaderExtensions() {
    QStringList extensions;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        if (readByOwnDecoder(format.toLower()))
            continue;
        extensions << QStringLiteral(".") + QString::fromLatin1(format).toUpper();
    }
    extensions.removeDuplicates();
    return extensions;
}

QImage readImageToCardPicture(const QString& path) {
    // The file errors read as everywhere else, with the system's reason.
    {
        FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0)
            throw cannotOpenFileError(path, errno);
        struct stat status {};
        if (::fstat(file.get(), &status) == 0 && S_ISDIR(status.st_mode))
            throw cannotOpenFileError(path, EISDIR);
    }
    const QString fileName = QFileInfo(path).fileName();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(AllocationLimitMegabytes);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty()) {
        // The reader could not even read the header: say so in the user's words.
        if (!reader.canRead())
            throw AppError(
                QString(QStringLiteral("Soubor \"") + fileName +
                        QStringLiteral(
                            "\" není obrázek, který by program uměl přečíst, nebo je poškozený"))
                    .toStdString());
    } else {
        const long long pixels = static_cast<long long>(declared.width()) * declared.height();
        if (pixels > maxPicturePixels)
            throw AppError(pictureTooLargeMessage(fileName, declared.width(), declared.height())
                               .toStdString());
        if (decodesAtReducedSize(reader.format()) &&
            reader.supportsOption(QImageIOHandler::ScaledSize)) {
            // Drawn straight at the size the card takes; a turn by the file's orientation comes
            // after the scaling, so the card's rule is taken on the upright sides.
            const bool swap =
                reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
            const CardPictureRect rect = swap
                                             ? cardPictureRect(declared.height(), declared.width())
                                             : cardPictureRect(declared.width(), declared.height());
            if (rect.width > 0 && rect.height > 0 && rect.width < declared.width())
                reader.setScaledSize(swap ? QSize(rect.height, rect.width)
                                          : QSize(rect.width, rect.height));
        }
    }
    const QImage image = reader.read();
    if (image.isNull())
        throw AppError(QString(QStringLiteral("Obrázek \"") + fileName +
                               QStringLiteral("\" nelze přečíst: soubor je poškozený nebo neúplný"))
                           .toStdString());
    QImage card;
    scaleToCardPicture(image, card);
    return card;
}
