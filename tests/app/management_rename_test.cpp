/*
 * Tests renaming the open card through an input box whose answers are scripted. RenameTest opens a
 * card with a table, a note and a picture, and addUnsavedLine adds an edit that is not yet saved.
 * Each test queues one answer (a name, or nullopt for Cancel), calls renameCard or triggers the
 * rename action, and then checks the card folder, the card file's entries, the work folder, the
 * state and the prompts shown. Parameterised suites cover renaming onto another card, including
 * one that differs only in letter case, and a card whose file has a capitalised extension. The
 * last two tests put the new name exactly at MaxCardNameBytes and one byte over it.
 */
#include "app/card_list.h"
#include "app/card_table.h"
#include "control.h"
#include "main_window_fixture.h"

#include "cards/card_management.h"
#include "open_card.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

// A picture of a single colour, so reading back one pixel after a save shows whether the picture
// came through.
QImage solid(QColor colour) {
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The card's two table lines; after a rename the saved table must hold these plus the line added
// by addUnsavedLine.
const QList<TableLine> janLines{{QStringLiteral("Jméno"), QStringLiteral("Jan")},
                                {QStringLiteral("Věk"), QStringLiteral("40")}};

} // namespace

// The card Jan (a table, a note and a picture) open in a shown window, with the rename input
// box answered by script.
class RenameTest : public MainWindowTest {
protected:
    MainWindow& openJan() {
        MainWindow& form = createWindow();
        showActive(form);
        // The card is written with all three parts and opened, so the work folder holds its table,
        // note and picture.
        openNewCard(form, state, QStringLiteral("Jan"),
                    {janLines, QStringLiteral("poznámka"), solid(Qt::blue)});
        return form;
    }

    // File names only, in the name order QDir applies by default, so the lists expected below are
    // sorted.
    QStringList cardFiles() const { return QDir(state.cardFolder).entryList(QDir::Files); }

    // An edit not yet saved: a third line typed into the table.
    void addUnsavedLine(MainWindow& form) {
        // Row 2 lies past the two existing lines, so addLine appends a third line, whose first
        // cell is then filled in through the model.
        control<CardTable>(form, "cardTable")->setCurrentGridRow(2);
        form.addLine();
        control<CardTable>(form, "cardTable")
            ->model()
            ->setData(control<CardTable>(form, "cardTable")->model()->index(2, 0),
                      QStringLiteral("Nový"));
        ASSERT_TRUE(state.modified);
    }
};

// The rename saves the pending edit first and then moves everything to the new name: the card
// file, each entry inside it, and the picture entry with its number.
TEST_F(RenameTest, JanBecomesPetrWithEveryMemberAndItsPendingEdits) {
    MainWindow& form = openJan();
    addUnsavedLine(form);
    scripted.prompts.textAnswers.push_back(QStringLiteral("Petr"));

    control<QAction>(form, "renameAction")->trigger();

    // The prompt is recorded as title, label and default text joined by bars, and the default text
    // is the current name.
    EXPECT_EQ(scripted.prompts.textPrompts,
              QStringList{QStringLiteral("Přejmenovat|Prosím napište nový název|Jan")});
    EXPECT_EQ(cardFiles(), QStringList{QStringLiteral("Petr.krt")});
    EXPECT_EQ(cardEntryNames(cardPath(QStringLiteral("Petr"))),
              (QStringList{QStringLiteral("Petr.tbl"), QStringLiteral("Petr.txt"),
                           QStringLiteral("Petr1.bmp")}));
    const CardContent saved =
        readCardFile(cardPath(QStringLiteral("Petr")), QStringLiteral("Petr"));
    // The saved table holds the line typed before the rename, with an empty second cell.
    EXPECT_EQ(saved.lines, janLines + QList<TableLine>({{QStringLiteral("Nový"), QString()}}));
    EXPECT_EQ(saved.note, QStringLiteral("poznámka"));
    ASSERT_TRUE(saved.picture.has_value());
    EXPECT_EQ(saved.picture->pixel(10, 10), qRgb(0, 0, 255));

    // Reopened from its new file under its new name.
    EXPECT_TRUE(state.cardOpen);
    // State, title, list selection and work folder all point to the renamed file, which is
    // reopened with nothing modified.
    EXPECT_EQ(state.currentCardName, QStringLiteral("Petr"));
    EXPECT_EQ(state.currentCardPath, cardPath(QStringLiteral("Petr")));
    EXPECT_FALSE(state.modified);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka - Petr"));
    EXPECT_EQ(control<CardList>(form, "cardList")->selectedPath(),
              cardPath(QStringLiteral("Petr")));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lineCount(), 3);
    EXPECT_TRUE(QFile::exists(state.workFolder + QStringLiteral("Petr1.bmp")));
    // The input box alone was shown.
    EXPECT_EQ(scripted.prompts.allBoxes().size(), 1);
}

