// Extracting and writing a typical card (a 3 KB table, a 2 KB note, a 230 KB bitmap) through our
// reader and writer, against the engine called bare with minimal callbacks, in the same run.
// Prints the ratios (goal: our layer adds at most 5 %) and the cost of loading and unloading the
// engine library, which the program pays once, as the one engine object loads it.

#include "bare_engine.h"
#include "interleaved.h"

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/com_ptr.h"
#include "archive/engine_abi.h"
#include "platform/dynamic_library.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace sevenzip;
using namespace bare;
// Our engine, loaded once for the run as the program loads it.
ArchiveEngine& ourEngine() {
    static ArchiveEngine engine(ArchiveLibrarySearch::forProgramFolder("/nonexistent/"));
    return engine;
}

struct Card {
    std::filesystem::path folder;
    std::vector<std::string> names{"karta.tbl", "karta.txt", "karta1.bmp"};
    std::string archive() const { return (folder / "karta.krt").string(); }
    std::string work() const { return (folder / "work").string() + "/"; }
    std::string source(const std::string& name) const { return (folder / "src" / name).string(); }
};

Card& card() {
    static Card made = [] {
        Card result;
        char pattern[] = "/tmp/kartoteka-bench-XXXXXX";
        result.folder = mkdtemp(pattern);
        std::filesystem::create_directories(result.folder / "src");
        std::filesystem::create_directories(result.folder / "work");
        std::string table;
        for (int line = 0; table.size() < 3000; ++line)
            table += "Polozka " + std::to_string(line) + "\thodnota radku " +
                     std::to_string(line * 37) + "\r\n";
        std::string note;
        while (note.size() < 2000)
            note += "Poznamka ke karte, psana rucne a delsi nez jeden radek. ";
        // A 320 x 240 picture with 24 bits per pixel: smooth areas with some grain, as a scaled
        // photograph has.
        std::string bitmap(54 + 320 * 240 * 3, '\0');
        bitmap[0] = 'B';
        bitmap[1] = 'M';
        unsigned seed = 12345;
        for (std::size_t i = 54; i < bitmap.size(); ++i) {
            seed = seed * 1103515245 + 12345;
            const std::size_t pixel = (i - 54) / 3;
            bitmap[i] =
                static_cast<char>((pixel % 320) / 2 + (pixel / 320) / 3 + ((seed >> 16) & 7));
        }
        const std::string contents[] = {table, note, bitmap};
        for (std::size_t i = 0; i < 3; ++i)
            std::ofstream(result.source(result.names[i]), std::ios::binary) << contents[i];
        ArchiveWriter writer(ourEngine());
        for (const std::string& name : result.names)
            writer.addFileEntry(result.source(name), std::wstring(name.begin(), name.end()));
        writer.setPackLevel(2);
        writer.writeArchiveFile(result.archive());
        return result;
    }();
    return made;
}

// ---- the work, done bare and through our layer

void extractBare(BareEngine& engine, const Card& source) {
    bare::extractBare(engine, source.archive(), source.work());
}

// Our reader's way of opening a card: every entry into a file of the work folder.
void extractOurs(const Card& source) {
    ArchiveReader reader(ourEngine());
    reader.openArchiveFile(source.archive());
    std::vector<std::uint32_t> indices;
    for (std::uint32_t index = 0; index < reader.itemCount(); ++index)
        indices.push_back(index);
    std::vector<std::unique_ptr<FileStream>> files;
    reader.extractItems(indices, [&](std::uint32_t index) -> ByteStream* {
        const std::wstring name = reader.itemPath(index);
        int error = 0;
        files.push_back(FileStream::open(source.work() + std::string(name.begin(), name.end()),
                                         FileStream::Mode::Create, error));
        return files.back().get();
    });
}

void writeBare(BareEngine& engine, const Card& source, const std::string& target) {
    BareMembers members;
    for (const std::string& name : source.names)
        members.emplace_back(source.source(name), std::wstring(name.begin(), name.end()));
    bare::writeBare(engine, members,
                    open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666), false);
}

