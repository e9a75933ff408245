/*
 * Drives the real main window with Qt test events over card archives written by a foreign Zip
 * writer into the program's FILES folder. Each test writes its cards, shows the window, and opens
 * a card with Enter or a double-click in the card list. It then checks the table, note, picture,
 * title and actions, and the `state` flags and the `scripted` record of prompts and process ends
 * kept by the fixture. Any dialog answers must be queued in `scripted.prompts` before the action
 * that asks. Two parameterised suites repeat one scenario: one for each way of leaving a card
 * changed elsewhere, one for each autosave and answer combination on close.
 */
#include "../cards/foreign_card_files.h"
#include "app/card_list.h"
#include "app/card_table.h"
#include "app/note_editor.h"
#include "control.h"
#include "dialogs/clickable_label.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using card_files::bitmap;
using card_files::readFile;
using card_files::readZip;
using card_files::writeForeignZip;

using Entries = std::vector<std::pair<std::string, std::string>>;

// Built once and used both as the card's picture entry and as the bytes expected back after a save
// or a revert.
const std::string picture64x48 = bitmap(64, 48, 5);
// Windows-1250: "Předmět=Žluťoučký kůň", "Krátká" CR LF "poznámka".
const std::string czechTable = "P\xF8"
                               "edm\xEC"
                               "t=\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n";
// Stored with CR LF, while the editor is expected to show a single "\n" between the two words.
const std::string czechNote = "Kr\xE1tk\xE1\r\npozn\xE1mka";
// Entry order matters: after a save the tests read entry 1 as the note and entry 2 as the picture.
// Every name repeats the card's base name "Kniha".
const Entries book{
    {"Kniha.tbl", czechTable}, {"Kniha.txt", czechNote}, {"Kniha1.bmp", picture64x48}};

// The real main window over cards written by another Zip tool.
class CardWindowTest : public MainWindowTest {
protected:
    // Cards live in FILES, the folder the card list is expected to show.
    fs::path card(const std::string& fileName) const {
        return fs::path(programPath("FILES")) / fileName;
    }
    // TEMP holds the open card's files, so the revert tests read the picture back from here as
    // Kniha1.bmp.
    fs::path work(const std::string& fileName) const {
        return fs::path(programPath("TEMP")) / fileName;
    }
    // FILES is created first so a card can be written before the window has ever run.
    void writeCard(const std::string& fileName, const Entries& entries) const {
        fs::create_directories(programPath("FILES"));
        writeForeignZip(card(fileName), entries);
    }
    // EXPECT rather than ASSERT because a gtest ASSERT cannot be used in a function that returns a
    // value. Waiting for exposure gives the list real geometry for the mouse helpers.
    MainWindow& showWindow() {
        MainWindow& form = createWindow();
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        return form;
    }
    // The row is looked up by name and clicked at the centre of its visual rect, in viewport
    // coordinates. A failed ASSERT here returns only from this helper, not from the test.
    void doubleClick(MainWindow& form, const QString& fileName) {
        const int row =
            static_cast<int>(control<CardList>(form, "cardList")->names().indexOf(fileName));
        ASSERT_GE(row, 0);
        QTest::mouseDClick(
            control<CardList>(form, "cardList")->viewport(), Qt::LeftButton, Qt::NoModifier,
            control<CardList>(form, "cardList")
                ->visualRect(control<CardList>(form, "cardList")->model()->index(row, 0))
                .center());
    }
    // Selecting first makes Return act on the named card rather than on whatever row had focus.
    void pressEnterOn(MainWindow& form, const QString& fileName) {
        ASSERT_TRUE(control<CardList>(form, "cardList")->selectName(fileName));
        QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_Return);
    }
    // std::filesystem::is_empty throws if TEMP does not exist, so the tests calling this rely on
    // the folder being there.
    bool workFolderIsEmpty() const { return fs::is_empty(programPath("TEMP")); }
};