// Cancelling keeps the old file name, but the card is still saved with its three lines and
// reopened unmodified.
TEST_F(RenameTest, CancelKeepsTheNameButStillSavesAndReopens) {
    MainWindow& form = openJan();
    addUnsavedLine(form);
    scripted.prompts.textAnswers.push_back(std::nullopt);

    form.renameCard();

    EXPECT_EQ(cardFiles(), QStringList{QStringLiteral("Jan.krt")});
    EXPECT_EQ(readCardFile(cardPath(QStringLiteral("Jan")), QStringLiteral("Jan")).lines.size(), 3);
    EXPECT_FALSE(state.modified);
    EXPECT_EQ(state.currentCardName, QStringLiteral("Jan"));
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lineCount(), 3);
}

// With another card selected in the list, the rename still acts on the open card and leaves the
// other file alone.
TEST_F(RenameTest, RenamesTheOpenCardWhateverIsSelected) {
    MainWindow& form = openJan();
    writeCardFile(cardPath(QStringLiteral("Adam")), QStringLiteral("Adam"), {});
    control<CardList>(form, "cardList")->reread();
    control<CardList>(form, "cardList")->selectName(QStringLiteral("Adam.krt"));
    scripted.prompts.textAnswers.push_back(QStringLiteral("Petr"));

    form.renameCard();

    EXPECT_EQ(cardFiles(), (QStringList{QStringLiteral("Adam.krt"), QStringLiteral("Petr.krt")}));
    EXPECT_EQ(state.currentCardName, QStringLiteral("Petr"));
}

// Parameter for the occupied-name cases; name becomes the test's suffix, and PrintTo makes gtest
// show that name instead of the struct's bytes.
struct OccupiedCase {
    const char* name;
    const char* newName;
    const char* existing;
    friend void PrintTo(const OccupiedCase& c, std::ostream* out) { *out << c.name; }
};

class RenameOntoAnotherCardTest : public RenameTest,
                                  public ::testing::WithParamInterface<OccupiedCase> {};

// Renaming onto another card is refused: both card files stay byte for byte, and the open card
// keeps its unsaved edits under its old name.
TEST_P(RenameOntoAnotherCardTest, IsRefusedAndLosesNothing) {
    const OccupiedCase& c = GetParam();
    MainWindow& form = openJan();
    const QString existing = QString::fromUtf8(c.existing);
    writeCardFile(cardPath(existing), existing,
                  {{{QStringLiteral("Jméno"), existing}}, QStringLiteral("jiný"), solid(Qt::red)});
    control<CardList>(form, "cardList")->reread();
    // The raw bytes of both card files are taken before the edit so the test can show that neither
    // file is rewritten.
    const std::string janBytes = TempFolder::read(cardPath(QStringLiteral("Jan")).toStdString());
    const std::string otherBytes = TempFolder::read(cardPath(existing).toStdString());
    addUnsavedLine(form);
    scripted.prompts.textAnswers.push_back(QString::fromUtf8(c.newName));

    form.renameCard();

    // The message names the existing file as it is spelled on disk, not as the answer was typed.
    EXPECT_EQ(scripted.prompts.messages,
              QStringList{QStringLiteral("Soubor: \"") + existing +
                          QStringLiteral(".krt\" již existuje! Přejmenování nebylo provedeno.")});
    EXPECT_EQ(TempFolder::read(cardPath(QStringLiteral("Jan")).toStdString()), janBytes);
    EXPECT_EQ(TempFolder::read(cardPath(existing).toStdString()), otherBytes);
    EXPECT_TRUE(state.cardOpen);
    EXPECT_EQ(state.currentCardName, QStringLiteral("Jan"));
    // The refused rename does not save: the edit stays pending, and the work files keep their old
    // names.
    EXPECT_TRUE(state.modified);
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lineCount(), 3);
    for (const char* member : {"Jan.tbl", "Jan.txt", "Jan1.bmp"})
        EXPECT_TRUE(QFile::exists(state.workFolder + QString::fromLatin1(member))) << member;
}

