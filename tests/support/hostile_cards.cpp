/*
 * Runs hostile_cards.py under python3 to write the card, and fails the test on a nonzero exit,
 * printing the script's combined output.
 */
#include "hostile_cards.h"

#include "program_run.h"

#include <gtest/gtest.h>

void writeHostileCard(const std::string& kind, const std::filesystem::path& cardFile,
                      const std::string& cardName) {
    const ProgramRun run = runProgram(
        {"python3", HOSTILE_CARDS_SCRIPT, kind, cardFile.string(), cardName}, ErrorOutput::Merged);
    ASSERT_EQ(run.exitCode, 0) << "hostile_cards.py " << kind << ": " << run.output;
}
