/*
 * Tests the about dialog over a real main window. It can be opened by F12 on the card list, by the
 * about action or by the link in the welcome text. Each test builds the window through the
 * MainWindowTest fixture and caches the dialog in `about`. whileAboutShows then queues a
 * zero-delay timer before the opening call. The call returns only after the modal dialog has
 * closed, so the timer's callback runs inside the dialog's own loop, performs the checks, and
 * rejects the dialog if it is still open. Outcomes are read from the returned stayed-open flag and
 * from the addresses the scripted shell records.
 */
#include "app/card_list.h"
#include "app/note_editor.h"
#include "control.h"
#include "dialogs/about_dialog.h"
#include "main_window_fixture.h"
#include "open_card.h"
#include "platform/program_info.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

class AboutDialogTest : public MainWindowTest {
protected:
    // Must run before whileAboutShows, which dereferences `about`. The dialog is looked up before
    // the window is shown, and the pointer stays valid while the window owns it.
    MainWindow& createWindowWithAbout() {
        MainWindow& form = createWindow();
        about = &dialogOf<AboutDialog>(form);
        showActive(form);
        return form;
    }

    // Runs what is asked inside the dialog's modal loop once `open` has shown it; answers
    // whether the dialog was still open afterwards (it is closed then).
    bool whileAboutShows(const std::function<void()>& open, const std::function<void()>& inside) {
        bool stayedOpen = false;
        bool shown = false;
        // The timer is tied to `about`, so it is dropped if the dialog is destroyed first. A zero
        // delay fires on the first event-loop pass, which is the dialog's modal loop once `open`
        // has started it.
        QTimer::singleShot(0, about, [&]() {
            // Recorded from inside the loop and checked after `open` returns. A command that never
            // showed the dialog therefore fails the test instead of passing silently.
            shown = about->isVisible();
            EXPECT_TRUE(about->isModal());
            // A failed ASSERT inside `inside` returns only from that lambda, so the lines below
            // still run and close the dialog.
            inside();
            // Read after the action, this tells whether the action itself closed the dialog.
            // Rejecting an open one ends the modal loop so that `open` can return.
            stayedOpen = about->isVisible();
            if (stayedOpen)
                about->reject();
        });
        open();
        EXPECT_TRUE(shown);
        // Holds in both cases: either the action closed the dialog or the callback rejected it.
        EXPECT_FALSE(about->isVisible());
        return stayedOpen;
    }

    // Null until createWindowWithAbout sets it. Not owned; the window's child tree holds the
    // dialog.
    AboutDialog* about = nullptr;
};

TEST_F(AboutDialogTest, ShowsNameVersionAndTheNoteInAFixedDialog) {
    MainWindow& form = createWindowWithAbout();
    whileAboutShows(
        [&]() { QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F12); },
        [&]() {
            EXPECT_EQ(about->windowTitle(), QStringLiteral("O Kartotéce"));
            EXPECT_EQ(about->size(), QSize(329, 319));
            // Equal minimum and maximum sizes mean the user cannot resize the fixed 329 x 319
            // dialog.
            EXPECT_EQ(about->minimumSize(), about->maximumSize());
            EXPECT_FALSE(about->windowFlags() &
                         (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            EXPECT_EQ(control<QLabel>(*about, "titleLabel")->text(),
                      QStringLiteral("Vorkelund Kartotéka  v0.7.3"));
            EXPECT_TRUE(control<QLabel>(*about, "titleLabel")->font().bold());
            EXPECT_EQ(control<QLabel>(*about, "webLink")->text(), ProgramInfo::webAddressText());
            EXPECT_EQ(control<QLabel>(*about, "webLink")->toolTip(), ProgramInfo::webAddressText());
            EXPECT_EQ(control<QToolButton>(*about, "okButton")->focusPolicy(), Qt::NoFocus);

            // Paragraphs are separated by an empty line. A single line break, as inside paragraph
            // 3, keeps the text in the same paragraph.
            const QStringList paragraphs = control<QPlainTextEdit>(*about, "note")
                                               ->toPlainText()
                                               .split(QStringLiteral("\n\n"));
            // Five paragraphs are required so that indices 1 to 4 below are valid. Paragraph 0 is
            // not checked.
            ASSERT_EQ(paragraphs.size(), 5);
            EXPECT_TRUE(paragraphs[1].contains(QStringLiteral("www.vorkelund.cz")));
            // Only the presence of an @ is checked in paragraph 2; its exact text is left free.
            EXPECT_TRUE(paragraphs[2].contains(u'@'));
            EXPECT_EQ(paragraphs[3],
                      QStringLiteral("Pokud se vám kartotéka líbí, pomožte s jejím "
                                     "vývojem\n(viz sekce Pomoc na našich stránkách)."));
            EXPECT_EQ(paragraphs[4], QStringLiteral("Děkujeme za používání Vorkelund Kartotéky!"));
            // The note lies on the dialog's colour.
            EXPECT_EQ(control<QPlainTextEdit>(*about, "note")->viewport()->backgroundRole(),
                      QPalette::Window);
        });
}

// The fourth paragraph is the two lines it is written as: no word wraps alone onto a third.
TEST_F(AboutDialogTest, EveryLineOfTheNoteFitsTheBoxWhole) {
    // Each block of the plain-text document is one line between line breaks, and lineCount counts
    // its visual lines after wrapping to the box. Paragraph 3's two halves and the closing
    // sentence must therefore each stay on one visual line.
    MainWindow& form = createWindowWithAbout();
    whileAboutShows(
        [&]() { control<QAction>(form, "aboutAction")->trigger(); },
        [&]() {
            const QTextDocument* document = control<QPlainTextEdit>(*about, "note")->document();
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                // Stops the callback before lineCount would be called through a null layout.
                ASSERT_NE(block.layout(), nullptr);
                // Long sentences may wrap; the two short lines must not.
                const bool shortLine = block.text().startsWith(QStringLiteral("Pokud se vám")) ||
                                       block.text().startsWith(QStringLiteral("(viz sekce")) ||
                                       block.text().startsWith(QStringLiteral("Děkujeme"));
                if (shortLine) {
                    EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
                }
            }
        });
}

