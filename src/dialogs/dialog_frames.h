#pragma once

#include "dialogs/app_dialog.h"

// Dialogs whose contents come with their own commands; for now each is its frame with the
// windows' background colour.
class PrintDialog : public AppDialog {
    Q_OBJECT
public:
    PrintDialog(const Platform& platform, AppState& state, QWidget* mainWindow)
        : AppDialog(platform, state, mainWindow, QStringLiteral("printDialog"),
                    QStringLiteral("Tisk"), QSize(447, 311)) {}
};
