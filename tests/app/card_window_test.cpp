#include "../cards/foreign_card_files.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QImage>
#include <QListWidgetItem>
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

const std::string picture64x48 = bitmap(64, 48, 5);
// Windows-1250: "Předmět=Žluťoučký kůň", "Krátká" CR LF "poznámka".
const std::string czechTable = "P\xF8"
                               "edm\xEC"
                               "t=\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n";
const std::string czechNote = "Kr\xE1tk\xE1\r\npozn\xE1mka";
const Entries book{
    {"Kniha.tbl", czechTable}, {"Kniha.txt", czechNote}, {"Kniha1.bmp", picture64x48}};

// The real main window over cards written by another Zip tool.
class CardWindowTest : public MainWindowTest {
protected:
    fs::path card(const std::string& fileName) const {
        return fs::path(programPath("FILES")) / fileName;
    }
    fs::path work(const std::string& fileName) const {
        return fs::path(programPath("TEMP")) / fileName;
    }
    void writeCard(const std::string& fileName, const Entries& entries) const {
        fs::create_directories(programPath("FILES"));
        writeForeignZip(card(fileName), entries);
    }
    TForm1& showWindow() {
        TForm1& form = createWindow();
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        return form;
    }
    void doubleClick(TForm1& form, const QString& fileName) {
        const QList<QListWidgetItem*> items = form.List->findItems(fileName, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseDClick(form.List->viewport(), Qt::LeftButton, Qt::NoModifier,
                           form.List->visualItemRect(items[0]).center());
    }
    void pressEnterOn(TForm1& form, const QString& fileName) {
        ASSERT_TRUE(form.List->selectName(fileName));
        QTest::keyClick(form.List, Qt::Key_Return);
    }
    bool workFolderIsEmpty() const { return fs::is_empty(programPath("TEMP")); }
};

TEST_F(CardWindowTest, OpeningShowsTheCardInTheEditor) {
    writeCard("Kniha.krt", book);
    writeCard("Prázdná.krt", {});
    TForm1& form = showWindow();

    pressEnterOn(form, QStringLiteral("Kniha.krt"));
    EXPECT_EQ(form.ListB->lines(),
              (QList<TableLine>{{QStringLiteral("Předmět"), QStringLiteral("Žluťoučký kůň")}}));
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("Krátká\npoznámka"));
    EXPECT_EQ(shownPicture(form).size(), QSize(64, 48));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka - Kniha"));
    EXPECT_TRUE(form.ListB->isVisible());
    EXPECT_TRUE(form.Memo1->isVisible());
    EXPECT_TRUE(form.Save1->isEnabled());
    EXPECT_TRUE(state.CardOpen);
    EXPECT_EQ(state.Modified, 0);

