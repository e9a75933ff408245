/*
 * Drives the settings dialog as a user does and checks what it shows and what it changes: titles
 * text becoming card table columns, the background colour reaching the windows, the auto-save
 * choice, and the bytes of config.ini. That file holds the titles, a colour number and an
 * auto-save flag on three CRLF lines in Windows-1250. Each test first builds the window with
 * createWindowWithDialogs, which fills the dialog pointers the other helpers use, then opens the
 * dialog through whileSettingsShow. The helpers that type or choose act on the shown dialog, so
 * they are called only from inside the function given to whileSettingsShow. Message boxes and
 * printers are read from the fixture's scripted records, so a test can check which boxes were
 * raised.
 */
#include "app/card_list.h"
#include "app/card_table.h"
#include "app/note_editor.h"
#include "cards/card_workspace.h"
#include "control.h"
#include "dialogs/about_dialog.h"
#include "dialogs/delete_card_dialog.h"
#include "dialogs/new_card_dialog.h"
#include "dialogs/print_dialog.h"
#include "dialogs/search_dialog.h"
#include "dialogs/settings_dialog.h"
#include "main_window_fixture.h"
#include "open_card.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Reads the Window role of the widget's own palette, the colour these tests check after each
// recolouring, so colours are compared without rendering anything.
QColor windowColor(const QWidget* widget) {
    return widget->palette().color(QPalette::Window);
}

// The main window with every dialog the program makes, shown as a user sees it.
class SettingsDialogTest : public MainWindowTest {
protected:
    // Builds the window, keeps a pointer to each of its dialogs for later checks, and shows the
    // window active. It must run before whileSettingsShow, chooseColor or typeTitles, which all
    // use the settings pointer set here.
    MainWindow& createWindowWithDialogs() {
        MainWindow& form = createWindow();
        settings = &dialogOf<SettingsDialog>(form);
        about = &dialogOf<AboutDialog>(form);
        newCard = &dialogOf<NewCardDialog>(form);
        deleteCard = &dialogOf<DeleteCardDialog>(form);
        search = &dialogOf<SearchDialog>(form);
        print = &dialogOf<PrintDialog>(form);
        showActive(form);
        return form;
    }

    // Opens the dialog from the menu and runs what is asked inside its modal loop; a dialog
    // still open afterwards is closed, and whether it was is answered.
    bool whileSettingsShow(const std::function<void()>& inside) {
        // Set inside the callback and read after trigger returns. The callback runs inside the
        // dialog's modal loop that trigger starts, so it finishes before this function returns and
        // may capture locals by reference.
        bool stayedOpen = false;
        // A zero-delay timer fires only once an event loop runs, which here is the dialog's own
        // loop. With settings as the context object, the callback is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, settings, [&]() {
            EXPECT_TRUE(settings->isVisible());
            EXPECT_TRUE(settings->isModal());
            inside();
            // Read before closing, so the answer tells whether the steps inside closed the dialog
            // themselves. reject then lets trigger return instead of waiting on a loop that
            // nothing else would end.
            stayedOpen = settings->isVisible();
            if (stayedOpen)
                settings->reject();
        });
        control<QAction>(*window, "settingsAction")->trigger();
        // After trigger returns, the dialog must be hidden, whichever way it was closed.
        EXPECT_FALSE(settings->isVisible());
        return stayedOpen;
    }

    // Raw bytes rather than decoded text, so the encoding, the line ends and the exact lines
    // written are all compared.
    std::string configBytes() const { return TempFolder::read(programPath("config.ini")); }

    // The chooser as a user moves through it with the keyboard: Home, then Down.
    void chooseColor(int index) {
        // Home puts the chooser on index 0, so index presses of Down reach index; chooseColor(24)
        // presses Down 24 times and lands on Button Face. The assertion ends only this helper, not
        // the test, if the keys moved elsewhere.
        QTest::keyClick(control<QComboBox>(*settings, "colorBox"), Qt::Key_Home);
        for (int step = 0; step < index; ++step)
            QTest::keyClick(control<QComboBox>(*settings, "colorBox"), Qt::Key_Down);
        ASSERT_EQ(control<QComboBox>(*settings, "colorBox")->currentIndex(), index);
    }

    void typeTitles(const QString& text) {
        // Selecting all and deleting empties the field by keyboard, so typing starts from nothing
        // whatever the field held.
        control<QLineEdit>(*settings, "titlesEdit")->selectAll();
        QTest::keyClick(control<QLineEdit>(*settings, "titlesEdit"), Qt::Key_Delete);
        // Letter by letter as a keyboard gives them, Czech letters included.
        for (const QChar letter : text)
            QTest::sendKeyEvent(QTest::Click, control<QLineEdit>(*settings, "titlesEdit"),
                                Qt::Key_unknown, QString(letter), Qt::NoModifier);
        // Confirms the field took every letter; as in chooseColor, a failure here ends only this
        // helper.
        ASSERT_EQ(control<QLineEdit>(*settings, "titlesEdit")->text(), text);
    }

    // Null until createWindowWithDialogs runs; each then points at a dialog of the window it
    // built.
    SettingsDialog* settings = nullptr;
    AboutDialog* about = nullptr;
    NewCardDialog* newCard = nullptr;
    DeleteCardDialog* deleteCard = nullptr;
    SearchDialog* search = nullptr;
    PrintDialog* print = nullptr;
};

