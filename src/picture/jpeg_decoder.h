#pragma once

#include <QImage>
#include <QString>

// JPEG pictures through libjpeg, at full size with its default settings (accurate integer
// inverse DCT, smooth upsampling of colour planes). Grayscale pictures come out grey, CMYK and
// YCCK pictures (Adobe's inverted ones too) are converted to RGB. A file that cannot be opened
// throws AppError "Cannot open file "PATH". REASON"; a damaged picture throws AppError with
// libjpeg's message in Czech from the table of reasons ("Předčasný konec souboru JPEG"), or its
// own English text for a message the table lacks.
// A picture whose rows all decode is taken even when its end marker is missing.

// The whole picture, Format_RGB32. Needs width × height × 4 bytes.
QImage decodeJpegFile(const QString& path);

// The 320 × 240 card picture of the file, turned upright as its EXIF orientation says; for an
// upright file identical to scaleToCardPicture of decodeJpegFile.
// Decodes row by row and keeps only the rows the card picture takes, so memory stays small
// whatever the picture's size.
QImage decodeJpegToCardPicture(const QString& path);
