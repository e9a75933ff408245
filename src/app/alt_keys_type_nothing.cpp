#include "app/alt_keys_type_nothing.h"

#include <QKeyEvent>
#include <QWidget>

bool AltKeysTypeNothing::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->modifiers().testFlag(Qt::AltModifier) || key->text().isEmpty() ||
        !key->text().front().isPrint())
        return false;
    // Text fields are the widgets that take typed text; lists and menus keep their Alt keys.
    const auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && widget->testAttribute(Qt::WA_InputMethodEnabled);
}