// A file with a quoted title, the colour 15780518 and auto-save on must appear unchanged in a
// dialog that is fixed in size, modal and centred on the window.
TEST_F(SettingsDialogTest, ShowsTheCurrentSettingsInAFixedModalDialog) {
    // The escaped bytes are the Windows-1250 form of the quoted title the field is expected to
    // show. 15780518 is 0xF0CAA6; taken low byte first, it gives 166, 202, 240, the colour the
    // dialog is expected to paint.
    writeProgramFile("config.ini", "\"Moje v\xEC\x63\";Hodnota\r\n15780518\r\n1\r\n");
    MainWindow& form = createWindowWithDialogs();
    whileSettingsShow([&]() {
        EXPECT_EQ(settings->windowTitle(), QStringLiteral("Nastavení"));
        EXPECT_EQ(settings->size(), QSize(327, 210));
        // Equal minimum and maximum sizes keep the user from resizing.
        EXPECT_EQ(settings->minimumSize(), settings->maximumSize());
        const Qt::WindowFlags flags = settings->windowFlags();
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(flags & Qt::MSWindowsFixedSizeDialogHint);
        // Centred on the main window, allowing one pixel for halving an odd difference in size.
        EXPECT_LE((settings->geometry().center() - form.geometry().center()).manhattanLength(), 1);
        EXPECT_EQ(control<QLineEdit>(*settings, "titlesEdit")->text(),
                  QStringLiteral("\"Moje věc\";Hodnota"));
        EXPECT_EQ(control<QComboBox>(*settings, "colorBox")->currentText(),
                  QStringLiteral("Sky Blue"));
        EXPECT_TRUE(control<QRadioButton>(*settings, "autoSaveYes")->isChecked());
        EXPECT_FALSE(control<QRadioButton>(*settings, "autoSaveNo")->isChecked());
        EXPECT_EQ(control<QComboBox>(*settings, "colorBox")->count(), 50);
        EXPECT_EQ(windowColor(settings), QColor(166, 202, 240));
    });
}

// The titles text as typed, the columns it gives, and how the next showing writes them.
struct TitlesCase {
    const char* label;
    const char* typed;
    std::vector<const char*> titles; // UTF-8
    int columns;
    // The field's text on the next showing is rebuilt from the titles, not from the typed text. A
    // blank-split title comes back joined by semicolons, and a quoted one loses the blank after
    // its closing quote.
    const char* shownNext;
    // The file keeps the text exactly as typed, not as it is shown next.
    std::string line1; // Windows-1250
};

// Lets gtest name a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const TitlesCase& c, std::ostream* out) {
    *out << c.label;
}

class TitlesText : public SettingsDialogTest, public ::testing::WithParamInterface<TitlesCase> {};

