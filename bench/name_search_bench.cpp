// The name search over a card list of many names (no card files needed): finding the names that
// hold a text, letter case ignored, with where in each it stands; and the same listed in the
// search dialog's result list (its model and view, drawn once), against upper-casing every name
// (the way before) and Qt's own case-insensitive contains over the same names. A rare text and one
// that every name holds ("krt").
//
//   name_search_bench [--cards=N] [benchmark options]      N defaults to 100000

#include "bench_options.h"
#include "fastest_reporter.h"

#include "dialogs/search_result_delegate.h"
#include "dialogs/search_results.h"
#include "search/card_names.h"
#include "search/search_text.h"

#include <QApplication>
#include <QListView>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QStringList* names = nullptr;

// Names as people give cards: a few words, Czech letters, numbers, in the list's order.
QStringList makeNames(int count) {
    const QStringList first{QStringLiteral("Recept"),  QStringLiteral("Výlet"),
                            QStringLiteral("Kniha"),   QStringLiteral("Účet"),
                            QStringLiteral("Smlouva"), QStringLiteral("Zápis"),
                            QStringLiteral("Dopis"),   QStringLiteral("Fotka")};
    const QStringList second{QStringLiteral("Dvořák"),  QStringLiteral("Šťastný"),
                             QStringLiteral("Novák"),   QStringLiteral("Černá"),
                             QStringLiteral("Praha"),   QStringLiteral("Brno"),
                             QStringLiteral("Ostrava"), QStringLiteral("Žďár"),
                             QStringLiteral("Plzeň"),   QStringLiteral("Kůň")};
    QStringList made;
    made.reserve(count);
    for (int i = 0; i < count; ++i)
        made << first[i % first.size()] + u' ' + second[(i / 7) % second.size()] + u' ' +
                    QString::number(i) + QStringLiteral(".krt");
    std::sort(made.begin(), made.end());
    return made;
}

void BM_NameMatches(benchmark::State& state, const QString& text) {
    qsizetype found = 0;
    for (auto _ : state)
        found = entryMatches(*names, text).size();
    state.counters["found"] = static_cast<double>(found);
}

// As the dialog does it: the matches found, listed in the result list at once, and the list
// drawn.
void BM_NameSearchListed(benchmark::State& state, const QString& text) {
    QListView view;
    view.setUniformItemSizes(true);
    view.resize(257, 121);
    SearchResults results;
    view.setModel(&results);
    view.setItemDelegate(new SearchResultDelegate(&view));
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        results.clear();
        results.setNameMatches(*names, entryMatches(*names, text));
        view.viewport()->repaint();
    }
    state.counters["found"] = static_cast<double>(results.rowCount());
}

// The way before: every name upper-cased into a new string and searched.
void BM_UpperCaseEveryName(benchmark::State& state, const QString& text) {
    const SearchText wanted(text, Qt::CaseInsensitive);
    qsizetype found = 0;
    for (auto _ : state) {
        QList<int> rows;
        for (qsizetype row = 0; row < names->size(); ++row)
            if (wanted.isIn((*names)[row]))
                rows.append(static_cast<int>(row));
        found = rows.size();
    }
    state.counters["found"] = static_cast<double>(found);
}

void BM_QtContains(benchmark::State& state, const QString& text) {
    qsizetype found = 0;
    for (auto _ : state) {
        QList<int> rows;
        for (qsizetype row = 0; row < names->size(); ++row)
            if ((*names)[row].contains(text, Qt::CaseInsensitive))
                rows.append(static_cast<int>(row));
        found = rows.size();
    }
    state.counters["found"] = static_cast<double>(found);
}

} // namespace

int main(int argc, char** argv) {
    int cards = 100000;
    if (const std::optional<std::string> count = takeBenchOption(argc, argv, "--cards="))
        cards = positiveCount(*count);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList made = makeNames(cards);
    names = &made;

    for (const auto& [which, text] :
         {std::pair{"rare", QStringLiteral("dvoř")}, std::pair{"every", QStringLiteral("KRT")}}) {
        const std::string suffix = std::string("/") + which;
        using Run = void (*)(benchmark::State&, const QString&);
        for (const auto& [name, run] :
             {std::pair<const char*, Run>{"BM_NameMatches", BM_NameMatches},
              std::pair<const char*, Run>{"BM_NameSearchListed", BM_NameSearchListed},
              std::pair<const char*, Run>{"BM_UpperCaseEveryName", BM_UpperCaseEveryName},
              std::pair<const char*, Run>{"BM_QtContains", BM_QtContains}})
            benchmark::RegisterBenchmark((name + suffix).c_str(), run, text)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(3);
    }

    benchmark::Initialize(&argc, argv);
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ms = [&reporter](const std::string& name) {
        const auto wall = reporter.wall.find(name);
        const auto cpu = reporter.cpu.find(name);
        return std::pair{wall == reporter.wall.end() ? 0.0 : wall->second,
                         cpu == reporter.cpu.end() ? 0.0 : cpu->second};
    };
    std::printf("\nName search over %d names (fastest run, wall / processor time in ms; goal: "
                "under 20 ms):\n",
                cards);
    for (const char* which : {"rare", "every"}) {
        const std::string suffix = std::string("/") + which;
        std::printf("  %s text:\n", which);
        for (const auto& [label, name] :
             {std::pair{"found", "BM_NameMatches"},
              std::pair{"found, listed and drawn", "BM_NameSearchListed"},
              std::pair{"upper-casing every name (the way before)", "BM_UpperCaseEveryName"},
              std::pair{"Qt's case-insensitive contains", "BM_QtContains"}}) {
            const auto [wall, cpu] = ms(name + suffix);
            std::printf("    %-42s %7.3f / %7.3f\n", label, wall, cpu);
        }
    }
    return 0;
}
