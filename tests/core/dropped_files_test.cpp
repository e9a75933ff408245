/*
 * Tests ProgramCore::takeDroppedFiles for each kind of dropped file. ScriptedPlatform supplies the
 * queued answers and records questions, dialogs and messages, while MemoryEditor holds the note.
 * Each case marks a card named Jan as open by setting state directly, writes the dropped file into
 * a user folder, then compares the note, the questions asked and the file dialogs shown.
 */
#include "core/program_core.h"

#include "memory_editor.h"
#include "scripted_platform.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// Files dropped on the window, taken by the core with a window-less editor: the note, the
// question before replacing it, and the picture dialog opened on a picture.
struct DropCase {
    const char* name;
    const char* fileName;
    QString noteBefore;
    std::optional<bool> answer; // the answer to the question, when one is asked
    QString noteAfter;
    bool pictureDialogShown;
};

// gtest prints a failing case by its name through this.
void PrintTo(const DropCase& c, std::ostream* out) {
    *out << c.name;
}

class DroppedFiles : public ::testing::TestWithParam<DropCase> {
protected:
    DroppedFiles() {
        core.startUp(2, nullptr);
        core.attachEditor(editor);
    }
    ~DroppedFiles() override { core.detachEditor(); }

    // Members are built in declaration order, and each one uses the one before it: program comes
    // from root, scripted from program, core from scripted and editor from core's state.
    // Reordering them breaks construction.
    TempFolder root;
    TempFolder user;
    const QString program = QString::fromStdString(root.withSlash());
    ScriptedPlatform scripted{program};
    ProgramCore core{scripted.platform};
    MemoryEditor editor{core.state()};
};

TEST_P(DroppedFiles, GoIntoTheNoteOrThroughThePictureDialog) {
    const DropCase& c = GetParam();
    AppState& state = core.state();
    state.cardOpen = true;
    state.currentCardName = QStringLiteral("Jan");
    editor.note = c.noteBefore;
    state.modified = false;
    if (c.answer)
        scripted.prompts.questionAnswers.push_back(*c.answer);
    // The file holds the same text as nove, so a replaced note equals the file's contents.
    const QString path = QString::fromStdString(user.write(c.fileName, "nový text").string());

    core.takeDroppedFiles({path});

    EXPECT_EQ(editor.note, c.noteAfter);
    // The question quotes the file name as dropped. With dopis.TXT, this shows that an upper-case
    // extension is still taken as text.
    const QStringList asked =
        c.answer ? QStringList{QStringLiteral("Vyměnit \"") + QString::fromUtf8(c.fileName) +
                               QStringLiteral("\" za dosavadní text?")}
                 : QStringList{};
    EXPECT_EQ(scripted.prompts.questions, asked);
    EXPECT_EQ(scripted.prompts.fileDialogsShown, c.pictureDialogShown ? 1 : 0);
    // The dialog starts in the folder holding the dropped file and has that file selected.
    if (c.pictureDialogShown) {
        // Opened on the dropped file; the dialog cancelled still marks the card.
        ASSERT_TRUE(scripted.prompts.lastFileDialog);
        EXPECT_EQ(scripted.prompts.lastFileDialog->fileName, path);
        EXPECT_EQ(scripted.prompts.lastFileDialog->folder,
                  QString::fromStdString(user.path().string()));
        EXPECT_TRUE(state.modified);
    }
    EXPECT_TRUE(scripted.prompts.messages.isEmpty());
    EXPECT_TRUE(scripted.prompts.errors.isEmpty());
}

const QString nove = QStringLiteral("nový text");
const QString stara = QStringLiteral("stará");

// A .jpg goes to the picture dialog without any question. A .odt changes nothing and asks nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DroppedFiles,
    ::testing::Values(DropCase{"TextIntoAnEmptyNote", "dopis.txt", {}, std::nullopt, nove, false},
                      DropCase{"TextOverANoteAskedYes", "dopis.TXT", stara, true, nove, false},
                      DropCase{"TextOverANoteAskedNo", "dopis.txt", stara, false, stara, false},
                      DropCase{"APicture", "foto.jpg", stara, std::nullopt, stara, true},
                      DropCase{"AnyOtherFile", "dopis.odt", stara, std::nullopt, stara, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// cardOpen keeps its default here, and no box of any kind may appear.
TEST_F(DroppedFiles, NothingIsTakenWhileNoCardIsOpen) {
    editor.note = stara;
    const QString path = QString::fromStdString(user.write("dopis.txt", "x").string());
    core.takeDroppedFiles({path});
    EXPECT_EQ(editor.note, stara);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

} // namespace
