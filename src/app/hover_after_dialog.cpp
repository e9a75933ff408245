#include "app/hover_after_dialog.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

void forgetHoverUnlessUnderPointer(QWidget& button) {
    if (!button.testAttribute(Qt::WA_UnderMouse))
        return;
    if (button.isVisible() && button.rect().contains(button.mapFromGlobal(QCursor::pos())))
        return;
    button.setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    button.update();
}
