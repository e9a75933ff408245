#pragma once

#include <QImage>
#include <QString>

// Windows BMP files: 1-, 4- and 8-bit palette pictures (also run-length encoded), 16-, 24- and
// 32-bit pictures (also with bit-field masks), bottom-up and top-down, with any of the usual
// header versions. The header, the palette and the size of the picture data are checked before
// any pixel is taken (a run-length picture may not claim more pixels than its data could spell
// out), so a damaged or truncated file throws AppError ("Obrázek BMP je poškozený: …" from the
// table of reasons, "Cannot open file "PATH". REASON") instead of giving half a picture. Alpha
// is ignored: pictures come out opaque.

// The whole picture, Format_RGB32. Needs width × height × 4 bytes: only for pictures of a known
// small size (the program's own 320 × 240 ones).
QImage loadBitmapFile(const QString& path);

// The 320 × 240 card picture of a BMP file, identical to scaleToCardPicture of loadBitmapFile,
// reading only the rows the card picture takes.
QImage loadBitmapToCardPicture(const QString& path);

// The picture as the 320 × 240 picture box shows it: the whole picture stretched to that size,
// pixels dropped or repeated. Reads only the rows it takes, so memory stays small whatever size
// the file claims.
QImage loadBitmapForPictureBox(const QString& path);

// Writes the picture as a standard 24-bit bottom-up BMP. The file is written beside the target
// and renamed over it only when complete, so a failure leaves any old file as it was. Throws
// AppError "Cannot create file "PATH". REASON".
void writeBmpFile(const QImage& image, const QString& path);
