/*
 * Exercises the new-card and delete dialogs as the user reaches them from the main window. The
 * fixture builds the real TAddForm and TDelForm over the window's management object and shared
 * state, hands them to the window, and shows it active before any input is sent. New-card tests
 * type a name and press Return or Escape, then check the card folder, the list, the state and the
 * scripted prompts. Because the delete dialog runs modal, delete tests queue their actions with
 * whileDeleteDialogShows before the key or click that opens it.
 */
#include "app/clickable_label.h"
#include "cards/card_workspace.h"
#include "dialogs/add_form.h"
#include "dialogs/del_form.h"
#include "main_window_fixture.h"
#include "open_card.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>

// The main window with the real new-card and delete dialogs, as the program makes them.
class ManagementTest : public MainWindowTest {
protected:
    // Both dialogs need the window's management object, so they can only be made after
    // createWindow; they go into the third and fourth dialog slots, and the other slots stay null.
    TForm1& createWindowWithDialogs() {
        TForm1& form = createWindow();
        addForm = std::make_unique<TAddForm>(scripted.platform, state, &form, form.management());
        delForm = std::make_unique<TDelForm>(scripted.platform, state, &form, form.management());
        form.setDialogs({nullptr, nullptr, addForm.get(), delForm.get(), nullptr, nullptr});
        // Key clicks sent to the list below act only on a shown window, so it is made visible and
        // active before it is returned.
        showActive(form);
        return form;
    }

    // Runs what is asked inside the delete dialog's own modal loop, once it shows.
    void whileDeleteDialogShows(std::function<void()> inside) {
        // A zero-delay single shot runs when control next reaches an event loop, which is the
        // dialog's own modal loop once it has opened; with delForm as the context object, the call
        // is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, delForm.get(), [this, inside]() {
            EXPECT_TRUE(delForm->isVisible());
            EXPECT_TRUE(delForm->isModal());
            inside();
            // If the actions left the dialog open, rejecting it ends its modal loop so the key or
            // click that opened it can return and the test goes on.
            if (delForm->isVisible())
                delForm->reject();
        });
    }

    // The files and folders anywhere below root.
    std::set<std::string> everythingBelow(const std::string& root) const {
        // A set makes the before and after snapshots comparable without regard to the iterator's
        // order; the iterator throws if root does not exist.
        std::set<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            paths.insert(entry.path().string());
        return paths;
    }

    std::unique_ptr<TAddForm> addForm;
    std::unique_ptr<TDelForm> delForm;
};

// F7 on the list opens the new-card dialog without blocking, so the test can type into it
// directly.
TEST_F(ManagementTest, NewCardDialogWritesAnEmptyCardAndOpensNothing) {
    TForm1& form = createWindowWithDialogs();
    QTest::keyClick(form.List, Qt::Key_F7);
    ASSERT_TRUE(addForm->isVisible());
    EXPECT_FALSE(addForm->isModal());
    EXPECT_EQ(addForm->windowTitle(), QStringLiteral("Nový soubor"));
    EXPECT_EQ(addForm->size(), QSize(254, 77));
    // The name field takes the keys once the dialog is the active window.
    EXPECT_EQ(addForm->focusWidget(), addForm->Edit1);

    QTest::keyClicks(addForm->Edit1, QStringLiteral("Jan"));
    QTest::keyClick(addForm->Edit1, Qt::Key_Return);

    EXPECT_FALSE(addForm->isVisible());
    // The new card file exists but holds no entries at all, not even an empty table or note.
    EXPECT_TRUE(cardEntryNames(cardPath(QStringLiteral("Jan"))).isEmpty());
    // The writer that made it stays in the application's writer slot.
    EXPECT_NE(form.workspace().archiveWriterSlot().get(), nullptr);
    // The list shows the new file, but nothing is selected and no card is opened by creating one.
    EXPECT_EQ(form.List->names(), QStringList{QStringLiteral("Jan.krt")});
    EXPECT_EQ(form.List->selectedIndex(), -1);
    EXPECT_FALSE(state.CardOpen);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());

    // Opening it shows an empty card, unchanged.
    form.List->selectIndex(0);
    // Selecting the first row and double-clicking opens the empty card without marking it as
    // modified.
    form.ListDblClick();
    EXPECT_TRUE(state.CardOpen);
    EXPECT_TRUE(form.ListB->lines().isEmpty());
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
    EXPECT_EQ(state.Modified, 0);
}

