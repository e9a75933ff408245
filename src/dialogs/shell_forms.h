/*
 * Declares four dialog classes that only pass AppDialog an object name, a window title and a fixed
 * size, with no contents or behaviour of their own. Each forwards the platform, the shared
 * AppState and the main window unchanged, so they differ only in those three constructor
 * arguments.
 */
#pragma once

#include "dialogs/app_dialog.h"

// Dialogs whose contents come with their own commands; for now each is its frame with the
// windows' background colour.
class TSetForm : public AppDialog {
    Q_OBJECT
public:
    TSetForm(const Platform& platform, AppState& state, QWidget* mainWindow)
        : AppDialog(platform, state, mainWindow, QStringLiteral("SetForm"),
                    QStringLiteral("Nastavení"), QSize(327, 210)) {}
};

class TAboutForm : public AppDialog {
    Q_OBJECT
public:
    TAboutForm(const Platform& platform, AppState& state, QWidget* mainWindow)
        : AppDialog(platform, state, mainWindow, QStringLiteral("AboutForm"),
                    QStringLiteral("O Kartotéce"), QSize(329, 319)) {}
};

class TFindForm : public AppDialog {
    Q_OBJECT
public:
    TFindForm(const Platform& platform, AppState& state, QWidget* mainWindow)
        : AppDialog(platform, state, mainWindow, QStringLiteral("FindForm"),
                    QStringLiteral("Najít soubor"), QSize(270, 223)) {}
};

class TPrintForm : public AppDialog {
    Q_OBJECT
public:
    TPrintForm(const Platform& platform, AppState& state, QWidget* mainWindow)
        : AppDialog(platform, state, mainWindow, QStringLiteral("PrintForm"),
                    QStringLiteral("Tisk"), QSize(447, 311)) {}
};
