#pragma once

#include <QString>

// The folder of the running executable with a trailing "/" (from /proc/self/exe, so neither the
// current directory nor the command line can move it).
QString runningProgramFolder();
