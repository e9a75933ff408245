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

// The separate pieces of ink inside area, pixels touching at a side or a corner joined: every
// letter is one piece or more, a letter with an accent or a dot has the mark as a piece of its
// own, so a letter drawn without its mark leaves one piece fewer.
inline int pieceCount(const QImage& image, const QRect& area) {
    const QRect inside = area.intersected(image.rect());
    QList<bool> seen(qsizetype(inside.width()) * inside.height(), false);
    const auto index = [&inside](int x, int y) {
        return qsizetype(y - inside.top()) * inside.width() + (x - inside.left());
    };
    int pieces = 0;
    QList<QPoint> stack;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (seen[index(x, y)] || !isInk(image.pixel(x, y)))
                continue;
            ++pieces;
            seen[index(x, y)] = true;
            stack << QPoint(x, y);
            while (!stack.isEmpty()) {
                const QPoint at = stack.takeLast();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint next = at + QPoint(dx, dy);
                        if (!inside.contains(next) || seen[index(next.x(), next.y())] ||
                            !isInk(image.pixel(next)))
                            continue;
                        seen[index(next.x(), next.y())] = true;
                        stack << next;
                    }
            }
        }
    return pieces;
}

} // namespace PageInk