// The second case differs from the existing card only in letter case and is still refused as
// occupied.
INSTANTIATE_TEST_SUITE_P(Names, RenameOntoAnotherCardTest,
                         ::testing::Values(OccupiedCase{"SameName", "Petr", "Petr"},
                                           OccupiedCase{"OtherLetterCase", "petr", "Petr"}),
                         [](const ::testing::TestParamInfo<OccupiedCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(RenameTest, ANameWithASlashOrDotsIsRefusedAndNothingMoves) {
    MainWindow& form = openJan();
    // Five refused answers, each handled by its own renameCard call; the rename message also
    // forbids a backslash.
    for (const char* name : {"../Petr", "a/b", "..", ".", "H\\z"}) {
        scripted.prompts.textAnswers.push_back(QString::fromUtf8(name));
        form.renameCard();
    }
    EXPECT_EQ(scripted.prompts.messages.size(), 5);
    EXPECT_EQ(scripted.prompts.messages.value(0),
              QStringLiteral("Název \"../Petr\" nelze použít. Název nesmí obsahovat lomítko "
                             "\"/\" ani \"\\\", a nesmí být \".\" ani \"..\"."));
    EXPECT_EQ(cardFiles(), QStringList{QStringLiteral("Jan.krt")});
    // No card file by that name appears in the program folder either.
    EXPECT_FALSE(QFile::exists(programFolder + QStringLiteral("Petr.krt")));
    EXPECT_EQ(QDir(state.workFolder).entryList(QDir::Files),
              (QStringList{QStringLiteral("Jan.tbl"), QStringLiteral("Jan.txt"),
                           QStringLiteral("Jan1.bmp")}));
    EXPECT_EQ(state.currentCardName, QStringLiteral("Jan"));
}

TEST_F(RenameTest, DoesNothingWithoutAnOpenCard) {
    // With no card open, renameCard shows no box at all.
    createWindow().renameCard();
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

// A card file listed as "ZZ.KRT" is renamed, saved and reopened through that file: no second
// file "ZZ.krt" appears, and a cancelled rename still saves into it.
struct CapitalsCase {
    // answer is the scripted reply (nullopt is Cancel), and fileAfter is the only file expected in
    // the card folder afterwards.
    const char* name;
    std::optional<QString> answer;
    QString fileAfter;
    friend void PrintTo(const CapitalsCase& c, std::ostream* out) { *out << c.name; }
};

class RenameCapitalsTest : public RenameTest, public ::testing::WithParamInterface<CapitalsCase> {};

// The card is opened from a file whose extension is in capitals; the rename and the save both keep
// that spelling.
TEST_P(RenameCapitalsTest, GoesThroughTheCardsOwnFile) {
    const CapitalsCase& c = GetParam();
    MainWindow& form = createWindow();
    showActive(form);
    writeCardFile(state.cardFolder + QStringLiteral("ZZ.KRT"), QStringLiteral("ZZ"),
                  {janLines, QStringLiteral("poznámka"), std::nullopt});
    control<CardList>(form, "cardList")->reread();
    ASSERT_TRUE(control<CardList>(form, "cardList")->selectName(QStringLiteral("ZZ.KRT")));
    form.openSelectedCard();
    ASSERT_TRUE(state.cardOpen);
    addUnsavedLine(form);
    scripted.prompts.textAnswers.push_back(c.answer);

    form.renameCard();

    EXPECT_EQ(cardFiles(), QStringList{c.fileAfter});
    // Dropping the four-character extension gives the card name stored inside the file.
    const QString name = c.fileAfter.chopped(4);
    EXPECT_EQ(readCardFile(state.cardFolder + c.fileAfter, name).lines.size(), 3);
    EXPECT_EQ(state.currentCardPath, state.cardFolder + c.fileAfter);
    EXPECT_EQ(state.currentCardName, name);
    EXPECT_TRUE(state.cardOpen);
    EXPECT_FALSE(state.modified);
    EXPECT_EQ(control<CardList>(form, "cardList")->selectedPath(), state.cardFolder + c.fileAfter);
    EXPECT_EQ(scripted.prompts.allBoxes().size(), 1); // the input box alone
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RenameCapitalsTest,
    ::testing::Values(CapitalsCase{"Cancelled", std::nullopt, QStringLiteral("ZZ.KRT")},
                      CapitalsCase{"NewName", QStringLiteral("YY"), QStringLiteral("YY.KRT")}),
    [](const ::testing::TestParamInfo<CapitalsCase>& test) {
        return std::string(test.param.name);
    });

// A name as long as the file system allows (255 bytes with ".krt"): the card file and its table
// and note fit, and the save's own new file must not be what fails. The picture's work file
// ("NAME1.bmp") would be one byte too long: then nothing is renamed and the user is told.
TEST_F(RenameTest, ToTheLongestNameACardMayHave) {
    // Every character is an ASCII 'd', so the name is exactly MaxCardNameBytes bytes long.
    const QString longName(CardManagement::MaxCardNameBytes, u'd');
    MainWindow& form = createWindow();
    showActive(form);
    // The card is opened without a picture, so only the table and note entries have to fit under
    // the long name.
    openNewCard(form, state, QStringLiteral("Jan"),
                {janLines, QStringLiteral("poznámka"), std::nullopt});
    addUnsavedLine(form);
    scripted.prompts.textAnswers.push_back(longName);

    form.renameCard();

    EXPECT_EQ(cardFiles(), QStringList{longName + QStringLiteral(".krt")});
    EXPECT_EQ(cardEntryNames(cardPath(longName)),
              (QStringList{longName + QStringLiteral(".tbl"), longName + QStringLiteral(".txt")}));
    EXPECT_EQ(readCardFile(cardPath(longName), longName).lines.size(), 3);
    EXPECT_EQ(state.currentCardName, longName);
    EXPECT_FALSE(state.modified);
    // Any error text is joined onto the failure message so a failing run shows what went wrong.
    EXPECT_TRUE(scripted.prompts.errors.isEmpty())
        << scripted.prompts.errors.join(u'\n').toStdString();

    // And the program can be left.
    form.quit();
    EXPECT_EQ(scripted.processEnd.exitCodes, std::deque<int>{0});
}

TEST_F(RenameTest, ToANameTooLongForThePictureRenamesNothing) {
    // One byte more than the limit, on a card that has a picture.
    const QString longName(CardManagement::MaxCardNameBytes + 1, u'd');
    MainWindow& form = openJan();
    const std::string janBytes = TempFolder::read(cardPath(QStringLiteral("Jan")).toStdString());
    addUnsavedLine(form);
    scripted.prompts.textAnswers.push_back(longName);

    form.renameCard();

    // The name is refused before anything is saved or moved: the file bytes, the work files and
    // the pending edit all stay as they were.
    EXPECT_EQ(scripted.prompts.messages,
              QStringList{QStringLiteral("Název \"") + longName +
                          QStringLiteral("\" je příliš dlouhý. Název karty může mít nejvýš 250 "
                                         "bajtů (písmeno s háčkem či čárkou zabere dva).")});
    EXPECT_EQ(cardFiles(), QStringList{QStringLiteral("Jan.krt")});
    EXPECT_EQ(TempFolder::read(cardPath(QStringLiteral("Jan")).toStdString()), janBytes);
    EXPECT_EQ(QDir(state.workFolder).entryList(QDir::Files),
              (QStringList{QStringLiteral("Jan.tbl"), QStringLiteral("Jan.txt"),
                           QStringLiteral("Jan1.bmp")}));
    EXPECT_EQ(state.currentCardName, QStringLiteral("Jan"));
    EXPECT_TRUE(state.modified);

    // Leaving saves the card under its old name, with its picture, and ends.
    form.quit();
    EXPECT_EQ(cardEntryNames(cardPath(QStringLiteral("Jan"))),
              (QStringList{QStringLiteral("Jan.tbl"), QStringLiteral("Jan.txt"),
                           QStringLiteral("Jan1.bmp")}));
    EXPECT_EQ(readCardFile(cardPath(QStringLiteral("Jan")), QStringLiteral("Jan")).lines.size(), 3);
    EXPECT_EQ(scripted.processEnd.exitCodes, std::deque<int>{0});
}
