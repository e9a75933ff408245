#include "app/focus_return.h"

#include <QApplication>

FocusReturn::FocusReturn(QWidget* window) : QObject(window), window_(window) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { remember(now); });
    remember(QApplication::focusWidget());
}

void FocusReturn::remember(QWidget* focused) {
    // Menus and dialogs are windows of their own: the window's control is still the one before.
    if (focused == nullptr || focused->window() != window_)
        return;
    chain_.clear();
    for (QWidget* widget = focused; widget && widget != window_; widget = widget->parentWidget())
        chain_ << widget;
}

void FocusReturn::run(const std::function<void()>& command) {
    const QList<QPointer<QWidget>> chain = chain_;
    command();
    giveBack(chain);
}

void FocusReturn::giveBack(const QList<QPointer<QWidget>>& chain) {
    const QWidget* focused = QApplication::focusWidget();
    for (const QPointer<QWidget>& alive : chain) {
        QWidget* widget = alive.data();
        if (widget == nullptr || !widget->isVisible() || !widget->isEnabled() ||
            widget->focusPolicy() == Qt::NoFocus)
            continue;
        // A window the command opened and left open (a modeless dialog) keeps the keyboard, and
        // a control that already has it is left as it is.
        if (focused && (focused->window() != widget->window() || focused == widget ||
                        widget->isAncestorOf(focused)))
            return;
        // In a window not active yet this only names the control its activation focuses.
        widget->setFocus(Qt::OtherFocusReason);
        return;
    }
}
