/*
 * Drives a shown main window with an open card through Alt key combinations. It checks that Alt
 * with a letter never types into the table's cell editor, the note or the new-card name field and
 * never marks the card modified, that each menu-bar menu opens with the letter its caption
 * underlines, and that no menu holds two items with the same access key. Each test first opens a
 * card through openCard, which also records the window's NewCardDialog for the field cases.
 */
#include "app/card_table.h"
#include "app/note_editor.h"
#include "control.h"
#include "dialogs/new_card_dialog.h"
#include "main_window_fixture.h"
#include "modal_box_closer.h"
#include "open_card.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Alt with a letter, as the keyboard sends it: the key and the letter it would type.
void altKey(QWidget* widget, Qt::Key key, const QString& letter) {
    // Click sends a press and a release carrying the letter as text, so a widget that ignored the
    // modifier would insert it.
    QTest::sendKeyEvent(QTest::Click, widget, key, letter, Qt::AltModifier);
}

void closePopups() {
    // Loops until no popup is open, so a menu left open by one key press cannot swallow the next.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// Each access key's letter once, lower case; "&&" is a plain "&".
QString accessKey(const QString& text) {
    // Stops one short of the end, so a trailing "&" is not a key. "&Soubor" gives "s"; "A && &B"
    // skips the pair and gives "b"; "A && B" gives an empty string.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toLower();
        ++i;
    }
    return QString();
}

class AccessKeysTest : public MainWindowTest {
protected:
    MainWindow& openCard() {
        // Opens card "Jan" with one table row and a note, so the cell, the note and their texts
        // exist before any field case focuses them.
        MainWindow& form = createWindow();
        newCard = &dialogOf<NewCardDialog>(form);
        showActive(form);
        openNewCard(form, state, QStringLiteral("Jan"),
                    {{{QStringLiteral("Rok"), QStringLiteral("1936")}},
                     QStringLiteral("Pozn"),
                     std::nullopt});
        return form;
    }

    NewCardDialog* newCard = nullptr;
};

// A text field of the program, given the focus, and what it holds.
struct FieldCase {
    const char* label;
    std::function<QWidget*(MainWindow&, NewCardDialog&)> focus;
    std::function<QString(MainWindow&, NewCardDialog&)> text;
};

void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.label;
}

class AltLetterInAField : public AccessKeysTest, public ::testing::WithParamInterface<FieldCase> {};

// Alt with a menu's letter opens the menu (in the main window), Alt with any other letter does
// nothing; neither puts its letter into the card or the field.
TEST_P(AltLetterInAField, TypesNothing) {
    const FieldCase& c = GetParam();
    MainWindow& form = openCard();
    // s, t and p open menus, x opens none, ú is the accented first letter of the edit menu's
    // caption and 2 is a digit; none may change the field.
    const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_S, "s"},      {Qt::Key_T, "t"},
                                                    {Qt::Key_P, "p"},      {Qt::Key_X, "x"},
                                                    {Qt::Key_Uacute, "ú"}, {Qt::Key_2, "2"}};
    for (const auto& [key, letter] : keys) {
        // A menu that opens takes the keyboard (and closes the cell's editor): focus again.
        QWidget* field = c.focus(form, *newCard);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->hasFocus());
        const QString before = c.text(form, *newCard);
        // The modified flag catches a letter that reached the card's data without showing in the
        // field's text.
        const bool modifiedBefore = state.modified;
        altKey(field, key, QString::fromUtf8(letter));
        closePopups();
        EXPECT_EQ(c.text(form, *newCard), before) << letter;
        EXPECT_EQ(state.modified, modifiedBefore) << letter;
    }
    // The field still takes plain letters.
    QWidget* field = c.focus(form, *newCard);
    // Asserted first so the check after the key press cannot pass on a q already there; none of
    // Jan, 1936, Pozn or Eva holds one.
    ASSERT_FALSE(c.text(form, *newCard).contains(u'q'));
    QTest::keyClick(field, Qt::Key_Q);
    EXPECT_TRUE(c.text(form, *newCard).contains(u'q'));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, AltLetterInAField,
    ::testing::Values(FieldCase{"TableCell",
                                [](MainWindow& form, NewCardDialog&) -> QWidget* {
                                    control<CardTable>(form, "cardTable")->setFocus();
                                    control<CardTable>(form, "cardTable")->setCurrentCell(0, 1);
                                    // Returns the cell editor of row 0, column 1 after focusing
                                    // the table and making that cell current; the test's ASSERT_NE
                                    // fails when no editor is returned.
                                    return control<CardTable>(form, "cardTable")->cellEditor();
                                },
                                [](MainWindow& form, NewCardDialog&) {
                                    return control<CardTable>(form, "cardTable")->cellText(0, 1);
                                }},
                      FieldCase{"Note",
                                [](MainWindow& form, NewCardDialog&) -> QWidget* {
                                    control<NoteEditor>(form, "noteEditor")->setFocus();
                                    return control<NoteEditor>(form, "noteEditor");
                                },
                                [](MainWindow& form, NewCardDialog&) {
                                    return control<NoteEditor>(form, "noteEditor")->toPlainText();
                                }},
                      FieldCase{"NewCardName",
                                [](MainWindow& form, NewCardDialog& dialog) -> QWidget* {
                                    // The dialog is made the active window and "Eva" typed, so the
                                    // name field has text for the unchanged-text check and the Alt
                                    // keys reach the dialog rather than the main window.
                                    form.showNewCardDialog();
                                    QApplication::setActiveWindow(&dialog);
                                    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
                                    QTest::keyClicks(control<QLineEdit>(dialog, "nameEdit"),
                                                     QStringLiteral("Eva"));
                                    return control<QLineEdit>(dialog, "nameEdit");
                                },
                                [](MainWindow&, NewCardDialog& dialog) {
                                    return control<QLineEdit>(dialog, "nameEdit")->text();
                                }}),
    [](const ::testing::TestParamInfo<FieldCase>& test) { return test.param.label; });

