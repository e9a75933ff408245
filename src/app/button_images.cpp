#include "app/button_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

constexpr int imageSize = 24;

QIcon drawIcon(int size, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

// A card of the index: a white sheet with a few ruled lines.
void drawSheet(QPainter& painter) {
    painter.setPen(QPen(QColor(70, 70, 70), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4.5, 2.5, 14, 19));
    painter.setPen(QPen(QColor(150, 170, 200), 1));
    for (int y = 7; y <= 17; y += 3)
        painter.drawLine(QPointF(7, y + 0.5), QPointF(16, y + 0.5));
}

void drawBadge(QPainter& painter, const QColor& color, bool plus) {
    painter.setPen(QPen(color.darker(140), 1));
    painter.setBrush(color);
    painter.drawEllipse(QRectF(12.5, 12.5, 10, 10));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(QPointF(15, 17.5), QPointF(20, 17.5));
    if (plus)
        painter.drawLine(QPointF(17.5, 15), QPointF(17.5, 20));
}

void drawRoundArrow(QPainter& painter, bool pointsLeft) {
    painter.setPen(QPen(QColor(20, 110, 20), 1));
    painter.setBrush(QColor(60, 170, 60));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QPainterPath arrow;
    if (pointsLeft) {
        arrow.moveTo(3.5, 8);
        arrow.lineTo(8.5, 3.5);
        arrow.lineTo(8.5, 6);
        arrow.lineTo(12.5, 6);
        arrow.lineTo(12.5, 10);
        arrow.lineTo(8.5, 10);
        arrow.lineTo(8.5, 12.5);
    } else {
        arrow.moveTo(12.5, 8);
        arrow.lineTo(7.5, 3.5);
        arrow.lineTo(7.5, 6);
        arrow.lineTo(3.5, 6);
        arrow.lineTo(3.5, 10);
        arrow.lineTo(7.5, 10);
        arrow.lineTo(7.5, 12.5);
    }
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
}

} // namespace

namespace ButtonImages {

QIcon newCard() {
    return drawIcon(imageSize, [](QPainter& painter) {
        drawSheet(painter);
        drawBadge(painter, QColor(50, 160, 50), true);
    });
}

QIcon deleteCard() {
    return drawIcon(imageSize, [](QPainter& painter) {
        drawSheet(painter);
        painter.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(12, 12), QPointF(21, 21));
        painter.drawLine(QPointF(21, 12), QPointF(12, 21));
    });
}

QIcon findCard() {
    return drawIcon(imageSize, [](QPainter& painter) {
        painter.setPen(QPen(QColor(60, 60, 60), 2.5));
        painter.setBrush(QColor(200, 225, 250));
        painter.drawEllipse(QRectF(3, 3, 12, 12));
        painter.setPen(QPen(QColor(120, 80, 30), 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
    });
}

QIcon addLine() {
    return drawIcon(imageSize, [](QPainter& painter) {
        painter.setPen(QPen(QColor(90, 90, 90), 1));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(1.5, 4.5, 16, 5));
        painter.drawRect(QRectF(1.5, 9.5, 16, 5));
        drawBadge(painter, QColor(50, 160, 50), true);
    });
}

QIcon removeLine() {
    return drawIcon(imageSize, [](QPainter& painter) {
        painter.setPen(QPen(QColor(90, 90, 90), 1));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(1.5, 4.5, 16, 5));
        painter.drawRect(QRectF(1.5, 9.5, 16, 5));
        drawBadge(painter, QColor(200, 40, 40), false);
    });
}

QIcon saveCard() {
    return drawIcon(imageSize, [](QPainter& painter) {
        painter.setPen(QPen(QColor(20, 40, 90), 1));
        painter.setBrush(QColor(50, 90, 170));
        painter.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(6.5, 2.5, 11, 7));
        painter.setBrush(QColor(210, 210, 210));
        painter.drawRect(QRectF(6.5, 13.5, 11, 8));
        painter.setBrush(QColor(20, 40, 90));
        painter.drawRect(QRectF(13.5, 3.5, 2, 5));
    });
}

QIcon exitProgram() {
    return drawIcon(imageSize, [](QPainter& painter) {
        painter.setPen(QPen(QColor(90, 60, 30), 1));
        painter.setBrush(QColor(180, 130, 70));
        painter.drawRect(QRectF(3.5, 2.5, 11, 19));
        painter.setBrush(QColor(240, 200, 60));
        painter.drawEllipse(QRectF(11, 11, 2, 2));
        painter.setPen(QPen(QColor(200, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(14, 12), QPointF(21.5, 12));
        painter.drawLine(QPointF(21.5, 12), QPointF(18.5, 9));
        painter.drawLine(QPointF(21.5, 12), QPointF(18.5, 15));
    });
}

QIcon previousCard() {
    return drawIcon(16, [](QPainter& painter) { drawRoundArrow(painter, true); });
}

QIcon nextCard() {
    return drawIcon(16, [](QPainter& painter) { drawRoundArrow(painter, false); });
}

QIcon windowIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 32.0, size / 32.0);
        // A card box with three cards standing in it.
        painter.setPen(QPen(QColor(60, 60, 60), 1));
        for (int card = 0; card < 3; ++card) {
            painter.setBrush(card == 2 ? QColor(255, 250, 220) : QColor(235, 235, 235));
            painter.drawRect(QRectF(6.5 + card * 3, 3.5 + card * 3, 18, 14));
        }
        painter.setBrush(QColor(192, 220, 192));
        painter.setPen(QPen(QColor(40, 90, 40), 1.5));
        painter.drawRect(QRectF(3, 16, 26, 13));
        painter.drawLine(QPointF(12, 22.5), QPointF(20, 22.5));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace ButtonImages
