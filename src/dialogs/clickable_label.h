#pragma once

#include <QLabel>
#include <QMouseEvent>

// A label that reports a left click released over it: the main window's links and picture
// box, the web address of "O Kartotéce" and the print preview.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
    }
};
