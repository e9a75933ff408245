/*
 * Builds the window font by family name, with its size in pixels rather than points.
 */
#include "platform/qt/window_font.h"

QFont windowFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}
