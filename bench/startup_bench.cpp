// Starting the program over a folder of many cards against starting it over an empty folder, in
// the same run. A start is a new process (this benchmark started again with --start-program)
// that does what main() does: the application, the main window and the dialogs, shown and
// painted once (offscreen); it ends as soon as the window is painted. Also, inside this process,
// making the windows alone, re-reading the card list, which every new, delete and rename does,
// and following a card that another program added or removed. A start finds the list an earlier
// start kept of the unchanged folder. Measured too: a start after another program changed the
// folder, which shows the list kept before while it reads the folder again, and the first start
// with no list kept at all, which reads the folder before the window shows. Prints the ratios (goal
// for the start-up: at most 1.2 at 10,000 cards, 1.5 at 100,000).
//
//   startup_bench [--cards=N] [--folder=PATH] [benchmark options]
// Start-up only lists the cards and reads none, so the N cards (10,000 unless given) are hard
// links of one small card under names like the generated folders' ones, made in a temporary
// folder in seconds and at no cost of disk. --folder names a folder of cards to start over
// instead, as it is; it is only read.

#include "card_folder.h"
#include "fastest_reporter.h"
#include "interleaved.h"

#include "app/application_setup.h"
#include "app/card_list.h"
#include "app/main_window.h"
#include "cards/card_files_read_ahead.h"
#include "cards/card_workspace.h"
#include "cards/saved_card_list.h"
#include "core/program_core.h"
#include "platform/qt/qt_printers.h"
#include "platform/qt/qt_process_end.h"
#include "platform/qt/qt_prompts.h"
#include "platform/qt/qt_shell.h"

#include <QApplication>
#include <QTranslator>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProgramFolders {
    fs::path emptyFolder;
    fs::path cardsFolder;
};

ProgramFolders* folders = nullptr;

// The program as main() makes it, over a program folder of the benchmark's.
struct Program {
    // readAhead: the card folder's list read ahead as main() reads it, or none.
    Program(const fs::path& programFolder, CardFilesReadAhead* readAhead)
        : platform{prompts, shell, processEnd, printers,
                   QString::fromStdString(programFolder.string() + "/")},
          core(platform), mainWindow(core, readAhead) {
        mainWindow.show();
        QApplication::processEvents();
    }

    QtPrompts prompts;
    QtShell shell;
    QtProcessEnd processEnd;
    QtPrinters printers;
    Platform platform;
    ProgramCore core;
    MainWindow mainWindow;
};

// The start of the program in a process of its own, as main() starts it.
[[noreturn]] void startProgram(int argc, char** argv, const fs::path& programFolder) {
    const QString folder = QString::fromStdString(programFolder.string() + "/");
    CardFilesReadAhead readAhead(folder + QStringLiteral("FILES/"),
                                 SavedCardList::filePathIn(folder));
    QApplication application(argc, argv);
    QTranslator qtTexts;
    setUpApplication(qtTexts);
    Program program(programFolder, &readAhead);
    std::fflush(stdout);
    _exit(program.mainWindow.findChild<CardList*>(QStringLiteral("cardList"))->count() >= 0 ? 0
                                                                                            : 1);
}

// kept: which list start-up finds kept: "kept", of the unchanged folder; "stale", kept before
// the folder last changed; "" none, so the start reads the folder first.
void BM_StartUp(benchmark::State& state, bool withCards, const char* kept) {
    const std::string folder = (withCards ? folders->cardsFolder : folders->emptyFolder).string();
    const std::string argument = "--start-program=" + folder;
    char* const arguments[] = {const_cast<char*>("startup_bench"),
                               const_cast<char*>(argument.c_str()), nullptr};
    const fs::path keptFile =
        SavedCardList::filePathIn(QString::fromStdString(folder + "/")).toStdString();
    for (auto _ : state) {
        // The starts of the other kind, in turn with these, take the list away or put it back.
        state.PauseTiming();
        if (*kept != '\0' && withCards)
            fs::copy_file(keptFile.string() + "." + kept, keptFile,
                          fs::copy_options::overwrite_existing);
        else
            fs::remove(keptFile);
        state.ResumeTiming();
        pid_t child = 0;
        if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environ) != 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not start");
            return;
        }
    }
}

