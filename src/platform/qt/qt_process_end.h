#pragma once

#include "platform/process_end.h"

#include <functional>
#include <utility>

class QtProcessEnd final : public ProcessEnd {
public:
    // What must still happen when the process ends at once, as no destructor runs then
    // (removing the lock file, say).
    void setLastStep(std::function<void()> lastStep) { lastStep_ = std::move(lastStep); }
    [[noreturn]] void endProcess(int exitCode) override;

private:
    std::function<void()> lastStep_;
};
