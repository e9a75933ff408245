/*
 * Builds the picture dialog's filter list from the extensions each decoder reads, each extension
 * becoming a lower-case and an as-given pattern.
 */
#include "picture/picture_dialog_filters.h"

#include "picture/image_reader_picture.h"

#include <QStringList>

namespace {

// "*.png;*.PNG" for ".PNG": file names on Linux tell letter case apart.
QString patternsOf(const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << u'*' + extension.toLower() << u'*' + extension;
    return patterns.join(u';');
}

} // namespace

QList<FileFilter> pictureDialogFilters() {
    const QStringList others = imageReaderExtensions();
    const QStringList jpeg{QStringLiteral(".JPG"), QStringLiteral(".JPEG")};
    const QStringList bmp{QStringLiteral(".BMP")};
    QList<FileFilter> filters;
    filters << FileFilter{QStringLiteral("Obrázky JPG, PNG, BMP a další"),
                          patternsOf(bmp + jpeg + others)};
    filters << FileFilter{QStringLiteral("JPEG Obrázky"), patternsOf(jpeg)};
    // PNG gets an entry of its own only when the image reader lists it, so the entry never offers
    // a type that would be refused.
    if (others.contains(QStringLiteral(".PNG")))
        filters << FileFilter{QStringLiteral("PNG Obrázky"), patternsOf({QStringLiteral(".PNG")})};
    filters << FileFilter{QStringLiteral("BMP Obrázky"), patternsOf(bmp)};
    filters << FileFilter{QStringLiteral("Všechny soubory"), QStringLiteral("*.*")};
    return filters;
}
