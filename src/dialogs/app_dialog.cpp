#include "dialogs/app_dialog.h"

#include "core/program_core.h"

#include "platform/qt/fixed_dialog.h"
#include "settings/color_value.h"

#include <QEvent>

AppDialog::AppDialog(ProgramCore& core, QWidget* mainWindow)
    : QDialog(mainWindow), platform_(core.platform()), state_(core.state()),
      guard_(platform_.prompts) {
    makeFixedDialog(*this);
    setAutoFillBackground(true);
    // A bad colour text is reported here, by every dialog created after the main window.
    guard_.run([this]() { applyBackgroundColor(); });
}

void AppDialog::applyBackgroundColor() {
    setBackgroundColor(colorFromText(state_.backgroundColor));
}

void AppDialog::setBackgroundColor(const QColor& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void AppDialog::centreOnMainWindow() {
    if (QWidget* owner = parentWidget()) {
        // move() places the window frame, which a dialog not yet shown does not know: take it
        // to be as thick as the main window's, so that the two client areas share one centre.
        const QPoint frame = owner->geometry().topLeft() - owner->pos();
        move(owner->geometry().center() - QPoint(width() / 2, height() / 2) - frame);
    }
}

void AppDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Some window managers give every dialog a minimise button whatever it asks for. A hidden
    // modal dialog would leave the main window blocked with nothing on screen to answer, so a
    // dialog comes straight back.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QMetaObject::invokeMethod(
            this, [this]() { setWindowState(windowState() & ~Qt::WindowMinimized); },
            Qt::QueuedConnection);
}