// The first round creates the card and closes the dialog; the second round reopens it, finds the
// file already there, shows one message and leaves the dialog open.
TEST_F(ManagementTest, SameNameTwiceIsRefusedAndTheDialogStaysWithTheName) {
    TForm1& form = createWindowWithDialogs();
    for (int attempt = 0; attempt < 2; ++attempt) {
        QTest::mouseClick(form.SpeedButton4, Qt::LeftButton);
        QTest::keyClicks(addForm->Edit1, QStringLiteral("Jan"));
        QTest::mouseClick(addForm->SpeedButton2, Qt::LeftButton);
    }
    EXPECT_EQ(scripted.prompts.messages,
              QStringList{QStringLiteral("Soubor: \"Jan.krt\" již existuje!")});
    EXPECT_TRUE(addForm->isVisible());
    EXPECT_EQ(addForm->Edit1->text(), QStringLiteral("Jan"));
    EXPECT_EQ(form.List->names(), QStringList{QStringLiteral("Jan.krt")});

    // Each showing starts with an empty name; Escape closes without a card.
    form.showAddForm();
    EXPECT_TRUE(addForm->Edit1->text().isEmpty());
    QTest::keyClicks(addForm->Edit1, QStringLiteral("Petr"));
    QTest::keyClick(addForm->Edit1, Qt::Key_Escape);
    EXPECT_FALSE(addForm->isVisible());
    // Escape closes the dialog without writing a file for the typed name.
    EXPECT_FALSE(QFile::exists(cardPath(QStringLiteral("Petr"))));
}

// An empty name still yields a file with just the extension; the second attempt is refused like
// any other duplicate name.
TEST_F(ManagementTest, AnEmptyNameMakesTheCardDotKrtOnce) {
    TForm1& form = createWindowWithDialogs();
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_FALSE(addForm->isVisible());
        // Emitting the label's clicked signal directly opens the dialog the same way a click
        // would.
        form.findChild<ClickableLabel*>(QStringLiteral("Label9"))->clicked();
        QTest::keyClick(addForm->Edit1, Qt::Key_Return);
    }
    EXPECT_TRUE(cardEntryNames(cardPath(QString())).isEmpty());
    EXPECT_EQ(scripted.prompts.messages,
              QStringList{QStringLiteral("Soubor: \".krt\" již existuje!")});
}

// Names that would reach outside the card folder are refused before anything is written.
TEST_F(ManagementTest, NamesWithASlashOrDotsAreRefused) {
    TForm1& form = createWindowWithDialogs();
    // The snapshot is taken after the window exists, so files the window makes at start-up appear
    // in both sets and only writes caused by the names would show up as a difference.
    const std::set<std::string> before = everythingBelow(folder.path().string());
    const QStringList names{QStringLiteral("a/b"), QStringLiteral("../venku"), QStringLiteral(".."),
                            QStringLiteral("."), QStringLiteral("/tmp/x")};
    for (const QString& name : names) {
        form.showAddForm();
        addForm->Edit1->setText(name);
        QTest::keyClick(addForm->Edit1, Qt::Key_Return);
        // Each refused name leaves the dialog open, and the next showAddForm starts over with the
        // next name.
        EXPECT_TRUE(addForm->isVisible());
    }

    // One message per name, in the order the names were entered.
    QStringList expected;
    for (const QString& name : names)
        expected << QStringLiteral("Název \"") + name +
                        QStringLiteral("\" nelze použít. Název nesmí obsahovat lomítko \"/\" a "
                                       "nesmí být \".\" ani \"..\".");
    EXPECT_EQ(scripted.prompts.messages, expected);
    EXPECT_EQ(everythingBelow(folder.path().string()), before);
}

