#pragma once

#include <QString>

// The folder of the running executable with a trailing "/" (from /proc/self/exe, so neither the
// current directory nor the command line can move it); empty when it cannot be found, never
// the current directory or "/".
QString runningProgramFolder();