    doubleClick(form, QStringLiteral("Prázdná.krt"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka - Prázdná"));
    EXPECT_TRUE(form.ListB->lines().isEmpty());
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
    EXPECT_EQ(shownPicture(form), placeholderPicture());
    EXPECT_EQ(state.Modified, 0);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

// A card from Windows names its entries in CP852 ("P\xFD\xA1tel" is "Přítel"); the window runs
// in the locale Qt chose.
TEST_F(CardWindowTest, CardFromWindowsWithACzechNameOpens) {
    writeCard("Přítel.krt", {{"P\xFD\xA1tel.tbl", czechTable},
                             {"P\xFD\xA1tel.txt", czechNote},
                             {"P\xFD\xA1tel1.bmp", picture64x48}});
    TForm1& form = showWindow();
    pressEnterOn(form, QStringLiteral("Přítel.krt"));
    EXPECT_EQ(form.ListB->lineCount(), 1);
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("Krátká\npoznámka"));
    EXPECT_EQ(shownPicture(form).size(), QSize(64, 48));
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

TEST_F(CardWindowTest, ScrollingTheTableMarksTheCardAndLeavingItAsks) {
    std::string lines;
    for (int i = 0; i < 80; ++i)
        lines += "radek" + std::to_string(i) + "=hodnota\r\n";
    writeCard("Dlouha.krt", {{"Dlouha.tbl", lines}});
    writeCard("Jina.krt", {{"Jina.tbl", "a=1\r\n"}});
    TForm1& form = showWindow();
    state.AutoSave = false;
    pressEnterOn(form, QStringLiteral("Dlouha.krt"));
    ASSERT_EQ(state.Modified, 0);
    const std::string saved = readFile(card("Dlouha.krt"));

    form.ListB->verticalScrollBar()->setValue(20);
    EXPECT_EQ(state.Modified, 1);

    scripted.prompts.questionAnswers = {false};
    doubleClick(form, QStringLiteral("Jina.krt"));
    EXPECT_EQ(scripted.prompts.questions,
              QStringList{QStringLiteral("Uložit změny v \"Dlouha\" ?")});
    EXPECT_EQ(readFile(card("Dlouha.krt")), saved);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka - Jina"));
    EXPECT_EQ(state.Modified, 0);
}

TEST_F(CardWindowTest, TypingMarksTheCardAndSaveWritesIt) {
    writeCard("Kniha.krt", book);
    TForm1& form = showWindow();
    pressEnterOn(form, QStringLiteral("Kniha.krt"));

    QTest::keyClicks(form.Memo1, QStringLiteral("Nova "));
    EXPECT_EQ(state.Modified, 1);
    form.Save1->trigger();

    EXPECT_EQ(state.Modified, 0);
    const std::vector<card_files::ZipEntry> entries = readZip(card("Kniha.krt"));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].name, "Kniha.txt");
    EXPECT_EQ(entries[1].data, "Nova " + czechNote);
    EXPECT_EQ(entries[2].data, picture64x48);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

TEST_F(CardWindowTest, RevertAfterChoosingAPictureBringsBackTheSavedOne) {
    writeCard("Kniha.krt", book);
    writeProgramFile("obrazky/novy.bmp", bitmap(100, 80, 9));
    TForm1& form = showWindow();
    pressEnterOn(form, QStringLiteral("Kniha.krt"));

    scripted.prompts.fileAnswers = {QString::fromStdString(programPath("obrazky/novy.bmp"))};
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    ASSERT_EQ(shownPicture(form).size(), QSize(320, 240));
    ASSERT_EQ(state.Modified, 1);

    form.Undo1->trigger();

    EXPECT_EQ(shownPicture(form).size(), QSize(64, 48));
    EXPECT_EQ(readFile(work("Kniha1.bmp")), picture64x48);
    EXPECT_EQ(state.Modified, 0);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

TEST_F(CardWindowTest, FailedOpenLeavesNoCardOpenAndNothingIsWrittenIntoIt) {
    writeCard("Kniha.krt", book);
    writeProgramFile("FILES/Vadna.krt", "Toto není archiv.\r\n");
    TForm1& form = showWindow();
    pressEnterOn(form, QStringLiteral("Kniha.krt"));

    pressEnterOn(form, QStringLiteral("Vadna.krt"));

    EXPECT_EQ(scripted.prompts.errors.size(), 1);
    EXPECT_FALSE(state.CardOpen);
    EXPECT_TRUE(form.ListB->isHidden());
    EXPECT_FALSE(form.Save1->isEnabled());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka"));
    EXPECT_TRUE(workFolderIsEmpty());

    state.Modified = 1;
    form.SpeedButton3Click();
    form.close();
    EXPECT_EQ(readFile(card("Vadna.krt")), "Toto není archiv.\r\n");
    EXPECT_EQ(scripted.processEnd.exitCodes, std::deque<int>{0});
    EXPECT_EQ(scripted.prompts.errors.size(), 1);
}

// Closing the window in any way is the exit command.
struct CloseCase {
    const char* label;
    bool autoSave;
    bool answer;
    bool asked;
    bool saved;
};

class ClosingTheWindow : public CardWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTheWindow, SavesOrAsksThenWritesTheWidthsAndEnds) {
    const CloseCase& c = GetParam();
    writeCard("Kniha.krt", book);
    TForm1& form = showWindow();
    state.AutoSave = c.autoSave;
    pressEnterOn(form, QStringLiteral("Kniha.krt"));
    QTest::keyClicks(form.Memo1, QStringLiteral("X"));
    scripted.prompts.questionAnswers = {c.answer};

    form.close();

    EXPECT_EQ(scripted.prompts.questions,
              c.asked ? QStringList{QStringLiteral("Uložit změny v \"Kniha\" ?")} : QStringList());
    EXPECT_EQ(readZip(card("Kniha.krt")).at(1).data, (c.saved ? "X" : "") + czechNote);
    EXPECT_EQ(readFile(programPath("colw.ini")), "167\r\n400\r\n");
    EXPECT_TRUE(workFolderIsEmpty());
    EXPECT_EQ(scripted.processEnd.exitCodes, std::deque<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosingTheWindow,
                         ::testing::Values(CloseCase{"AutoSave", true, false, false, true},
                                           CloseCase{"AskedYes", false, true, true, true},
                                           CloseCase{"AskedNo", false, false, true, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

} // namespace
