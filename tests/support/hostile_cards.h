#pragma once

#include <filesystem>
#include <string>

// Writes a small card file that unpacks to far more than it holds (hostile_cards.py says which
// kinds there are): NAME.tbl, NAME.txt and, by kind, NAME1.bmp, extra entries or huge members.
// Fails the test when the script fails.
void writeHostileCard(const std::string& kind, const std::filesystem::path& cardFile,
                      const std::string& cardName);