// Making a new card while another card is open with unsaved edits does not save, close or rename
// the open one.
TEST_F(ManagementTest, NewCardLeavesTheOpenModifiedCardAsItWas) {
    TForm1& form = createWindowWithDialogs();
    openNewCard(form, QStringLiteral("Jan"),
                {{{QStringLiteral("a"), QStringLiteral("1")}}, {}, {}});
    QTest::keyClicks(form.Memo1, QStringLiteral("rozepsano"));
    ASSERT_EQ(state.Modified, 1);

    form.showAddForm();
    QTest::keyClicks(addForm->Edit1, QStringLiteral("Petr"));
    QTest::keyClick(addForm->Edit1, Qt::Key_Return);

    EXPECT_TRUE(QFile::exists(cardPath(QStringLiteral("Petr"))));
    EXPECT_TRUE(state.CardOpen);
    EXPECT_EQ(state.Modified, 1);
    EXPECT_EQ(state.CurrentCardName, QStringLiteral("Jan"));
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("rozepsano"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka - Jan"));
}

TEST_F(ManagementTest, DeleteAsksAndHidesTheEditor) {
    TForm1& form = createWindowWithDialogs();
    // The card being deleted is open in the editor, so the delete must also close it.
    openNewCard(form, QStringLiteral("Jan"), {{}, QStringLiteral("x"), {}});
    // A second card written behind the window's back; reread makes the list show both.
    writeCardFile(cardPath(QStringLiteral("Petr")), QStringLiteral("Petr"), {});
    form.List->reread();

    // Queued before F8 because the key opens the modal dialog and returns only after it closes;
    // Return inside confirms the delete.
    whileDeleteDialogShows([this]() {
        EXPECT_EQ(delForm->windowTitle(), QStringLiteral("Odstranit ?"));
        EXPECT_EQ(delForm->size(), QSize(254, 87));
        EXPECT_EQ(delForm->Label7->text(), QStringLiteral("Opravdu chcete odstranit:"));
        EXPECT_EQ(delForm->Label1->text(), QStringLiteral("Jan.krt"));
        QTest::keyClick(delForm.get(), Qt::Key_Return);
    });
    QTest::keyClick(form.List, Qt::Key_F8);

    EXPECT_FALSE(delForm->isVisible());
    EXPECT_FALSE(QFile::exists(cardPath(QStringLiteral("Jan"))));
    // Only the other card is left in the list, the editor widgets are hidden, and the title loses
    // the card name.
    EXPECT_EQ(form.List->names(), QStringList{QStringLiteral("Petr.krt")});
    EXPECT_FALSE(state.CardOpen);
    EXPECT_TRUE(form.ListB->isHidden());
    EXPECT_TRUE(form.Memo1->isHidden());
    EXPECT_TRUE(form.Panel4->isHidden());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka"));
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

// With another card selected in the list, the Delete key still offers the open card's file, and
// only that file goes.
TEST_F(ManagementTest, DeleteOnTheListOffersTheOpenCardWhateverIsSelected) {
    TForm1& form = createWindowWithDialogs();
    openNewCard(form, QStringLiteral("Jan"), {});
    writeCardFile(cardPath(QStringLiteral("Adam")), QStringLiteral("Adam"), {});
    form.List->reread();
    ASSERT_TRUE(form.List->selectName(QStringLiteral("Adam.krt")));

    whileDeleteDialogShows([this]() {
        EXPECT_EQ(delForm->Label1->text(), QStringLiteral("Jan.krt"));
        QTest::keyClick(delForm.get(), Qt::Key_Return);
    });
    QTest::keyClick(form.List, Qt::Key_Delete);

    EXPECT_FALSE(QFile::exists(cardPath(QStringLiteral("Jan"))));
    EXPECT_EQ(form.List->names(), QStringList{QStringLiteral("Adam.krt")});
    EXPECT_FALSE(state.CardOpen);
}

TEST_F(ManagementTest, NoInTheDeleteDialogKeepsTheCard) {
    TForm1& form = createWindowWithDialogs();
    openNewCard(form, QStringLiteral("Jan"), {});

    // SpeedButton1 closes the dialog without removing the file, and the card stays open.
    whileDeleteDialogShows([this]() { QTest::mouseClick(delForm->SpeedButton1, Qt::LeftButton); });
    QTest::mouseClick(form.SpeedButton6, Qt::LeftButton);

    EXPECT_FALSE(delForm->isVisible());
    EXPECT_TRUE(QFile::exists(cardPath(QStringLiteral("Jan"))));
    EXPECT_TRUE(state.CardOpen);
}

TEST_F(ManagementTest, DeletingAMissingFileSaysSoAndKeepsTheDialog) {
    TForm1& form = createWindowWithDialogs();
    openNewCard(form, QStringLiteral("Jan"), {});
    // The open card's file is removed underneath it, so the dialog's delete finds nothing to
    // remove.
    QFile::remove(cardPath(QStringLiteral("Jan")));

    whileDeleteDialogShows([this]() {
        // SpeedButton3 reports the full missing path and keeps the dialog open; the helper then
        // rejects it.
        QTest::mouseClick(delForm->SpeedButton3, Qt::LeftButton);
        EXPECT_EQ(scripted.prompts.messages,
                  QStringList{QStringLiteral("Chyba: soubor \"") + cardPath(QStringLiteral("Jan")) +
                              QStringLiteral("\" neexistuje.")});
        EXPECT_TRUE(delForm->isVisible());
    });
    form.Delete1->trigger();

    EXPECT_TRUE(state.CardOpen);
    EXPECT_FALSE(form.ListB->isHidden());
}

// The deleted card's edits are still asked about when the program ends, but the save that
// follows a Yes writes nothing, as no card is open.
TEST_F(ManagementTest, LeavingAfterDeletingAModifiedCardAsksAndWritesNothing) {
    // A settings file written before the window exists, so it is read when the window is created;
    // the assertion below relies on it leaving AutoSave off.
    writeProgramFile("config.ini", "P\xF8"
                                   "edm\xECt;Hodnota\r\n12639424\r\n0\r\n");
    TForm1& form = createWindowWithDialogs();
    ASSERT_FALSE(state.AutoSave);
    openNewCard(form, QStringLiteral("Jan"), {});
    QTest::keyClicks(form.Memo1, QStringLiteral("zmena"));

    // Calling DeleteCurrentCard inside the modal loop removes the file but leaves Modified at 1.
    whileDeleteDialogShows([this]() { delForm->DeleteCurrentCard(); });
    form.showDelForm();
    ASSERT_FALSE(QFile::exists(cardPath(QStringLiteral("Jan"))));
    EXPECT_EQ(state.Modified, 1);
    // One Yes answer for the save question asked on leaving.
    scripted.prompts.questionAnswers.push_back(true);

    // The window system gives the activation back to the main window once the dialog is gone.
    showActive(form);
    // F10 leaves: exactly one question is asked, no file is written back under the deleted name,
    // the card folder stays empty, and one exit code is recorded.
    QTest::keyClick(form.List, Qt::Key_F10);

    EXPECT_EQ(scripted.prompts.questions, QStringList{QStringLiteral("Uložit změny v \"Jan\" ?")});
    EXPECT_FALSE(QFile::exists(cardPath(QStringLiteral("Jan"))));
    EXPECT_EQ(QDir(state.CardFolder).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(scripted.processEnd.exitCodes.size(), 1u);
}
