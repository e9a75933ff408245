// Opens and saves cards in a loop until it is killed, as a user pressing F2 over and over would:
// the stress script kills it at random moments and then checks that every card is still a
// whole archive.
//
//   card_save_loop PROGRAM_FOLDER [CARDS]
//
// PROGRAM_FOLDER gets FILES/ and TEMP/; CARDS cards (default 4) are made when missing. Each
// save changes the note and, every other time, the picture, so the archives differ in size.
// One line "saved N" goes to standard output after each save.

#include "foreign_card_files.h"
#include "memory_editor.h"
#include "scripted_platform.h"

#include "cards/app_state.h"
#include "cards/card_folder_listing.h"
#include "cards/card_workspace.h"
#include "cards/program_folders.h"
#include "platform/app_error.h"
#include "platform/prompts.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

class SilentPrompts final : public Prompts {
public:
    void showMessage(const QString& text) override {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    }
    bool askQuestion(const QString&) override { return true; }
    int askChoice(const QString&, const QStringList&, int, int) override { return 0; }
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
    void showErrorBox(const QString& text) override {
        std::fprintf(stderr, "error: %s\n", text.toUtf8().constData());
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER [CARDS]\n", argv[0]);
        return 2;
    }
    QString programFolder = QString::fromLocal8Bit(argv[1]);
    if (!programFolder.endsWith(u'/'))
        programFolder += u'/';
    const int cards = argc > 2 ? std::atoi(argv[2]) : 4;
    // As the program starts: the folders, and the new files of the saves killed before go.
    const ProgramFolders folders = prepareProgramFolders(programFolder);
    if (!folders.problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", folders.problem.toUtf8().constData());
        return 1;
    }
    tidyAndListCardFolder(folders.cardFolder);

    AppState state;
    state.cardFolder = folders.cardFolder;
    state.workFolder = folders.workFolder;
    state.autoSave = true;
    SilentPrompts prompts;
    RecordingProcessEnd processEnd;
    MemoryEditor editor(state);
    CardWorkspace workspace(state, prompts, processEnd, editor, programFolder);
    std::mt19937 random(std::random_device{}());

    try {
        for (long round = 0;; ++round) {
            const QString name = QStringLiteral("Karta") + QString::number(round % cards);
            const QString path = state.cardFolder + name + QStringLiteral(".krt");
            if (!QFile::exists(path)) {
                // A new card as the new-card command makes it, opened and filled below.
                std::unique_ptr<ArchiveWriter>& slot = workspace.archiveWriterSlot();
                slot = std::make_unique<ArchiveWriter>(*workspace.archiveEngine());
                slot->setPackLevel(3);
                slot->writeArchiveFile(path.toStdString());
            }
            editor.selected = name + QStringLiteral(".krt");
            workspace.openSelectedCard();
            if (!state.cardOpen)
                return 1;
            editor.lines.append({QStringLiteral("Uložení"), QString::number(round)});
            editor.note += QStringLiteral("Řádek %1\n").arg(round);
            if (round % 2 == 0) {
                // Noise, which no compressor shrinks: the archive is as large as the picture.
                const std::string noise =
                    card_files::bitmap(160 + static_cast<int>(random() % 160), 240, random(), true);
                QFile picture(workspace.memberPath(QStringLiteral("1.bmp")));
                if (!picture.open(QIODevice::WriteOnly) ||
                    picture.write(noise.data(), static_cast<qint64>(noise.size())) < 0)
                    return 1;
            }
            state.modified = true;
            workspace.saveCard();
            std::printf("saved %ld\n", round);
            std::fflush(stdout);
        }
    } catch (const AppError& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
}
