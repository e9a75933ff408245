#pragma once

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

// Takes an option of ours ("--cards=N") out of the command line, so that Google Benchmark,
// which refuses options it does not know, never sees it; the value after "=", or nothing when
// the option is not there.
inline std::optional<std::string> takeBenchOption(int& argc, char** argv, std::string_view prefix) {
    std::optional<std::string> value;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, prefix.size()) == prefix)
            value = std::string(argument.substr(prefix.size()));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return value;
}

// A count given on the command line; at least 1.
inline int positiveCount(const std::string& text) {
    return std::max(1, std::atoi(text.c_str()));
}
