/*
 * Keeps a tool button from looking hovered when the pointer is elsewhere. An event filter owned by
 * the button drops enter events while the pointer is outside the button's rect.
 * forgetHoverUnlessUnderPointer clears a hover left behind by sending the button a leave event.
 */
#include "app/hover_after_dialog.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

bool pointerIsOver(const QWidget& button) {
    return button.isVisible() && button.rect().contains(button.mapFromGlobal(QCursor::pos()));
}

// Eats an enter that the pointer did not make.
class EnterCheck : public QObject {
public:
    explicit EnterCheck(QWidget& button) : QObject(&button), button_(button) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning true keeps the enter from the button. WA_UnderMouse is cleared and the button
        // repainted so that it is not drawn hovered.
        if (watched == &button_ &&
            (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) &&
            !pointerIsOver(button_)) {
            button_.setAttribute(Qt::WA_UnderMouse, false);
            button_.update();
            return true;
        }
        return false;
    }

private:
    QWidget& button_;
};

} // namespace

void followPointerAfterDialogs(QWidget& button) {
    button.installEventFilter(new EnterCheck(button));
}

void forgetHoverUnlessUnderPointer(QWidget& button) {
    if (!button.testAttribute(Qt::WA_UnderMouse) || pointerIsOver(button))
        return;
    button.setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    button.update();
}
