/*
 * Measures how far the peak resident size grows past a starting point, both read from
 * /proc/self/status.
 */
#include "peak_memory.h"

#include <fstream>
#include <string>

namespace {

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in bytes.
std::int64_t statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(field.size())) * 1024;
    return 0;
}

} // namespace

PeakMemory::PeakMemory() {
    // Writing 5 resets VmHWM to the current resident size, so the later peak counts only from
    // here.
    std::ofstream("/proc/self/clear_refs") << "5";
    startBytes_ = statusBytes("VmRSS:");
}

std::int64_t PeakMemory::grownBytes() const {
    return statusBytes("VmHWM:") - startBytes_;
}
