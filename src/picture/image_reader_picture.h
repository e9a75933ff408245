#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Pictures in the formats Qt's image reader knows (PNG, GIF and whatever plug-ins the system
// has), other than JPEG and BMP, which have decoders of their own.

// The extensions read this way, upper case with their dot (".PNG", ".GIF", …).
QStringList imageReaderExtensions();

// The 320 × 240 card picture of the file. The size the file declares is checked before any
// pixel is decoded: more than maxPicturePixels is refused with the Czech message of
// picture_limits.h; a reader that can draw at a reduced size (SVG) gives only the size the card
// takes. A file that cannot be read throws AppError with a Czech reason ("Cannot open file" for
// the file errors, as everywhere).
QImage readImageToCardPicture(const QString& path);
