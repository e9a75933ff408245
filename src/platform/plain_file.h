#pragma once

#include <string>

// Not an errno value: a path that was to be read as a file names something else (a named pipe,
// a device, a socket, a folder). File errors give it a Czech reason of its own.
inline constexpr int NotAPlainFile = 0xFFFF;

// Opens path for reading without ever blocking (a named pipe in a card's place must not hang
// the program) and keeps it open only when it is a plain file. Answers the descriptor, or -1
// with error set to the errno value or NotAPlainFile.
int openPlainFileForReading(const std::string& path, int& error);

// The reason NotAPlainFile gives in file errors.
std::string notAPlainFileReason();
