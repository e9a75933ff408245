#pragma once

#include <benchmark/benchmark.h>

#include <vector>

// Initializes Google Benchmark with the repetitions of all benchmarks run in random interleaved
// order: run one after the other, a baseline and the measured way meet different phases of the
// machine's other work, and their ratio drifts by a tenth from run to run. Flags given on the
// command line come later and win.
inline void initializeInterleaved(int& argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static std::vector<char*> arguments;
    arguments.assign(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleave);
    arguments.push_back(nullptr);
    int count = argc + 1;
    benchmark::Initialize(&count, arguments.data());
    // What Google Benchmark did not take stays for the caller, as with benchmark::Initialize.
    for (int i = 0; i < count; ++i)
        argv[i] = arguments[static_cast<std::size_t>(i)];
    argc = count;
}