// Opens a full card by keyboard, then an archive with no entries by mouse. The second open must
// clear all three views, show the placeholder picture, and ask nothing, since the first card was
// left unmodified.
TEST_F(CardWindowTest, OpeningShowsTheCardInTheEditor) {
    writeCard("Kniha.krt", book);
    writeCard("Prázdná.krt", {});
    MainWindow& form = showWindow();

    pressEnterOn(form, QStringLiteral("Kniha.krt"));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(),
              (QList<TableLine>{{QStringLiteral("Předmět"), QStringLiteral("Žluťoučký kůň")}}));
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(),
              QStringLiteral("Krátká\npoznámka"));
    EXPECT_EQ(shownPicture(form), asShownInPictureBox(picture64x48));
    // The title carries the card name without its .krt extension.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka - Kniha"));
    EXPECT_TRUE(control<CardTable>(form, "cardTable")->isVisible());
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->isVisible());
    EXPECT_TRUE(control<QAction>(form, "saveAction")->isEnabled());
    EXPECT_TRUE(state.cardOpen);
    EXPECT_FALSE(state.modified);

    doubleClick(form, QStringLiteral("Prázdná.krt"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka - Prázdná"));
    EXPECT_TRUE(control<CardTable>(form, "cardTable")->lines().isEmpty());
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->toPlainText().isEmpty());
    EXPECT_EQ(shownPicture(form), placeholderPicture());
    EXPECT_FALSE(state.modified);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

// A card from Windows names its entries in CP852 ("P\xFD\xA1tel" is "Přítel"); the window runs
// in the locale Qt chose.
TEST_F(CardWindowTest, CardFromWindowsWithACzechNameOpens) {
    // Only the entry names are in CP852. Their contents are the same bytes as in `book`, so the
    // same expectations as in the first test apply.
    writeCard("Přítel.krt", {{"P\xFD\xA1tel.tbl", czechTable},
                             {"P\xFD\xA1tel.txt", czechNote},
                             {"P\xFD\xA1tel1.bmp", picture64x48}});
    MainWindow& form = showWindow();
    pressEnterOn(form, QStringLiteral("Přítel.krt"));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lineCount(), 1);
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(),
              QStringLiteral("Krátká\npoznámka"));
    EXPECT_EQ(shownPicture(form), asShownInPictureBox(picture64x48));
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

