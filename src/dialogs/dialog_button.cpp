/*
 * Gives dialog buttons a small coloured round dot as their icon: red for no, green for yes.
 */
#include "dialogs/dialog_button.h"

#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

QIcon roundDot(const QColor& color) {
    // An 11 x 11 transparent pixmap; the disc is offset by 0.5 so its 1-pixel outline, drawn 1.5
    // times darker, stays inside the pixmap.
    QPixmap pixmap(11, 11);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color.darker(150), 1));
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0.5, 0.5, 10, 10));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

void showNoDot(QToolButton* button) {
    button->setIcon(roundDot(QColor(210, 40, 40)));
}

void showYesDot(QToolButton* button) {
    button->setIcon(roundDot(QColor(40, 170, 40)));
}
