#pragma once

#include "dialogs/app_dialog.h"

// Dialogs whose contents come with their own commands; for now each is its frame with the
// windows' background colour.
class SearchDialog : public AppDialog {
    Q_OBJECT
public:
    SearchDialog(const Platform& platform, AppState& state, QWidget* mainWindow)
        : AppDialog(platform, state, mainWindow, QStringLiteral("searchDialog"),
                    QStringLiteral("Najít soubor"), QSize(270, 223)) {}
};
