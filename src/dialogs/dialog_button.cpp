#include "dialogs/dialog_button.h"

#include <QPainter>
#include <QPixmap>

QIcon dialogButtonDot(const QColor& color) {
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

QColor noDotColor() {
    return QColor(210, 40, 40);
}
QColor yesDotColor() {
    return QColor(40, 170, 40);
}

QToolButton* makeDialogButton(QWidget* parent, const QString& name, const QString& text,
                              const QColor& dotColor, const QRect& geometry) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(dialogButtonDot(dotColor));
    button->setIconSize(QSize(11, 11));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setGeometry(geometry);
    return button;
}
