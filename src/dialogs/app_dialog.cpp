#include "dialogs/app_dialog.h"

#include "settings/color_value.h"

AppDialog::AppDialog(const Platform& platform, AppState& state, QWidget* mainWindow,
                     const QString& objectName, const QString& caption, QSize clientSize)
    : AppDialog(platform, state, mainWindow) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setFixedSize(clientSize);
}

AppDialog::AppDialog(const Platform& platform, AppState& state, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      platform_(platform), state_(state), guard_(platform.prompts) {
    setAutoFillBackground(true);
    // A bad colour text is reported here, by every dialog created after the main window.
    guard_.run([this]() { applyBackgroundColor(); });
}

void AppDialog::applyBackgroundColor() {
    const QColor color = colorFromText(state_.backgroundColor);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void AppDialog::centreOnMainWindow() {
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
}