void BM_MainWindow(benchmark::State& state, bool withCards) {
    const fs::path& programFolder = withCards ? folders->cardsFolder : folders->emptyFolder;
    int listed = 0;
    for (auto _ : state) {
        auto program = std::make_unique<Program>(programFolder, nullptr);
        listed = program->mainWindow.findChild<CardList*>(QStringLiteral("cardList"))->count();
        state.PauseTiming();
        program.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["cards"] = listed;
}

void BM_RereadCardList(benchmark::State& state, bool withCards) {
    Program program(withCards ? folders->cardsFolder : folders->emptyFolder, nullptr);
    for (auto _ : state) {
        program.mainWindow.findChild<CardList*>(QStringLiteral("cardList"))->reread();
        QApplication::processEvents();
    }
    state.counters["cards"] =
        program.mainWindow.findChild<CardList*>(QStringLiteral("cardList"))->count();
}

// count hard links of empty cards (Zip archives with no entries, as a new card is) in folder,
// named as the generated folders name their cards. A file takes at most 65,000 links on ext4, so
// each original card serves 50,000 names.
bool linkCards(const fs::path& folder, int count) {
    // The end of a Zip archive's central directory, all counts zero.
    static const char emptyZip[22] = {'P', 'K', 5, 6};
    constexpr int LinksPerCard = 50000;
    std::error_code error;
    fs::create_directories(folder, error);
    fs::path original;
    for (int i = 0; i < count && !error; ++i) {
        if (i % LinksPerCard == 0) {
            original = folder.parent_path() / ("card-" + std::to_string(i) + ".krt");
            std::ofstream(original, std::ios::binary).write(emptyZip, sizeof emptyZip);
        }
        fs::create_hard_link(
            original,
            folder / QString(card_folder::cardName(i) + QStringLiteral(".krt")).toStdString(),
            error);
    }
    if (error)
        std::fprintf(stderr, "cannot make the cards in %s: %s\n", folder.c_str(),
                     error.message().c_str());
    return !error;
}

// What the list does when another program adds or removes a card in the folder: the folder is
// read again and only the new name is placed (the wait for the folder to go quiet is left out).
void BM_FollowFolder(benchmark::State& state, bool withCards) {
    const fs::path& programFolder = withCards ? folders->cardsFolder : folders->emptyFolder;
    Program program(programFolder, nullptr);
    auto* list = program.mainWindow.findChild<CardList*>(QStringLiteral("cardList"));
    const fs::path added = programFolder / "FILES" / "Nová karta.krt";
    bool present = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (present)
            fs::remove(added);
        else
            std::ofstream(added).put('x');
        present = !present;
        state.ResumeTiming();
        list->followFolder();
        QApplication::processEvents();
    }
    if (present)
        fs::remove(added);
    state.counters["cards"] = list->count();
}

} // namespace