// Eighty lines make the table tall enough to scroll to 20. With autosave off, leaving the scrolled
// card must ask, and answering no must leave its file byte for byte as it was.
TEST_F(CardWindowTest, ScrollingTheTableMarksTheCardAndLeavingItAsks) {
    std::string lines;
    for (int i = 0; i < 80; ++i)
        lines += "radek" + std::to_string(i) + "=hodnota\r\n";
    writeCard("Dlouha.krt", {{"Dlouha.tbl", lines}});
    writeCard("Jina.krt", {{"Jina.tbl", "a=1\r\n"}});
    MainWindow& form = showWindow();
    state.autoSave = false;
    pressEnterOn(form, QStringLiteral("Dlouha.krt"));
    ASSERT_FALSE(state.modified);
    // Taken after opening, so the later comparison proves that the "no" answer wrote nothing.
    const std::string saved = readFile(card("Dlouha.krt"));

    control<CardTable>(form, "cardTable")->verticalScrollBar()->setValue(20);
    EXPECT_TRUE(state.modified);

    // One queued answer for the one expected question; the false answer declines to save.
    scripted.prompts.questionAnswers = {false};
    doubleClick(form, QStringLiteral("Jina.krt"));
    EXPECT_EQ(scripted.prompts.questions,
              QStringList{QStringLiteral("Uložit změny v \"Dlouha\" ?")});
    EXPECT_EQ(readFile(card("Dlouha.krt")), saved);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka - Jina"));
    EXPECT_FALSE(state.modified);

    // A card opens at the top of its table, wherever the last one was scrolled to.
    doubleClick(form, QStringLiteral("Dlouha.krt"));
    // Opening the card again must reset the scroll position and must not count as a modification.
    EXPECT_EQ(control<CardTable>(form, "cardTable")->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(state.modified);
}

// The typed text lands before the existing note, so the cursor starts at the top after opening.
// The saved note must then be "Nova " followed by the original bytes, CR LF included.
TEST_F(CardWindowTest, TypingMarksTheCardAndSaveWritesIt) {
    writeCard("Kniha.krt", book);
    MainWindow& form = showWindow();
    pressEnterOn(form, QStringLiteral("Kniha.krt"));

    QTest::keyClicks(control<NoteEditor>(form, "noteEditor"), QStringLiteral("Nova "));
    EXPECT_TRUE(state.modified);
    control<QAction>(form, "saveAction")->trigger();

    EXPECT_FALSE(state.modified);
    const std::vector<card_files::ZipEntry> entries = readZip(card("Kniha.krt"));
    // ASSERT so that the indexing of entries 1 and 2 below never runs past a short archive.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].name, "Kniha.txt");
    EXPECT_EQ(entries[1].data, "Nova " + czechNote);
    EXPECT_EQ(entries[2].data, picture64x48);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

// Choosing a new picture marks the card modified; revert must restore both the shown picture and
// its work copy from the saved card.
TEST_F(CardWindowTest, RevertAfterChoosingAPictureBringsBackTheSavedOne) {
    writeCard("Kniha.krt", book);
    writeProgramFile("obrazky/novy.bmp", bitmap(100, 80, 9));
    MainWindow& form = showWindow();
    pressEnterOn(form, QStringLiteral("Kniha.krt"));

    // Answers the file dialog that a click on the picture label is expected to open.
    scripted.prompts.fileAnswers = {QString::fromStdString(programPath("obrazky/novy.bmp"))};
    QTest::mouseClick(control<ClickableLabel>(form, "picture"), Qt::LeftButton);
    // The size check confirms the picture box switched to the chosen file before the revert.
    ASSERT_EQ(shownPicture(form).size(), QSize(320, 240));
    ASSERT_TRUE(state.modified);

    control<QAction>(form, "revertAction")->trigger();

    EXPECT_EQ(shownPicture(form), asShownInPictureBox(picture64x48));
    // Revert rewrites the work copy as well, not only the shown image.
    EXPECT_EQ(readFile(work("Kniha1.bmp")), picture64x48);
    EXPECT_FALSE(state.modified);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

// F11 on a card whose file was moved away while it was open: there is nothing to go back to,
// which is said, and the card stays shown, picture included, so a save can store it anew.
TEST_F(CardWindowTest, RevertToAFileThatIsGoneKeepsTheCardShown) {
    // The card file is moved out of FILES after opening, so revert has nothing to read.
    writeCard("Kniha.krt", book);
    MainWindow& form = showWindow();
    pressEnterOn(form, QStringLiteral("Kniha.krt"));
    ASSERT_TRUE(state.cardOpen);
    control<NoteEditor>(form, "noteEditor")->setPlainText(QStringLiteral("rozepsáno"));
    fs::rename(card("Kniha.krt"), programPath("Kniha.krt"));

    control<QAction>(form, "revertAction")->trigger();

    // Exactly one message, naming the full card path.
    EXPECT_EQ(scripted.prompts.messages, QStringList{QStringLiteral("(L) Soubor nenalezen - ") +
                                                     cardPath(QStringLiteral("Kniha"))});
    EXPECT_TRUE(state.cardOpen);
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->isVisible());
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), QStringLiteral("rozepsáno"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka - Kniha"));
    EXPECT_EQ(readFile(work("Kniha1.bmp")), picture64x48);
}

// Ctrl+V in the note with nothing on the clipboard does nothing (Qt's own paste crashed there);
// with text on it, the text goes in.
TEST_F(CardWindowTest, PastingIntoTheNoteTakesTextAndNothingFromAnEmptyClipboard) {
    // Focus and an end cursor make each paste go to the end of the note. Three clipboard states
    // are tried in turn: cleared, empty mime data, and text.
    writeCard("Kniha.krt", book);
    MainWindow& form = showWindow();
    pressEnterOn(form, QStringLiteral("Kniha.krt"));
    control<NoteEditor>(form, "noteEditor")->setFocus();
    control<NoteEditor>(form, "noteEditor")->moveCursor(QTextCursor::End);

    QApplication::clipboard()->clear();
    QTest::keyClick(control<NoteEditor>(form, "noteEditor"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(),
              QStringLiteral("Krátká\npoznámka"));
    // QClipboard takes ownership of the QMimeData passed in, so it is not deleted here.
    QApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(control<NoteEditor>(form, "noteEditor"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(),
              QStringLiteral("Krátká\npoznámka"));

    // The leading space keeps the pasted words apart from "poznámka" in the expected text.
    QApplication::clipboard()->setText(QStringLiteral(" a další"));
    QTest::keyClick(control<NoteEditor>(form, "noteEditor"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(),
              QStringLiteral("Krátká\npoznámka a další"));
}

// Opening a non-archive after a good card must close the good card too, empty TEMP, disable saving
// and reset the title. A forced save and a close afterwards must leave the bad file untouched and
// raise no second error.
TEST_F(CardWindowTest, FailedOpenLeavesNoCardOpenAndNothingIsWrittenIntoIt) {
    writeCard("Kniha.krt", book);
    writeProgramFile("FILES/Vadna.krt", "Toto není archiv.\r\n");
    MainWindow& form = showWindow();
    pressEnterOn(form, QStringLiteral("Kniha.krt"));

    pressEnterOn(form, QStringLiteral("Vadna.krt"));

    EXPECT_EQ(scripted.prompts.errors.size(), 1);
    EXPECT_FALSE(state.cardOpen);
    EXPECT_TRUE(control<CardTable>(form, "cardTable")->isHidden());
    EXPECT_FALSE(control<QAction>(form, "saveAction")->isEnabled());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka"));
    EXPECT_TRUE(workFolderIsEmpty());

    // The modified flag is set by hand to reach a save with no card open, which the disabled
    // action would not allow.
    state.modified = true;
    form.saveCard();
    form.close();
    EXPECT_EQ(readFile(card("Vadna.krt")), "Toto není archiv.\r\n");
    // Exactly one process end, with exit code 0.
    EXPECT_EQ(scripted.processEnd.exitCodes, std::deque<int>{0});
    EXPECT_EQ(scripted.prompts.errors.size(), 1);
}

// Another copy of the program saved the open card meanwhile. Every way of leaving the card asks;
// Zrušit (or Escape) keeps the user on the card with the edits, keeping both versions stores the
// edits as a new card beside it and goes on.
enum class Leave { OpenAnother, F10, CloseBox, ChangeFolder };

// The label names each instance and is printed by PrintTo in gtest output.
struct LeaveCase {
    const char* label;
    Leave leave;
    friend void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.label; }
};

// The fixture adds a single helper that performs the way of leaving chosen by the parameter.
class LeavingACardChangedElsewhere : public CardWindowTest,
                                     public ::testing::WithParamInterface<LeaveCase> {
protected:
    // ChangeFolder opens a folder dialog answered from `folderAnswers`. The other branches leave
    // that queue untouched.
    void leave(MainWindow& form) {
        switch (GetParam().leave) {
        case Leave::OpenAnother:
            pressEnterOn(form, QStringLiteral("Jiná.krt"));
            break;
        case Leave::F10:
            QTest::keyClick(control<NoteEditor>(form, "noteEditor"), Qt::Key_F10);
            break;
        case Leave::CloseBox:
            form.close();
            break;
        case Leave::ChangeFolder:
            control<QAction>(form, "openCardFolderAction")->trigger();
            break;
        }
    }
};

// Autosave is on and the card has an edit when its file is replaced behind the window. The first
// leave, with no choice answer queued, must change nothing. The second leave, answered with choice
// 1, must store the edits as a separate card and then finish the way of leaving.
TEST_P(LeavingACardChangedElsewhere, KeepsTheEditsUnlessTheyAreStored) {
    writeCard("Kniha.krt", book);
    writeCard("Jiná.krt", {{"Jiná.tbl", "a=1\r\n"}});
    fs::create_directories(programPath("Jinde"));
    MainWindow& form = showWindow();
    // With autosave on, an ordinary leave would save silently, so the conflict prompt is the only
    // thing that can stop it.
    state.autoSave = true;
    pressEnterOn(form, QStringLiteral("Kniha.krt"));
    QTest::keyClicks(control<NoteEditor>(form, "noteEditor"), QStringLiteral("X"));
    // Writing to a side file and renaming it over the card replaces the card file in a single
    // step.
    writeForeignZip(card("Kniha.new"), {{"Kniha.tbl", "jejich=1\r\n"}});
    fs::rename(card("Kniha.new"), card("Kniha.krt"));
    const std::string theirs = readFile(card("Kniha.krt"));

    // Escape: nothing is stored, nothing is left.
    leave(form);
    // ASSERT so that choices[0] below is never read from an empty list.
    ASSERT_EQ(scripted.prompts.choices.size(), 1);
    EXPECT_TRUE(scripted.prompts.choices[0].startsWith(
        QStringLiteral("Karta \"Kniha\" byla mezitím změněna jinde.")));
    EXPECT_TRUE(scripted.processEnd.exitCodes.empty());
    EXPECT_TRUE(state.cardOpen);
    EXPECT_TRUE(state.modified);
    EXPECT_EQ(state.currentCardName, QStringLiteral("Kniha"));
    EXPECT_EQ(control<CardList>(form, "cardList")->selectedPath(),
              cardPath(QStringLiteral("Kniha")));
    EXPECT_EQ(state.cardFolder, QString::fromStdString(programPath("FILES/")));
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->toPlainText().startsWith(u'X'));
    EXPECT_EQ(readFile(card("Kniha.krt")), theirs);
    EXPECT_FALSE(fs::exists(card("Kniha (moje změny).krt")));

    // Both versions kept: the edits are a card of their own, and the way out goes on.
    scripted.prompts.choiceAnswers = {1};
    scripted.prompts.folderAnswers = {QString::fromStdString(programPath("Jinde"))};
    leave(form);
    EXPECT_EQ(scripted.prompts.choices.size(), 2);
    EXPECT_EQ(readFile(card("Kniha.krt")), theirs);
    // at() throws on a short archive, which gtest reports as a failure. Entry 1 holds the edited
    // note, with "X" typed before the original.
    EXPECT_EQ(readZip(card("Kniha (moje změny).krt")).at(1).data, "X" + czechNote);
    EXPECT_EQ(readZip(card("Kniha (moje změny).krt")).at(2).data, picture64x48);
    // Each way of leaving has its own end state. Opening another card switches to it, F10 and the
    // close box end the process with code 0, and a folder change leaves no card open in the new
    // folder.
    switch (GetParam().leave) {
    case Leave::OpenAnother:
        EXPECT_EQ(state.currentCardName, QStringLiteral("Jiná"));
        break;
    case Leave::F10:
    case Leave::CloseBox:
        EXPECT_EQ(scripted.processEnd.exitCodes, std::deque<int>{0});
        break;
    case Leave::ChangeFolder:
        EXPECT_FALSE(state.cardOpen);
        EXPECT_EQ(state.cardFolder, QString::fromStdString(programPath("Jinde/")));
        break;
    }
}

// The generator returns the label so each instance is named after its way of leaving.
INSTANTIATE_TEST_SUITE_P(Ways, LeavingACardChangedElsewhere,
                         ::testing::Values(LeaveCase{"OpenAnother", Leave::OpenAnother},
                                           LeaveCase{"F10", Leave::F10},
                                           LeaveCase{"CloseBox", Leave::CloseBox},
                                           LeaveCase{"ChangeFolder", Leave::ChangeFolder}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Closing the window in any way is the exit command.
struct CloseCase {
    // Each row holds the autosave setting, the answer queued for the save question, whether that
    // question must appear, and whether "X" must end up in the saved note.
    const char* label;
    bool autoSave;
    bool answer;
    bool asked;
    bool saved;
    friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.label; }
};

class ClosingTheWindow : public CardWindowTest, public ::testing::WithParamInterface<CloseCase> {};

// An "X" is typed and the window is closed. Whatever happens to the edit, the width file must be
// written, TEMP emptied, and the process ended once with code 0.
TEST_P(ClosingTheWindow, SavesOrAsksThenWritesTheWidthsAndEnds) {
    const CloseCase& c = GetParam();
    writeCard("Kniha.krt", book);
    MainWindow& form = showWindow();
    state.autoSave = c.autoSave;
    pressEnterOn(form, QStringLiteral("Kniha.krt"));
    QTest::keyClicks(control<NoteEditor>(form, "noteEditor"), QStringLiteral("X"));
    scripted.prompts.questionAnswers = {c.answer};

    form.close();

    EXPECT_EQ(scripted.prompts.questions,
              c.asked ? QStringList{QStringLiteral("Uložit změny v \"Kniha\" ?")} : QStringList());
    // The expected note is "X" + note when saved, otherwise the original note alone.
    EXPECT_EQ(readZip(card("Kniha.krt")).at(1).data, (c.saved ? "X" : "") + czechNote);
    EXPECT_EQ(readFile(programPath("colw.ini")), "167\r\n400\r\n");
    EXPECT_TRUE(workFolderIsEmpty());
    EXPECT_EQ(scripted.processEnd.exitCodes, std::deque<int>{0});
}

// In the AutoSave row the queued false answer is never consumed, which shows that autosave does
// not ask.
INSTANTIATE_TEST_SUITE_P(Cases, ClosingTheWindow,
                         ::testing::Values(CloseCase{"AutoSave", true, false, false, true},
                                           CloseCase{"AskedYes", false, true, true, true},
                                           CloseCase{"AskedNo", false, false, true, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

} // namespace