// No config.ini is written first, so the second and third lines expected in the file, 12639424 and
// 1, are the settings the program starts with.
TEST_P(TitlesText, GivesTheColumnsAndIsStoredAsTyped) {
    const TitlesCase& c = GetParam();
    MainWindow& form = createWindowWithDialogs();
    whileSettingsShow([&]() {
        typeTitles(QString::fromUtf8(c.typed));
        // Enter in the field applies.
        QTest::keyClick(control<QLineEdit>(*settings, "titlesEdit"), Qt::Key_Return);
    });
    QStringList titles;
    for (const char* title : c.titles)
        titles << QString::fromUtf8(title);
    EXPECT_EQ(control<CardTable>(form, "cardTable")->titles(), titles);
    // The column count is checked apart from the titles because an empty titles text still gives
    // one column.
    EXPECT_EQ(control<CardTable>(form, "cardTable")->columnCount(), c.columns);
    EXPECT_EQ(configBytes(), c.line1 + "\r\n12639424\r\n1\r\n");
    // A second showing proves what the dialog reloads: the titles rebuilt from the columns rather
    // than the typed text.
    whileSettingsShow([&]() {
        EXPECT_EQ(control<QLineEdit>(*settings, "titlesEdit")->text(),
                  QString::fromUtf8(c.shownNext));
    });
    // No box of any kind is raised for any of these texts.
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

// Blanks split unquoted titles, quotes keep blanks and semicolons inside a title, a doubled quote
// inside quotes stands for one, and a trailing semicolon adds an empty title. In every case the
// file stores the text exactly as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitlesText,
    ::testing::Values(
        TitlesCase{
            "TwoTitles", "Věc;Hodnota", {"Věc", "Hodnota"}, 2, "Věc;Hodnota", "V\xEC\x63;Hodnota"},
        TitlesCase{"BlankSplitsAnUnquotedTitle",
                   "Moje věc;Hodnota",
                   {"Moje", "věc", "Hodnota"},
                   3,
                   "Moje;věc;Hodnota",
                   "Moje v\xEC\x63;Hodnota"},
        TitlesCase{"Three", "a;b;c", {"a", "b", "c"}, 3, "a;b;c", "a;b;c"},
        TitlesCase{"One", "Předmět", {"Předmět"}, 1, "Předmět", "P\xF8\x65\x64m\xECt"},
        TitlesCase{"EmptyGivesOneColumn", "", {}, 1, "", ""},
        TitlesCase{"TrailingSemicolonAddsAnEmptyTitle",
                   "Věc;Hodnota;",
                   {"Věc", "Hodnota", ""},
                   3,
                   "Věc;Hodnota;",
                   "V\xEC\x63;Hodnota;"},
        TitlesCase{"QuotedTitleKeepsItsBlankAndSemicolon",
                   "\"Moje věc; jiná\" ;Hodnota",
                   {"Moje věc; jiná", "Hodnota"},
                   2,
                   "\"Moje věc; jiná\";Hodnota",
                   "\"Moje v\xEC\x63; jin\xE1\" ;Hodnota"},
        TitlesCase{"DoubledQuotesStandForOne",
                   "\"Řekl \"\"ne\"\"\"",
                   {"Řekl \"ne\""},
                   1,
                   "\"Řekl \"\"ne\"\"\"",
                   "\"\xD8\x65kl \"\"ne\"\"\""}),
    [](const ::testing::TestParamInfo<TitlesCase>& test) { return test.param.label; });

