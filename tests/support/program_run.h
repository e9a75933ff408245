#pragma once

#include <string>
#include <vector>

// What a program run by a test printed and how it ended.
struct ProgramRun {
    int exitCode = -1; // -1 when it could not be started or did not exit normally
    std::string output;
};

enum class ErrorOutput {
    Separate, // standard error goes to the test's log; output holds standard output only
    Merged,   // standard error is collected into output too, for failure messages
};

// Runs a program with arguments (no shell), found on the PATH, and waits for it.
ProgramRun runProgram(const std::vector<std::string>& arguments,
                      ErrorOutput errors = ErrorOutput::Separate);
