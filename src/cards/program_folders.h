#pragma once

#include <QString>

// The two folders the program keeps beside its executable: FILES, the default card folder, and
// TEMP, the work folder it empties at will. Every path that deletes or writes is built from
// them, so a folder that could not be made is left empty here and nothing is built from it.
struct ProgramFolders {
    QString cardFolder; // program folder + "FILES/", or empty when it cannot be used
    QString workFolder; // program folder + "TEMP/", or empty when it cannot be used
    QString problem;    // one message saying which folder failed and why; empty when none did
};

// Makes FILES and TEMP in the program folder when missing and checks that they can be used:
// TEMP must be a real folder (a link may point at anybody's files) that the program can write.
// An empty or relative program folder gives
// no folder at all (the program does not start without its folder; this is the second guard).
ProgramFolders prepareProgramFolders(const QString& programFolderWithSlash);

// Whether the text is an absolute folder path without "." or ".." parts, with or without a
// trailing "/": the only kind of folder the program deletes or writes files in.
bool isAbsoluteFolderPath(const QString& folder);
