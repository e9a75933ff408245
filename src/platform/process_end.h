#pragma once

// Ends the process at once: no further event is handled and no window is asked to close.
class ProcessEnd {
public:
    virtual ~ProcessEnd() = default;
    virtual void endProcess(int exitCode) = 0;
};