// A colour chosen and then cancelled changes neither the file nor any window colour, yet it stays
// in the program state. A second showing closed by Escape also writes nothing.
TEST_F(SettingsDialogTest, ColourChosenThenCancelledRecoloursNothingButIsShownNextTime) {
    // 12639424 is 0xC0DCC0; taken low byte first, it gives 192, 220, 192, the colour the windows
    // keep after the cancel.
    writeProgramFile("config.ini", "A;B\r\n12639424\r\n1\r\n");
    MainWindow& form = createWindowWithDialogs();
    whileSettingsShow([&]() {
        // Money Green, then one down: Sky Blue.
        QTest::keyClick(control<QComboBox>(*settings, "colorBox"), Qt::Key_Down);
        ASSERT_EQ(control<QComboBox>(*settings, "colorBox")->currentText(),
                  QStringLiteral("Sky Blue"));
        QTest::mouseClick(control<QToolButton>(*settings, "cancelButton"), Qt::LeftButton);
    });
    // Byte for byte as before: a cancel writes nothing.
    EXPECT_EQ(configBytes(), "A;B\r\n12639424\r\n1\r\n");
    EXPECT_EQ(windowColor(form.centralWidget()), QColor(192, 220, 192));
    EXPECT_EQ(windowColor(about), QColor(192, 220, 192));
    EXPECT_EQ(windowColor(settings), QColor(192, 220, 192));
    // The print dialog and the next showing take the colour chosen.
    EXPECT_EQ(state.backgroundColor, QStringLiteral("15780518"));
    whileSettingsShow([&]() {
        EXPECT_EQ(control<QComboBox>(*settings, "colorBox")->currentText(),
                  QStringLiteral("Sky Blue"));
        // Escape closes as "Zrušit" does.
        QTest::keyClick(control<QLineEdit>(*settings, "titlesEdit"), Qt::Key_Escape);
        // Closing inside the callback makes whileSettingsShow skip its own reject and answer
        // false.
        EXPECT_FALSE(settings->isVisible());
    });
    EXPECT_EQ(configBytes(), "A;B\r\n12639424\r\n1\r\n");
}

// With no config.ini, choosing Button Face and pressing Apply writes the colour as -16777201. It
// paints every listed window with the application palette's Button colour, while the print dialog
// keeps the colour it had.
TEST_F(SettingsDialogTest, ButtonFaceRecoloursEveryWindowButThePrintDialogAndIsWritten) {
    MainWindow& form = createWindowWithDialogs();
    // Taken before the change so the print dialog can be shown untouched afterwards.
    const QColor printBefore = windowColor(print);
    whileSettingsShow([&]() {
        chooseColor(24);
        EXPECT_EQ(control<QComboBox>(*settings, "colorBox")->currentText(),
                  QStringLiteral("Button Face"));
        QTest::mouseClick(control<QToolButton>(*settings, "applyButton"), Qt::LeftButton);
    });
    // The titles line holds the starting titles, not edited here, in Windows-1250; the colour line
    // holds the number the program stores for Button Face.
    EXPECT_EQ(configBytes(), "P\xF8\x65\x64m\xECt;Hodnota\r\n-16777201\r\n1\r\n");
    const QColor face = QApplication::palette().color(QPalette::Button);
    // The object name is printed with a failure to tell which window kept another colour.
    for (const QWidget* widget :
         {form.centralWidget(), control<QWidget>(form, "quitButtonPanel"),
          control<QWidget>(form, "cardButtonPanel"), control<QWidget>(form, "editButtonPanel"),
          static_cast<QWidget*>(about), static_cast<QWidget*>(newCard),
          static_cast<QWidget*>(settings), static_cast<QWidget*>(deleteCard),
          static_cast<QWidget*>(search)})
        EXPECT_EQ(windowColor(widget), face) << widget->objectName().toStdString();
    EXPECT_EQ(windowColor(print), printBefore);
    // Without this check, the equality above could hold even if the print dialog had been
    // recoloured.
    EXPECT_NE(printBefore, face);
}

