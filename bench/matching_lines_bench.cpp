// What showing the matching lines adds to a content search once the cards' text is in memory:
// over the table and note of 10,000 typical cards (the search benchmark's cards, about 2 KB
// each), counting the matching lines as the search does, against counting them and taking each
// line with its match as the result list shows it. "praha" stands on about five lines a card.
//
//   matching_lines_bench [--cards=N] [benchmark options]      N defaults to 10000

#include "bench_options.h"
#include "card_folder.h"
#include "fastest_reporter.h"

#include "search/search_text.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct CardMembers {
    QByteArray table;
    QByteArray note;
};

std::vector<CardMembers>* cards = nullptr;
const QString Searched = QStringLiteral("praha");

void BM_CountLines(benchmark::State& state) {
    const SearchText wanted(Searched, Qt::CaseInsensitive);
    long long lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const CardMembers& card : *cards)
            lines += wanted.countMemberLines(card.note) + wanted.countMemberLines(card.table);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_CountAndTakeLines(benchmark::State& state) {
    const SearchText wanted(Searched, Qt::CaseInsensitive);
    long long lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const CardMembers& card : *cards) {
            FoundLines found;
            wanted.findMemberLines(card.note, 100000, found);
            wanted.findMemberLines(card.table, 100000, found);
            lines += found.size();
        }
    }
    state.counters["lines"] = static_cast<double>(lines);
}

} // namespace

int main(int argc, char** argv) {
    int count = 10000;
    if (const std::optional<std::string> cards = takeBenchOption(argc, argv, "--cards="))
        count = positiveCount(*cards);
    std::vector<CardMembers> made;
    for (int i = 0; i < count; ++i)
        made.push_back({card_folder::cardTable(i), card_folder::cardNote(i)});
    cards = &made;

    benchmark::RegisterBenchmark("BM_CountLines", BM_CountLines)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("BM_CountAndTakeLines", BM_CountAndTakeLines)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3);
    benchmark::Initialize(&argc, argv);
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nOver the text of %d cards (fastest run, processor time):\n", count);
    std::printf("  counting the matching lines: %.3f ms\n", reporter.cpu["BM_CountLines"]);
    std::printf("  counting and taking them:    %.3f ms\n", reporter.cpu["BM_CountAndTakeLines"]);
    if (const auto r =
            FastestReporter::ratio(reporter.cpu, "BM_CountAndTakeLines", "BM_CountLines"))
        std::printf("  ratio: %.2f\n", *r);
    return 0;
}
