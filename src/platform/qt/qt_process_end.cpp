#include "platform/qt/qt_process_end.h"

#include <cstdio>
#include <cstdlib>

void QtProcessEnd::endProcess(int exitCode) {
    // Everything worth keeping is on disk by now; end without running any more event handlers.
    if (lastStep_)
        lastStep_();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