// A config.ini with only two lines and a colour that no chooser entry matches: the dialog selects
// nothing, and Enter writes all three lines with the colour kept as read.
TEST_F(SettingsDialogTest, AColourOutsideTheChooserIsKeptAndTheFileWrittenWhole) {
    writeProgramFile("config.ini", "A;B\r\n1193046\r\n");
    MainWindow& form = createWindowWithDialogs();
    whileSettingsShow([&]() {
        // -1 is QComboBox's index for no current item, since 1193046 is the colour of no entry.
        EXPECT_EQ(control<QComboBox>(*settings, "colorBox")->currentIndex(), -1);
        QTest::mouseClick(control<QRadioButton>(*settings, "autoSaveYes"), Qt::LeftButton);
        QTest::keyClick(settings, Qt::Key_Enter);
    });
    // The missing third line is added from the radio button, and the colour is left as the file
    // gave it.
    EXPECT_EQ(configBytes(), "A;B\r\n1193046\r\n1\r\n");
    // 1193046 is 0x123456; taken low byte first, it gives red 0x56, green 0x34 and blue 0x12.
    EXPECT_EQ(windowColor(form.centralWidget()), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(windowColor(newCard), QColor(0x56, 0x34, 0x12));
    EXPECT_TRUE(state.autoSave);
}

// Turning auto-save on takes effect at once: opening another card afterwards saves the modified
// one without a question.
TEST_F(SettingsDialogTest, YesSavesAModifiedCardWithoutAskingWhenItIsLeft) {
    writeProgramFile("config.ini", "A;B\r\n12639424\r\n0\r\n");
    MainWindow& form = createWindowWithDialogs();
    writeCardFile(cardPath(QStringLiteral("Petr")), QStringLiteral("Petr"), {});
    openNewCard(form, state, QStringLiteral("Jan"), {{}, QStringLiteral("stará"), {}});
    control<NoteEditor>(form, "noteEditor")->setPlainText(QStringLiteral("nová"));
    // The edit must mark the card modified, or the switch below would have nothing to save.
    ASSERT_TRUE(state.modified);

    whileSettingsShow([&]() {
        QTest::mouseClick(control<QRadioButton>(*settings, "autoSaveYes"), Qt::LeftButton);
        // Return on the focused radio button applies the choice.
        QTest::keyClick(control<QRadioButton>(*settings, "autoSaveYes"), Qt::Key_Return);
    });
    EXPECT_EQ(configBytes(), "A;B\r\n12639424\r\n1\r\n");

    // Choosing the other card goes through the path a user takes, so the auto-save setting decides
    // what happens to the modified card.
    ASSERT_TRUE(control<CardList>(form, "cardList")->selectName(QStringLiteral("Petr.krt")));
    form.openSelectedCard();
    EXPECT_EQ(state.currentCardName, QStringLiteral("Petr"));
    // No question was asked, yet the modified card's note reached its file.
    EXPECT_TRUE(scripted.prompts.questions.isEmpty());
    EXPECT_EQ(readCardFile(cardPath(QStringLiteral("Jan")), QStringLiteral("Jan")).note,
              QStringLiteral("nová"));
}

// When config.ini cannot be written, an error is shown and the dialog stays open. The titles and
// colour still take effect; the auto-save choice does not.
TEST_F(SettingsDialogTest, UnwritableConfigKeepsTitlesAndColourAppliedAndTheDialogOpen) {
    writeProgramFile("config.ini", "A;B\r\n12639424\r\n0\r\n");
    MainWindow& form = createWindowWithDialogs();
    // A folder in the file's place cannot be written over, even by the superuser.
    std::filesystem::remove(programPath("config.ini"));
    std::filesystem::create_directory(programPath("config.ini"));

    const bool stayedOpen = whileSettingsShow([&]() {
        typeTitles(QStringLiteral("a;b;c"));
        // Index 9 is the chooser entry whose colour is 255, 0, 0, as the windows show below.
        chooseColor(9);
        QTest::mouseClick(control<QRadioButton>(*settings, "autoSaveYes"), Qt::LeftButton);
        QTest::mouseClick(control<QToolButton>(*settings, "applyButton"), Qt::LeftButton);
    });

    EXPECT_TRUE(stayedOpen);
    // Exactly one error is expected; only the start of its text, which names the path that could
    // not be created, is compared.
    ASSERT_EQ(scripted.prompts.errors.size(), 1);
    EXPECT_TRUE(scripted.prompts.errors[0].startsWith(
        QStringLiteral("Cannot create file \"") + programFolder + QStringLiteral("config.ini\".")))
        << scripted.prompts.errors[0].toStdString();
    EXPECT_EQ(control<CardTable>(form, "cardTable")->titles(),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(windowColor(form.centralWidget()), QColor(255, 0, 0));
    EXPECT_EQ(windowColor(deleteCard), QColor(255, 0, 0));
    // Auto-save stays off although Yes was chosen.
    EXPECT_FALSE(state.autoSave);
}

// config.ini is Windows-1250: a title it cannot hold is refused by name rather than stored as
// "?", and nothing is applied, so the user can mend the text in the dialog still open.
TEST_F(SettingsDialogTest, ATitleLetterOutsideTheCodePageIsRefusedByNameAndTheTextStays) {
    // With auto-save off and titles A;B, any change made by the refused apply would show in the
    // file, the table or the state.
    writeProgramFile("config.ini", "A;B\r\n12639424\r\n0\r\n");
    MainWindow& form = createWindowWithDialogs();
    const bool stayedOpen = whileSettingsShow([&]() {
        typeTitles(QStringLiteral("Ωmega;Věc"));
        QTest::mouseClick(control<QRadioButton>(*settings, "autoSaveYes"), Qt::LeftButton);
        // Return would apply, but the refusal keeps the dialog open with the typed text intact.
        QTest::keyClick(control<QLineEdit>(*settings, "titlesEdit"), Qt::Key_Return);
        EXPECT_EQ(control<QLineEdit>(*settings, "titlesEdit")->text(), QStringLiteral("Ωmega;Věc"));
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(scripted.prompts.errors,
              QStringList{QStringLiteral(
                  "Nastavení nebylo uloženo: nadpisy obsahují znaky, které soubor config.ini "
                  "neumí uložit: Ω. Odstraňte je nebo je nahraďte, jinak by se uložily jako "
                  "otazníky.")});
    // The file, the table's titles and the auto-save flag are all unchanged.
    EXPECT_EQ(configBytes(), "A;B\r\n12639424\r\n0\r\n");
    EXPECT_EQ(control<CardTable>(form, "cardTable")->titles(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_FALSE(state.autoSave);
}

// The field holds any line config.ini can hold: opening the dialog and pressing Enter writes the
// titles back whole, never cut at the line edit's usual 32,767 characters.
TEST_F(SettingsDialogTest, ALongTitlesLineIsWrittenBackWhole) {
    // 40000 characters plus the semicolon and B make 40002 in the field.
    const std::string longTitle(40000, 'x');
    writeProgramFile("config.ini", longTitle + ";B\r\n12639424\r\n1\r\n");
    MainWindow& form = createWindowWithDialogs();
    whileSettingsShow([&]() {
        // The field must hold the whole line; a cut would show as a smaller size here and a
        // shorter file below.
        EXPECT_EQ(control<QLineEdit>(*settings, "titlesEdit")->text().size(), 40002);
        QTest::keyClick(control<QLineEdit>(*settings, "titlesEdit"), Qt::Key_Return);
    });
    EXPECT_EQ(configBytes(), longTitle + ";B\r\n12639424\r\n1\r\n");
    EXPECT_EQ(control<CardTable>(form, "cardTable")->titles(),
              (QStringList{QString::fromStdString(longTitle), QStringLiteral("B")}));
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

// With no printer, the setup button only shows a message. Once the scripted printer list has a
// name, it opens the setup dialog, raises no further message and leaves the settings dialog open.
TEST_F(SettingsDialogTest, PrinterSetUpNeedsAPrinter) {
    createWindowWithDialogs();
    whileSettingsShow([&]() {
        QTest::mouseClick(control<QToolButton>(*settings, "printerSetupButton"), Qt::LeftButton);
        EXPECT_EQ(scripted.prompts.messages,
                  QStringList{QStringLiteral("Nenalezena žádná tiskárna!")});
        EXPECT_EQ(scripted.printers.setupDialogsShown, 0);

        // Giving the scripted printer list one name is enough for the second press to open the
        // setup dialog.
        scripted.printers.names = {QStringLiteral("Kancelář")};
        QTest::mouseClick(control<QToolButton>(*settings, "printerSetupButton"), Qt::LeftButton);
        EXPECT_EQ(scripted.printers.setupDialogsShown, 1);
        EXPECT_EQ(scripted.prompts.messages.size(), 1);
        EXPECT_TRUE(settings->isVisible());
    });
    // No config.ini existed and nothing was applied, so none was written, not even on closing.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(programPath("config.ini"))));
}

} // namespace
