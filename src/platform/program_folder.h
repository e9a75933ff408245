#pragma once

#include <QString>

// The folder of the running executable with a trailing "/" (from /proc/self/exe, so neither the
// current directory nor the command line can move it); empty when it cannot be found, never
// the current directory or "/".
QString runningProgramFolder();

// The file the Debian package installs beside the executable. Its presence alone tells an
// installed program from one run from a folder of its own (a build tree, an unpacked copy).
inline constexpr const char* InstalledMarkerName = "kartoteka-installed";

// Where the program keeps its files (FILES, TEMP, config.ini, colw.ini, last.file, TEMP.lock).
struct ProgramPlaces {
    // The program folder with a trailing "/"; empty when it cannot be had (see problem).
    QString folder;
    // Installed: the folder holding the executable, which is never written; empty otherwise.
    QString installFolder;
    // A Czech sentence saying why there is no program folder; empty when there is one.
    QString problem;
};

// Run from a folder of its own, the program keeps everything beside its executable. Installed
// (the marker beside the executable), it keeps everything in the user's own folder,
// "$XDG_DATA_HOME/kartoteka" (made here when missing), and writes nothing under the
// installation, whoever runs it, root included.
ProgramPlaces findProgramPlaces(const QString& executableFolderWithSlash);