TEST_F(AccessKeysTest, AltAndTheUnderlinedLetterOpensEachMenu) {
    MainWindow& form = openCard();
    control<NoteEditor>(form, "noteEditor")->setFocus();
    struct MenuKey {
        Qt::Key key;
        const char* letter;
        QMenu* menu;
        const char* caption;
    };
    // U and Ú both open the edit menu; the caption's access key is then checked as its first
    // letter in lower case.
    const MenuKey menus[] = {{Qt::Key_S, "s", control<QMenu>(form, "fileMenu"), "Soubor"},
                             {Qt::Key_U, "u", control<QMenu>(form, "editMenu"), "Úpravy"},
                             {Qt::Key_Uacute, "ú", control<QMenu>(form, "editMenu"), "Úpravy"},
                             {Qt::Key_T, "t", control<QMenu>(form, "printMenu"), "Tisk"},
                             {Qt::Key_P, "p", control<QMenu>(form, "helpMenu"), "Pomoc"}};
    for (const MenuKey& m : menus) {
        altKey(control<NoteEditor>(form, "noteEditor"), m.key, QString::fromUtf8(m.letter));
        EXPECT_TRUE(m.menu->isVisible()) << m.caption;
        EXPECT_EQ(control<QMenuBar>(form, "mainMenuBar")->activeAction(), m.menu->menuAction())
            << m.caption;
        // The caption reads as before, its letter underlined.
        EXPECT_EQ(m.menu->title().remove(u'&'), QString::fromUtf8(m.caption));
        EXPECT_EQ(accessKey(m.menu->title()), QString::fromUtf8(m.caption).left(1).toLower());
        closePopups();
        control<NoteEditor>(form, "noteEditor")->setFocus();
    }
    // "Nastavení" is a command of the menu bar itself; its dialog is closed as a person would.
    QSignalSpy settings(control<QAction>(form, "settingsAction"), &QAction::triggered);
    {
        // The closer's scope covers just the key press that brings up the settings dialog; the spy
        // then counts exactly one trigger.
        ModalBoxCloser closer;
        altKey(control<NoteEditor>(form, "noteEditor"), Qt::Key_N, QStringLiteral("n"));
    }
    EXPECT_EQ(settings.size(), 1);
    EXPECT_EQ(control<QAction>(form, "settingsAction")->text().remove(u'&'),
              QStringLiteral("Nastavení"));
}

// Within each menu, every item answers to a letter of its own. The remembered folder's entry is
// the one exception: its caption is the folder's path, letter for letter.
TEST_F(AccessKeysTest, EveryMenuItemHasItsOwnAccessKey) {
    MainWindow& form = openCard();
    for (const QMenu* menu :
         {control<QMenu>(form, "fileMenu"), control<QMenu>(form, "cardFolderMenu"),
          control<QMenu>(form, "editMenu"), control<QMenu>(form, "printMenu"),
          control<QMenu>(form, "helpMenu"), control<QMenu>(form, "pictureMenu")}) {
        QStringList keys;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator() || action == control<QAction>(form, "lastCardFolderAction"))
                continue;
            // Keys are compared in lower case, so "&S" and "&s" in one menu count as a clash; an
            // item with no access key fails on its own.
            const QString key = accessKey(action->text());
            EXPECT_FALSE(key.isEmpty()) << action->text().toStdString();
            EXPECT_FALSE(keys.contains(key))
                << menu->objectName().toStdString() << ": " << action->text().toStdString();
            keys << key;
        }
    }
}

} // namespace
