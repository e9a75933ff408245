#pragma once

#include "platform/platform.h"

// The "Pomoc" menu's ways out of the program: the web page and the help in the browser, and
// the updater beside the executable. None of them touches the cards.
class HelpCommands {
public:
    explicit HelpCommands(const Platform& platform) : platform_(platform) {}

    void openWebPage();
    // The help page shipped beside the executable, or where the package put it, when it is
    // there (it works without a network); the online help otherwise.
    void openHelp();
    // Starts qvupdt.exe beside the executable with the program's version, or says where a new
    // version can be found.
    void checkForUpdates();

    QString localHelpPath() const;
    QString updaterPath() const;

private:
    Platform platform_;
};
