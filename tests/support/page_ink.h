#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <algorithm>

// Reading a printed or rendered page back: where its ink (text, rules, dark pictures) is.
namespace PageInk {

inline bool isInk(QRgb pixel) {
    return qGray(pixel) < 160;
}

// The smallest rectangle holding all the ink inside area; null when there is none.
inline QRect bounds(const QImage& image, const QRect& area) {
    const QRect inside = area.intersected(image.rect());
    int left = inside.right() + 1, right = inside.left() - 1;
    int top = inside.bottom() + 1, bottom = inside.top() - 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!isInk(image.pixel(x, y)))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < left)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

inline bool hasInk(const QImage& image, const QRect& area) {
    return !bounds(image, area).isNull();
}

// The rows whose pixels from left to right (inclusive) are all ink: the page's rules.
inline QList<int> fullRows(const QImage& image, int left, int right) {
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        bool full = true;
        for (int x = left; x <= right && full; ++x)
            full = isInk(image.pixel(x, y));
        if (full)
            rows << y;
    }
    return rows;
}

// For text lines lineHeight apart from top: which of count lines, between left and right, hold
// ink.
inline QList<bool> inkedLines(const QImage& image, int left, int right, int top, int lineHeight,
                              int count) {
    QList<bool> lines;
    for (int i = 0; i < count; ++i)
        lines << hasInk(image, QRect(left, top + i * lineHeight, right - left + 1, lineHeight));
    return lines;
}

} // namespace PageInk