int main(int argc, char** argv) {
    int cards = 10000;
    std::string cardFolder;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--start-program=", 0) == 0)
            startProgram(argc, argv, argument.substr(16));
        if (argument.rfind("--cards=", 0) == 0)
            cards = std::max(1, std::atoi(argument.c_str() + 8));
        else if (argument.rfind("--folder=", 0) == 0)
            cardFolder = argument.substr(9);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // Two program folders: one whose FILES is empty, one whose FILES is the card folder.
    char pattern[] = "/tmp/kartoteka-startup-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("cannot create a temporary folder");
        return 1;
    }
    const fs::path root = pattern;
    ProgramFolders made{root / "empty", root / "cards"};
    folders = &made;
    fs::create_directories(made.emptyFolder / "FILES");
    fs::create_directories(made.cardsFolder);
    if (!cardFolder.empty()) {
        fs::create_directory_symlink(fs::absolute(cardFolder), made.cardsFolder / "FILES");
    } else {
        std::printf("linking %d cards ...\n", cards);
        std::fflush(stdout);
        if (!linkCards(made.cardsFolder / "FILES", cards)) {
            std::error_code ignored;
            fs::remove_all(root, ignored);
            return 1;
        }
    }
    // The list a start keeps of the folder, as the starts that find one find it: first one that
    // a change of the folder then leaves stale, then one of the folder as it stays.
    const QString programFolder = QString::fromStdString(made.cardsFolder.string() + "/");
    const QString keptList = SavedCardList::filePathIn(programFolder);
    for (const char* which : {"stale", "kept"}) {
        // Start-up keeps no list of a folder changed moments before it was read.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        fs::remove(keptList.toStdString());
        {
            CardFilesReadAhead readAhead(programFolder + QStringLiteral("FILES/"), keptList);
            readAhead.wait();
        }
        if (!fs::exists(keptList.toStdString())) {
            std::fprintf(stderr, "start-up kept no list of the card folder\n");
            return 1;
        }
        fs::copy_file(keptList.toStdString(), keptList.toStdString() + "." + which);
        // A file that comes and goes changes the folder, not its cards.
        const fs::path passing = made.cardsFolder / "FILES" / "passing.txt";
        std::ofstream(passing).put('x');
        fs::remove(passing);
    }

    for (const bool withCards : {false, true}) {
        const std::string which = withCards ? "cards" : "empty";
        // Many short repetitions: a start takes tens of milliseconds and the machine's other work
        // moves single ones by a fifth; the fastest of many is the start itself.
        benchmark::RegisterBenchmark(("BM_StartUp/" + which).c_str(), BM_StartUp, withCards, "kept")
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3)
            ->Repetitions(30);
        if (withCards)
            for (const auto& [name, list] : {std::pair{"BM_StartUp/cards-stale", "stale"},
                                             std::pair{"BM_StartUp/cards-changed", ""}})
                benchmark::RegisterBenchmark(name, BM_StartUp, true, list)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(3)
                    ->Repetitions(30);
        benchmark::RegisterBenchmark(("BM_MainWindow/" + which).c_str(), BM_MainWindow, withCards)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5);
        benchmark::RegisterBenchmark(("BM_RereadCardList/" + which).c_str(), BM_RereadCardList,
                                     withCards)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5);
        benchmark::RegisterBenchmark(("BM_FollowFolder/" + which).c_str(), BM_FollowFolder,
                                     withCards)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5);
    }
    initializeInterleaved(argc, argv);
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nWith %d cards against an empty card folder (fastest run):\n", cards);
    for (const auto& [name, text] :
         {std::pair{"BM_StartUp/cards", "start-up of the program (goal: at most 1.2 at 10,000 "
                                        "cards, 1.5 at 100,000)"},
          std::pair{"BM_StartUp/cards-stale", "a start after the folder changed (the list kept "
                                              "before shown while the folder is read again)"},
          std::pair{"BM_StartUp/cards-changed",
                    "a start with no list kept (the folder read and sorted first)"}})
        if (const auto r = FastestReporter::ratio(reporter.wall, name, "BM_StartUp/empty"))
            std::printf("  %s, wall time: %.1f ms against %.1f ms, ratio %.3f\n", text,
                        reporter.wall.at(name), reporter.wall.at("BM_StartUp/empty"), *r);
    for (const auto& [times, kind] :
         {std::pair{&reporter.wall, "wall time"}, std::pair{&reporter.cpu, "processor time"}}) {
        if (const auto r =
                FastestReporter::ratio(*times, "BM_MainWindow/cards", "BM_MainWindow/empty"))
            std::printf("  making and showing the windows alone, %s: %.1f ms against %.1f ms, "
                        "ratio %.3f\n",
                        kind, times->at("BM_MainWindow/cards"), times->at("BM_MainWindow/empty"),
                        *r);
        if (times->count("BM_RereadCardList/cards") && times->count("BM_StartUp/empty"))
            std::printf("  re-reading the list (new, delete, rename), %s: %.2f ms with the cards, "
                        "%.2f ms empty\n",
                        kind, times->at("BM_RereadCardList/cards"),
                        times->at("BM_RereadCardList/empty"));
        if (times->count("BM_FollowFolder/cards") && times->count("BM_FollowFolder/empty"))
            std::printf("  following a card added or removed by another program, %s: %.2f ms "
                        "with the cards, %.2f ms empty\n",
                        kind, times->at("BM_FollowFolder/cards"),
                        times->at("BM_FollowFolder/empty"));
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