// The card layer's save: a new file beside the card, put on the disk and renamed over it.
void writeOursReplacing(const Card& source, const std::string& target) {
    ArchiveWriter writer(ourEngine());
    for (const std::string& name : source.names)
        writer.addFileEntry(source.source(name), std::wstring(name.begin(), name.end()));
    writer.setPackLevel(2);
    writer.writeArchiveFile(target);
}

// ---- paired measurements
// Each iteration does the bare work and ours, in alternating order, and adds up the processor
// and wall time of each; the ratio of the sums is robust against other work on the machine
// coming and going during the run.

struct PairTotals {
    double bareCpu = 0, oursCpu = 0, bareWall = 0, oursWall = 0;
    std::int64_t rounds = 0;
};
std::map<std::string, PairTotals> pairTotals;

double seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Work> void timed(Work&& work, double& cpu, double& wall) {
    const double cpuStart = seconds(CLOCK_THREAD_CPUTIME_ID);
    const double wallStart = seconds(CLOCK_MONOTONIC);
    work();
    cpu += seconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    wall += seconds(CLOCK_MONOTONIC) - wallStart;
}

template <typename Bare, typename Ours>
void runPaired(benchmark::State& state, const std::string& name, Bare&& bare, Ours&& ours) {
    PairTotals& totals = pairTotals[name];
    bool bareFirst = true;
    for (auto _ : state) {
        if (bareFirst)
            timed(bare, totals.bareCpu, totals.bareWall);
        timed(ours, totals.oursCpu, totals.oursWall);
        if (!bareFirst)
            timed(bare, totals.bareCpu, totals.bareWall);
        bareFirst = !bareFirst;
        ++totals.rounds;
    }
    state.counters["ours/bare cpu"] = totals.oursCpu / totals.bareCpu;
}

void BM_ExtractCard(benchmark::State& state) {
    const Card& source = card();
    BareEngine engine;
    runPaired(
        state, "extract a card", [&] { extractBare(engine, source); },
        [&] { extractOurs(source); });
}

// The bare write against one of our ways of writing, each into its own file beside the card.
void runWritePaired(benchmark::State& state, const std::string& name,
                    void (*ours)(const Card&, const std::string&)) {
    const Card& source = card();
    BareEngine engine;
    const std::string bareTarget = (source.folder / "bare.krt").string();
    const std::string ourTarget = (source.folder / "ours.krt").string();
    runPaired(
        state, name, [&] { writeBare(engine, source, bareTarget); },
        [&] { ours(source, ourTarget); });
}

void BM_WriteCardReplacingTheFile(benchmark::State& state) {
    runWritePaired(state, "save a card (durable replace)", writeOursReplacing);
}

// Loading and unloading the library, which the program does once.
PairTotals loading; // only the "ours" half is used
void BM_LoadAndUnloadTheLibrary(benchmark::State& state) {
    for (auto _ : state) {
        timed(
            [] {
                DynamicLibrary library(EnginePath);
                benchmark::DoNotOptimize(library.symbol("CreateObject"));
            },
            loading.oursCpu, loading.oursWall);
        ++loading.rounds;
    }
}

BENCHMARK(BM_ExtractCard)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_WriteCardReplacingTheFile)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_LoadAndUnloadTheLibrary)->Unit(benchmark::kMicrosecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    initializeInterleaved(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nOur layer against the bare engine, paired in the same iterations "
                "(goal: at most 1.05)\n");
    const auto perRound = [](double total, std::int64_t rounds) {
        return rounds > 0 ? total / static_cast<double>(rounds) * 1e6 : 0.0;
    };
    for (const auto& [name, totals] : pairTotals)
        std::printf("  %-30s processor time %.3f, wall time %.3f  (per card: bare %.0f us, ours "
                    "%.0f us of processor time)\n",
                    name.c_str(), totals.oursCpu / totals.bareCpu,
                    totals.oursWall / totals.bareWall, perRound(totals.bareCpu, totals.rounds),
                    perRound(totals.oursCpu, totals.rounds));
    if (loading.rounds > 0)
        std::printf("Loading and unloading the library, paid once by the program's engine "
                    "object: %.0f us of wall time, %.0f us of processor time\n",
                    perRound(loading.oursWall, loading.rounds),
                    perRound(loading.oursCpu, loading.rounds));
    std::filesystem::remove_all(card().folder);
    return 0;
}
