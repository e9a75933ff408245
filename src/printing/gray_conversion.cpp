/*
 * Converts to 24-bit RGB first so every pixel is three bytes, then averages them in place.
 */
#include "printing/gray_conversion.h"

#include <QImage>

void convertToGray(QImage& image) {
    if (image.format() != QImage::Format_RGB888)
        image.convertTo(QImage::Format_RGB888);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        uchar* pixel = image.scanLine(y);
        for (int x = 0; x < width; ++x, pixel += 3) {
            // The sum is at most 765, so the average fits a byte: (255, 0, 0) becomes 85.
            const auto value = static_cast<uchar>((pixel[0] + pixel[1] + pixel[2]) / 3);
            pixel[0] = value;
            pixel[1] = value;
            pixel[2] = value;
        }
    }
}
