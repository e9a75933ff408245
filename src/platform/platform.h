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
    // The folder that holds the executable, with a trailing "/".
    QString programFolder;
};