TEST_F(AboutDialogTest, TheNoteCannotBeTypedInto) {
    MainWindow& form = createWindowWithAbout();
    whileAboutShows(
        [&]() { control<QAction>(form, "aboutAction")->trigger(); },
        [&]() {
            // Snapshot taken before typing. Letters, Backspace and Delete must all leave the text
            // as it was, and the box must report itself read-only.
            const QString before = control<QPlainTextEdit>(*about, "note")->toPlainText();
            control<QPlainTextEdit>(*about, "note")->setFocus();
            QTest::keyClicks(control<QPlainTextEdit>(*about, "note"), QStringLiteral("xyz"));
            QTest::keyClick(control<QPlainTextEdit>(*about, "note"), Qt::Key_Backspace);
            QTest::keyClick(control<QPlainTextEdit>(*about, "note"), Qt::Key_Delete);
            EXPECT_EQ(control<QPlainTextEdit>(*about, "note")->toPlainText(), before);
            EXPECT_TRUE(control<QPlainTextEdit>(*about, "note")->isReadOnly());
        });
}

// Every way of closing the dialog, from the dialog itself and from the note.
struct CloseCase {
    // Used both as the gtest case-name suffix and in failure output. It must be unique and hold
    // only letters, digits or underscores.
    const char* label;
    // Closes the dialog it is given, by one user action.
    std::function<void(AboutDialog&)> act;
};

// gtest finds this by argument-dependent lookup and prints the label for a failing parameter,
// instead of a byte dump.
void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.label;
}

class ClosingAbout : public AboutDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingAbout, Closes) {
    // Each case opens the dialog through the welcome-text link, not the menu or F12. The case's
    // action must then close it on its own, and it must not open any address on the way.
    MainWindow& form = createWindowWithAbout();
    const bool stayedOpen = whileAboutShows(
        // The welcome text's link shows the dialog as the menu does.
        [&]() {
            QTest::mouseClick(form.findChild<QLabel*>(QStringLiteral("aboutLink")), Qt::LeftButton);
        },
        [&]() { GetParam().act(*about); });
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(scripted.shell.openedAddresses.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingAbout,
    ::testing::Values(
        CloseCase{"OkButton",
                  [](AboutDialog& dialog) {
                      QTest::mouseClick(control<QToolButton>(dialog, "okButton"), Qt::LeftButton);
                  }},
        CloseCase{"EnterOnTheDialog",
                  [](AboutDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); }},
        CloseCase{"EscapeOnTheDialog",
                  [](AboutDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        CloseCase{"EnterInTheNote",
                  [](AboutDialog& dialog) {
                      control<QPlainTextEdit>(dialog, "note")->setFocus();
                      // Keypad Enter is sent to the note, while the dialog-level case sends
                      // Return, so both keys are covered.
                      QTest::keyClick(control<QPlainTextEdit>(dialog, "note"), Qt::Key_Enter);
                  }},
        CloseCase{"EscapeInTheNote",
                  [](AboutDialog& dialog) {
                      control<QPlainTextEdit>(dialog, "note")->setFocus();
                      QTest::keyClick(control<QPlainTextEdit>(dialog, "note"), Qt::Key_Escape);
                  }}),
    [](const ::testing::TestParamInfo<CloseCase>& test) { return test.param.label; });

TEST_F(AboutDialogTest, TheLinkOpensTheWebPageAndLeavesTheDialogOpen) {
    // The link click is the only action. It must open exactly the program's web page and leave the
    // dialog open, after which the timer callback rejects it.
    MainWindow& form = createWindowWithAbout();
    const bool stayedOpen = whileAboutShows(
        [&]() { QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F12); },
        [&]() { QTest::mouseClick(control<QLabel>(*about, "webLink"), Qt::LeftButton); });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(scripted.shell.openedAddresses, QStringList{ProgramInfo::webPage()});
}

TEST_F(AboutDialogTest, AMinimisedDialogComesBack) {
    MainWindow& form = createWindowWithAbout();
    const bool stayedOpen =
        whileAboutShows([&]() { control<QAction>(form, "aboutAction")->trigger(); },
                        [&]() {
                            about->setWindowState(Qt::WindowMinimized);
                            // qWaitFor keeps processing events until the condition holds or its
                            // default timeout passes. The dialog must undo the minimising on its
                            // own within that time.
                            EXPECT_TRUE(QTest::qWaitFor([&]() { return !about->isMinimized(); }));
                        });
    EXPECT_TRUE(stayedOpen);
}

TEST_F(AboutDialogTest, HelpFromTheOpenCardLeavesItOpenAndUnchanged) {
    // F1 in the note editor opens the help page. It must leave the open card as it was: still
    // open, not marked modified, with its note unchanged.
    MainWindow& form = createWindowWithAbout();
    openNewCard(form, state, QStringLiteral("Jan"), {{}, QStringLiteral("poznámka"), {}});
    QTest::keyClick(control<NoteEditor>(form, "noteEditor"), Qt::Key_F1);
    EXPECT_EQ(scripted.shell.openedAddresses, QStringList{ProgramInfo::helpPage()});
    EXPECT_TRUE(state.cardOpen);
    EXPECT_FALSE(state.modified);
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), QStringLiteral("poznámka"));
}

} // namespace
