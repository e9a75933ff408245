// Opening and saving a typical card (a 3 KB table, a 2 KB note, a 230 KB bitmap) through the
// card operations against the engine called bare on the same members, in the same run and the
// same library state as the program (the engine library loaded throughout): the bare open and
// extract into the work folder, and the bare write at level 2 into a new file that is put on
// the disk and renamed over the card, as a save does. Prints both ratios (goal: at most 1.2
// each), in processor time and in wall time (the write puts the archive on the disk, which
// processor time leaves out).

#include "bare_engine.h"
#include "fastest_reporter.h"
#include "interleaved.h"
#include "typical_card.h"

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "cards/app_state.h"
#include "cards/card_editor.h"
#include "cards/card_workspace.h"
#include "platform/ansi_text_file.h"
#include "platform/process_end.h"
#include "platform/prompts.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const QString cardName = QStringLiteral("Typická");

class NoPrompts final : public Prompts {
public:
    void showMessage(const QString&) override { std::abort(); }
    bool askQuestion(const QString&) override { std::abort(); }
    int askChoice(const QString&, const QStringList&, int, int) override { std::abort(); }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFile(OpenFileDialog&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseSaveFile(const QString&, const QString&,
                                          const FileFilter&) override {
        return std::nullopt;
    }

protected:
    void showErrorBox(const QString&) override { std::abort(); }
};

class NoProcessEnd final : public ProcessEnd {
public:
    void endProcess(int) override {}
};

// Holds the table and the note as a window would; showing the picture is the window's own work
// and not part of the card operations, so it is left out here as in the baseline.
class BenchEditor final : public CardEditor {
public:
    explicit BenchEditor(AppState& state) : state_(state) {}
    QList<TableLine> tableLines() const override { return lines; }
    void setTableLines(const QList<TableLine>& newLines) override { lines = newLines; }
    QString noteText() const override { return note; }
    void setNoteText(const QString& text) override { note = text; }
    void showPictureFile(const QString&) override {}
    void showPlaceholderPicture() override {}
    void setCaption(const QString&) override {}
    void applyCardUiState() override {}
    QList<int> columnWidths() const override { return {167, 400}; }
    QString selectedCardPath() const override {
        return state_.cardFolder + cardName + QStringLiteral(".krt");
    }
    bool selectCardEntry(const QString&) override { return true; }
    void rereadCardList() override {}

    QList<TableLine> lines;
    QString note;

private:
    AppState& state_;
};

struct Setup {
    fs::path root;
    AppState state;
    NoPrompts prompts;
    NoProcessEnd processEnd;
    std::unique_ptr<BenchEditor> editor;
    std::unique_ptr<CardWorkspace> workspace;
    std::unique_ptr<ArchiveEngine> archiveEngine;
    // The engine library, loaded for the whole run as the program keeps it.
    std::unique_ptr<bare::BareEngine> engine;
    std::string cardPath;
    std::string bareCardPath;
    std::string workFolder;
    bare::BareMembers members; // work file, entry name
};

Setup* setup = nullptr;

// 60 lines of about 50 bytes with Czech letters.
QByteArray typicalTable() {
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Předmět číslo %1=Hodnota řádku %1, žluťoučký kůň\r\n").arg(i, 2);
    return encodeAnsi(text);
}

QByteArray typicalNote() {
    QString text;
    for (int i = 0; text.size() < 2048; ++i)
        text += QStringLiteral("Poznámka k tomuto záznamu %1, řádek textu.\r\n").arg(i, 2);
    return encodeAnsi(text.left(2048));
}

void BM_BareArchiveOpen(benchmark::State& state) {
    for (auto _ : state) {
        // Into an empty folder, as the open unpacks: replacing files costs more than creating.
        state.PauseTiming();
        for (const auto& member : setup->members)
            fs::remove(member.first);
        state.ResumeTiming();
        bare::extractBare(*setup->engine, setup->cardPath, setup->workFolder);
    }
}

void BM_CardOpen(benchmark::State& state) {
    for (auto _ : state)
        setup->workspace->openSelectedCard();
    if (setup->editor->lines.size() != 60)
        state.SkipWithError("the card did not open");
}

void BM_BareArchiveSave(benchmark::State& state) {
    const std::string temporary = setup->bareCardPath + ".new";
    for (auto _ : state) {
        bare::writeBare(*setup->engine, setup->members,
                        open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666),
                        true);
        if (rename(temporary.c_str(), setup->bareCardPath.c_str()) != 0)
            std::abort();
    }
}

