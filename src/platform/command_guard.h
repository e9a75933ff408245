#pragma once

#include <functional>

class Prompts;

// Runs one command and shows any error it raises in the error box; the rest of the command is
// skipped and what it changed so far stays changed. No exception ever leaves run(), so Qt never
// sees one leave a slot.
class CommandGuard {
public:
    explicit CommandGuard(Prompts& prompts) : prompts_(prompts) {}
    // True when the command ended without an error.
    bool run(const std::function<void()>& command) const noexcept;

private:
    Prompts& prompts_;
};
