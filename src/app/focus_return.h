#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Gives the keyboard back to the control of a window that had it last, once a command's menus,
// dialogs and boxes are gone. The control is the one from before any menu opened: a menu takes
// the keyboard while it shows. A control that went away meanwhile (the table's cell editor
// closes when its window loses the keyboard) hands over to the nearest container that takes
// the focus, the table, which opens its editor again. Without this, Qt gives a window whose
// focused control went away to its first control, the card list, where the next Down or Enter
// opens another card.
class FocusReturn : public QObject {
public:
    explicit FocusReturn(QWidget* window);

    void run(const std::function<void()>& command);

private:
    void remember(QWidget* focused);
    static void giveBack(const QList<QPointer<QWidget>>& chain);

    QWidget* window_;
    // The window's control that had the keyboard last, then its parents up to the window.
    QList<QPointer<QWidget>> chain_;
};
