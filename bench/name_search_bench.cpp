// The name search over a card list of many names (no card files needed): finding the names that
// hold a text, letter case ignored, with where in each it stands; and the same listed in the
// search dialog's result list (its model and view, drawn once), against Qt's own case-insensitive
// contains over the same names. A rare text and one that every name holds ("krt").
//
//   name_search_bench [--cards=N] [benchmark options]      N defaults to 100000

#include "fastest_reporter.h"

#include "dialogs/search_result_delegate.h"
#include "dialogs/search_results.h"
#include "search/card_names.h"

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
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--cards=", 0) == 0)
            cards = std::max(1, std::atoi(argument.c_str() + 8));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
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
              std::pair<const char*, Run>{"BM_QtContains", BM_QtContains}})
            benchmark::RegisterBenchmark((name + suffix).c_str(), run, text)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(3);
    }

    benchmark::Initialize(&argc, argv);
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& wall = reporter.wall;
    const auto ms = [&wall](const std::string& name) {
        return wall.count(name) ? wall.at(name) : 0.0;
    };
    std::printf("\nName search over %d names (fastest run, wall time; goal: under 20 ms):\n",
                cards);
    for (const char* which : {"rare", "every"}) {
        const std::string suffix = std::string("/") + which;
        std::printf("  %s text: found %.3f ms, listed and drawn %.3f ms, Qt's contains %.3f ms\n",
                    which, ms("BM_NameMatches" + suffix), ms("BM_NameSearchListed" + suffix),
                    ms("BM_QtContains" + suffix));
    }
    return 0;
}
