#pragma once

#include "cards/app_state.h"
#include "platform/command_guard.h"
#include "platform/platform.h"

#include <QDialog>

class ProgramCore;

// The frame every dialog of the program shares: title exactly the caption, a close box and no
// minimise or maximise button, fixed size, centred on the main window, and the windows'
// background colour applied as soon as it is created.
class AppDialog : public QDialog {
    Q_OBJECT
public:
    // The form sets the dialog's name, caption and size: call fixFormSize() after setupUi.
    AppDialog(ProgramCore& core, QWidget* mainWindow);

    // Applies the background colour; throws AppError when its text is not an integer.
    void applyBackgroundColor();
    void setBackgroundColor(const QColor& color);
    // Shows the dialog centred on the main window.
    void centreOnMainWindow();

protected:
    void changeEvent(QEvent* event) override;
    // Keeps the size the form gave the dialog.
    void fixFormSize() { setFixedSize(size()); }

    const Platform& platform_;
    AppState& state_;
    CommandGuard guard_;
};
