#pragma once

#include "platform/printers.h"
#include "platform/process_end.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QString>

// What the windows need of the operating system, handed to them at construction.
struct Platform {
    Prompts& prompts;
    Shell& shell;
    ProcessEnd& processEnd;
    Printers& printers;
    // The folder the program keeps its files in, with a trailing "/": the executable's own
    // folder, or the user's own folder when the program is installed.
    QString programFolder;
    // Installed: the folder the package put the executable in, with a trailing "/"; empty when
    // the program runs from a folder of its own.
    QString installFolder = {};
};
