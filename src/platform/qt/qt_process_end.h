#pragma once

#include "platform/process_end.h"

class QtProcessEnd final : public ProcessEnd {
public:
    [[noreturn]] void endProcess(int exitCode) override;
};
