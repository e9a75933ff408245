#pragma once

#include <QObject>

class QWidget;

// Gives a window's menu shortcuts priority over the keys of its text fields: Ctrl+A in the note
// or the table's cell editor adds a line rather than selecting all text. Installed on the
// application, as the text fields ask for their keys before the window sees them.
class MenuShortcutsFirst : public QObject {
public:
    explicit MenuShortcutsFirst(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};
