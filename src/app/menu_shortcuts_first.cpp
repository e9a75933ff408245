/*
 * Lets an enabled action of the window claim a key before a focused text field does, by answering
 * that key's ShortcutOverride event.
 */
#include "app/menu_shortcuts_first.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

MenuShortcutsFirst::MenuShortcutsFirst(QWidget* window) : QObject(window), window_(window) {}

// Only ShortcutOverride events of widgets inside window_ are looked at; a key matching no enabled
// action's shortcut is left to the widget.
bool MenuShortcutsFirst::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window_)
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (QAction* action : window_->findChildren<QAction*>()) {
        if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
            // Ignoring the override leaves the key to the shortcut.
            event->ignore();
            // Returning true stops the event here, so the text field never gets to accept the
            // override.
            return true;
        }
    }
    return false;
}