void BM_CardSave(benchmark::State& state) {
    for (auto _ : state)
        setup->workspace->saveCard();
}

BENCHMARK(BM_BareArchiveOpen)->Unit(benchmark::kMicrosecond)->Repetitions(3)->MinTime(0.5);
BENCHMARK(BM_CardOpen)->Unit(benchmark::kMicrosecond)->Repetitions(3)->MinTime(0.5);
BENCHMARK(BM_BareArchiveSave)->Unit(benchmark::kMicrosecond)->Repetitions(3)->MinTime(0.5);
BENCHMARK(BM_CardSave)->Unit(benchmark::kMicrosecond)->Repetitions(3)->MinTime(0.5);

void printRatio(const FastestReporter& reporter, const char* what, const std::string& card,
                const std::string& bare) {
    for (const auto& [times, kind] :
         {std::pair{&reporter.cpu, "processor time"}, std::pair{&reporter.wall, "wall time"}})
        if (const auto ratio = FastestReporter::ratio(*times, card, bare))
            std::printf("%s / bare archive work, %s: %.3f (goal: at most 1.2)\n", what, kind,
                        *ratio);
}

} // namespace

int main(int argc, char** argv) {
    char folderPattern[] = "/tmp/kartoteka-card-bench-XXXXXX";
    if (!mkdtemp(folderPattern)) {
        std::perror("cannot create a temporary folder");
        return 1;
    }
    Setup s;
    setup = &s;
    s.root = folderPattern;
    fs::create_directories(s.root / "FILES");
    fs::create_directories(s.root / "TEMP");
    const QString programFolder = QString::fromStdString(s.root.string() + "/");
    s.state.cardFolder = programFolder + QStringLiteral("FILES/");
    s.state.workFolder = programFolder + QStringLiteral("TEMP/");
    s.archiveEngine = std::make_unique<ArchiveEngine>(
        ArchiveLibrarySearch::forProgramFolder(programFolder.toStdString()));
    s.engine = std::make_unique<bare::BareEngine>();
    s.editor = std::make_unique<BenchEditor>(s.state);
    s.workspace =
        std::make_unique<CardWorkspace>(s.state, s.prompts, s.processEnd, *s.editor, programFolder);
    s.cardPath = QString(s.state.cardFolder + cardName + QStringLiteral(".krt")).toStdString();
    s.bareCardPath = QString(s.state.cardFolder + QStringLiteral("Holá.krt")).toStdString();
    s.workFolder = s.state.workFolder.toStdString();

    // The card, written once from its members as a save writes it.
    const QByteArray table = typicalTable();
    const QByteArray note = typicalNote();
    const QByteArray picture = typicalPicture();
    const std::pair<QString, const QByteArray*> members[] = {{QStringLiteral(".tbl"), &table},
                                                             {QStringLiteral(".txt"), &note},
                                                             {QStringLiteral("1.bmp"), &picture}};
    for (const auto& [suffix, contents] : members) {
        const QString file = s.state.workFolder + cardName + suffix;
        writeWholeFile(file, *contents);
        s.members.emplace_back(file.toStdString(), QString(cardName + suffix).toStdWString());
    }
    {
        ArchiveWriter writer(*s.archiveEngine);
        for (const auto& [file, entry] : s.members)
            writer.addFileEntry(file, entry);
        writer.setPackLevel(2);
        writer.writeArchiveFile(s.cardPath);
        writer.writeArchiveFile(s.bareCardPath);
    }
    s.workspace->openSelectedCard();
    std::printf("card: table %lld B, note %lld B, picture %lld B, card file %lld B\n",
                static_cast<long long>(table.size()), static_cast<long long>(note.size()),
                static_cast<long long>(picture.size()),
                static_cast<long long>(fs::file_size(s.cardPath)));

    initializeInterleaved(argc, argv);
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printRatio(reporter, "open", "BM_CardOpen", "BM_BareArchiveOpen");
    printRatio(reporter, "save", "BM_CardSave", "BM_BareArchiveSave");

    s.workspace.reset();
    std::error_code ignored;
    fs::remove_all(s.root, ignored);
    return 0;
}
