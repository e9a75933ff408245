#pragma once

#include <string>

// Writes count small cards, Karta0000.krt on, into folderWithSlash with another Zip tool
// (Python's zipfile, quicker than the engine for thousands): each holds a table of twenty lines
// "Mesto=Praha" and a note of twenty lines "Poznamka", with no picture. A search over all of
// them takes a while on any machine. False when they could not be written.
bool writeManySmallCards(const std::string& folderWithSlash, int count);
