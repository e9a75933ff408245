/*
 * Tests creating and deleting card files through the main window's new-card and delete dialogs.
 * Results are checked on disk, in the card list, in the open-card state and in the scripted
 * prompts, which record each message box. The new-card dialog is modeless, so tests type into it
 * directly. The delete dialog is modal, so whileDeleteDialogShows must be called before the
 * command that opens it, and its checks run inside the dialog's loop. UndeletableFiles makes the
 * card folder refuse deletion, to reach the path where deleting the open card fails.
 */
#include "app/card_list.h"
#include "app/card_table.h"
#include "app/note_editor.h"
#include "cards/card_workspace.h"
#include "control.h"
#include "dialogs/clickable_label.h"
#include "dialogs/delete_card_dialog.h"
#include "dialogs/new_card_dialog.h"
#include "main_window_fixture.h"

#include "cards/card_management.h"
#include "open_card.h"
#include "platform/result_text.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// The main window with the real new-card and delete dialogs, as the program makes them.
class ManagementTest : public MainWindowTest {
protected:
    // Both dialogs are looked up before the window is shown. The pointers are children of the
    // window and are not owned.
    MainWindow& createWindowWithDialogs() {
        MainWindow& form = createWindow();
        newCardDialog = &dialogOf<NewCardDialog>(form);
        deleteCardDialog = &dialogOf<DeleteCardDialog>(form);
        showActive(form);
        return form;
    }

    // Runs what is asked inside the delete dialog's own modal loop, once it shows.
    void whileDeleteDialogShows(std::function<void()> inside) {
        // The lambda copies `inside` because it runs after this function has returned, inside the
        // loop that the next command starts. A dialog still visible after the action is rejected
        // so that the opening command returns.
        QTimer::singleShot(0, deleteCardDialog, [this, inside]() {
            EXPECT_TRUE(deleteCardDialog->isVisible());
            EXPECT_TRUE(deleteCardDialog->isModal());
            inside();
            if (deleteCardDialog->isVisible())
                deleteCardDialog->reject();
        });
    }

    // The files and folders anywhere below root.
    std::set<std::string> everythingBelow(const std::string& root) const {
        // A sorted set, so two snapshots compare equal exactly when the same paths exist, whatever
        // order the directory walk took. A missing root makes the iterator throw filesystem_error.
        std::set<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            paths.insert(entry.path().string());
        return paths;
    }

    NewCardDialog* newCardDialog = nullptr;
    DeleteCardDialog* deleteCardDialog = nullptr;
};

TEST_F(ManagementTest, NewCardDialogWritesAnEmptyCardAndOpensNothing) {
    MainWindow& form = createWindowWithDialogs();
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F7);
    ASSERT_TRUE(newCardDialog->isVisible());
    // Not modal, so the typing below reaches it without a timer.
    EXPECT_FALSE(newCardDialog->isModal());
    EXPECT_EQ(newCardDialog->windowTitle(), QStringLiteral("Nový soubor"));
    EXPECT_EQ(newCardDialog->size(), QSize(254, 77));
    // The name field takes the keys once the dialog is the active window.
    EXPECT_EQ(newCardDialog->focusWidget(), control<QLineEdit>(*newCardDialog, "nameEdit"));

    QTest::keyClicks(control<QLineEdit>(*newCardDialog, "nameEdit"), QStringLiteral("Jan"));
    QTest::keyClick(control<QLineEdit>(*newCardDialog, "nameEdit"), Qt::Key_Return);

    EXPECT_FALSE(newCardDialog->isVisible());
    // The file exists, since the list shows it, but holds no entries.
    EXPECT_TRUE(cardEntryNames(cardPath(QStringLiteral("Jan"))).isEmpty());
    // The writer that made it stays in the application's writer slot.
    EXPECT_NE(core.workspace().archiveWriterSlot().get(), nullptr);
    EXPECT_EQ(control<CardList>(form, "cardList")->names(), QStringList{QStringLiteral("Jan.krt")});
    // -1: the new card is listed but nothing is selected or opened, and no box was shown.
    EXPECT_EQ(control<CardList>(form, "cardList")->selectedIndex(), -1);
    EXPECT_FALSE(state.cardOpen);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());

    // Opening it shows an empty card, unchanged.
    control<CardList>(form, "cardList")->selectIndex(0);
    // Opening the new card through the normal path shows an empty, unmodified card.
    form.openSelectedCard();
    EXPECT_TRUE(state.cardOpen);
    EXPECT_TRUE(control<CardTable>(form, "cardTable")->lines().isEmpty());
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->toPlainText().isEmpty());
    EXPECT_FALSE(state.modified);
}

TEST_F(ManagementTest, SameNameTwiceIsRefusedAndTheDialogStaysWithTheName) {
    MainWindow& form = createWindowWithDialogs();
    // The first round creates Jan.krt and closes the dialog. The second round reopens it, types
    // the same name, and is refused with the only message recorded.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QTest::mouseClick(control<QToolButton>(form, "newCardButton"), Qt::LeftButton);
        QTest::keyClicks(control<QLineEdit>(*newCardDialog, "nameEdit"), QStringLiteral("Jan"));
        QTest::mouseClick(control<QToolButton>(*newCardDialog, "addButton"), Qt::LeftButton);
    }
    EXPECT_EQ(scripted.prompts.messages,
              QStringList{QStringLiteral("Soubor: \"Jan.krt\" již existuje!")});
    EXPECT_TRUE(newCardDialog->isVisible());
    EXPECT_EQ(control<QLineEdit>(*newCardDialog, "nameEdit")->text(), QStringLiteral("Jan"));
    EXPECT_EQ(control<CardList>(form, "cardList")->names(), QStringList{QStringLiteral("Jan.krt")});

    // Each showing starts with an empty name; Escape closes without a card.
    form.showNewCardDialog();
    // The previous showing left "Jan" in the field. Showing the dialog again clears it.
    EXPECT_TRUE(control<QLineEdit>(*newCardDialog, "nameEdit")->text().isEmpty());
    QTest::keyClicks(control<QLineEdit>(*newCardDialog, "nameEdit"), QStringLiteral("Petr"));
    QTest::keyClick(control<QLineEdit>(*newCardDialog, "nameEdit"), Qt::Key_Escape);
    EXPECT_FALSE(newCardDialog->isVisible());
    // Escape hides the dialog without creating a file for the typed name.
    EXPECT_FALSE(QFile::exists(cardPath(QStringLiteral("Petr"))));
}

// Linux would keep "jan.krt" beside "Jan.krt", but the list, rename and Windows take them for one
// card: a name differing only in letter case is refused as the same name, naming the card there,
// whether it is the open card or another.
TEST_F(ManagementTest, ANameDifferingOnlyInLetterCaseIsRefused) {
    // Petr.krt is written outside the program and Jan is the open card. The names are checked
    // case-insensitively: "jan" and "JAN" match Jan.krt, and "pEtR" matches Petr.krt. Each message
    // quotes the existing file's spelling, not the typed one.
    MainWindow& form = createWindowWithDialogs();
    writeCardFile(cardPath(QStringLiteral("Petr")), QStringLiteral("Petr"), {});
    openNewCard(form, state, QStringLiteral("Jan"), {});
    for (const char* name : {"jan", "JAN", "pEtR"}) {
        form.showNewCardDialog();
        QTest::keyClicks(control<QLineEdit>(*newCardDialog, "nameEdit"), QString::fromUtf8(name));
        QTest::keyClick(control<QLineEdit>(*newCardDialog, "nameEdit"), Qt::Key_Return);
        EXPECT_TRUE(newCardDialog->isVisible()) << name;
    }
    EXPECT_EQ(scripted.prompts.messages,
              (QStringList{QStringLiteral("Soubor: \"Jan.krt\" již existuje!"),
                           QStringLiteral("Soubor: \"Jan.krt\" již existuje!"),
                           QStringLiteral("Soubor: \"Petr.krt\" již existuje!")}));
    EXPECT_EQ(control<CardList>(form, "cardList")->names(),
              (QStringList{QStringLiteral("Jan.krt"), QStringLiteral("Petr.krt")}));
}

TEST_F(ManagementTest, AnEmptyNameMakesTheCardDotKrtOnce) {
    MainWindow& form = createWindowWithDialogs();
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_FALSE(newCardDialog->isVisible());
        // The link's clicked signal is emitted directly. The ASSERT above proves that the first
        // round's Return closed the dialog, meaning the empty name was accepted.
        form.findChild<ClickableLabel*>(QStringLiteral("addCardLink"))->clicked();
        QTest::keyClick(control<QLineEdit>(*newCardDialog, "nameEdit"), Qt::Key_Return);
    }
    // The empty name produced the file ".krt" with no entries. The second round was refused with a
    // message naming that file.
    EXPECT_TRUE(cardEntryNames(cardPath(QString())).isEmpty());
    EXPECT_EQ(scripted.prompts.messages,
              QStringList{QStringLiteral("Soubor: \".krt\" již existuje!")});
}

// Names that would reach outside the card folder are refused before anything is written.
TEST_F(ManagementTest, NamesWithASlashOrDotsAreRefused) {
    MainWindow& form = createWindowWithDialogs();
    // Snapshot of the whole test folder, compared at the end to prove that none of the refused
    // names wrote or created anything.
    const std::set<std::string> before = everythingBelow(folder.path().string());
    const QStringList names{QStringLiteral("a/b"),    QStringLiteral("../venku"),
                            QStringLiteral(".."),     QStringLiteral("."),
                            QStringLiteral("/tmp/x"), QStringLiteral("a\\b")};
    for (const QString& name : names) {
        form.showNewCardDialog();
        // setText puts each name into the field exactly, slashes and backslashes included, without
        // going through key events.
        control<QLineEdit>(*newCardDialog, "nameEdit")->setText(name);
        QTest::keyClick(control<QLineEdit>(*newCardDialog, "nameEdit"), Qt::Key_Return);
        EXPECT_TRUE(newCardDialog->isVisible());
    }

    QStringList expected;
    // Every refused name gets the same message, with the name quoted in it, in the order tried.
    for (const QString& name : names)
        expected << QStringLiteral("Název \"") + name +
                        QStringLiteral("\" nelze použít. Název nesmí obsahovat lomítko \"/\" "
                                       "ani \"\\\", a nesmí být \".\" ani \"..\".");
    EXPECT_EQ(scripted.prompts.messages, expected);
    EXPECT_EQ(everythingBelow(folder.path().string()), before);
}

// A name as long as its files allow makes a card; one byte more is refused, a Czech letter
// counting two.
TEST_F(ManagementTest, NamesLongerThanTheirFilesAllowAreRefused) {
    // The limit counts the name's bytes, a two-byte letter counting two. For a limit of 250, the
    // figure the message quotes, the 250 A's fit, and one more A makes 251. Likewise 125 ř's take
    // 250 bytes, so the added x makes 251.
    MainWindow& form = createWindowWithDialogs();
    const QString longest(CardManagement::MaxCardNameBytes, u'A');
    const QStringList tooLong{longest + u'A',
                              QString(CardManagement::MaxCardNameBytes / 2, u'ř') + u'x'};
    // The longest name comes last, after both refusals, so the list ends up holding only its card.
    for (const QString& name : tooLong + QStringList{longest}) {
        form.showNewCardDialog();
        control<QLineEdit>(*newCardDialog, "nameEdit")->setText(name);
        QTest::keyClick(control<QLineEdit>(*newCardDialog, "nameEdit"), Qt::Key_Return);
    }
    QStringList expected;
    for (const QString& name : tooLong)
        expected << QStringLiteral("Název \"") + name +
                        QStringLiteral("\" je příliš dlouhý. Název karty může mít nejvýš 250 "
                                       "bajtů (písmeno s háčkem či čárkou zabere dva).");
    EXPECT_EQ(scripted.prompts.messages, expected);
    EXPECT_EQ(control<CardList>(form, "cardList")->names(),
              QStringList{longest + QStringLiteral(".krt")});
}

TEST_F(ManagementTest, NewCardLeavesTheOpenModifiedCardAsItWas) {
    MainWindow& form = createWindowWithDialogs();
    // The open card is edited but not saved. Creating another card must not save, close or retitle
    // it.
    openNewCard(form, state, QStringLiteral("Jan"),
                {{{QStringLiteral("a"), QStringLiteral("1")}}, {}, {}});
    QTest::keyClicks(control<NoteEditor>(form, "noteEditor"), QStringLiteral("rozepsano"));
    ASSERT_TRUE(state.modified);

    form.showNewCardDialog();
    QTest::keyClicks(control<QLineEdit>(*newCardDialog, "nameEdit"), QStringLiteral("Petr"));
    QTest::keyClick(control<QLineEdit>(*newCardDialog, "nameEdit"), Qt::Key_Return);

    // Petr.krt is written, while Jan stays open, modified, with its text and its title.
    EXPECT_TRUE(QFile::exists(cardPath(QStringLiteral("Petr"))));
    EXPECT_TRUE(state.cardOpen);
    EXPECT_TRUE(state.modified);
    EXPECT_EQ(state.currentCardName, QStringLiteral("Jan"));
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), QStringLiteral("rozepsano"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka - Jan"));
}

TEST_F(ManagementTest, DeleteAsksAndHidesTheEditor) {
    MainWindow& form = createWindowWithDialogs();
    openNewCard(form, state, QStringLiteral("Jan"), {{}, QStringLiteral("x"), {}});
    writeCardFile(cardPath(QStringLiteral("Petr")), QStringLiteral("Petr"), {});
    // Rereading lets the list show Petr.krt, which was written outside the program.
    control<CardList>(form, "cardList")->reread();

    // Queued before F8 so that it runs inside the delete dialog's loop. The dialog names the open
    // card's file, and Return confirms.
    whileDeleteDialogShows([this]() {
        EXPECT_EQ(deleteCardDialog->windowTitle(), QStringLiteral("Odstranit ?"));
        EXPECT_EQ(deleteCardDialog->size(), QSize(254, 87));
        EXPECT_EQ(control<QLabel>(*deleteCardDialog, "questionLabel")->text(),
                  QStringLiteral("Opravdu chcete odstranit:"));
        EXPECT_EQ(control<QLabel>(*deleteCardDialog, "fileNameLabel")->text(),
                  QStringLiteral("Jan.krt"));
        QTest::keyClick(deleteCardDialog, Qt::Key_Return);
    });
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F8);

    // After confirming, the file and its list entry are gone. All three card panes are hidden, the
    // title drops the card name, and no box was shown.
    EXPECT_FALSE(deleteCardDialog->isVisible());
    EXPECT_FALSE(QFile::exists(cardPath(QStringLiteral("Jan"))));
    EXPECT_EQ(control<CardList>(form, "cardList")->names(),
              QStringList{QStringLiteral("Petr.krt")});
    EXPECT_FALSE(state.cardOpen);
    EXPECT_TRUE(control<CardTable>(form, "cardTable")->isHidden());
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->isHidden());
    EXPECT_TRUE(control<QFrame>(form, "pictureFrame")->isHidden());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka"));
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

TEST_F(ManagementTest, DeleteOnTheListOffersTheOpenCardWhateverIsSelected) {
    MainWindow& form = createWindowWithDialogs();
    // Adam.krt is selected in the list while Jan is open. Delete still offers the open card,
    // Jan.krt.
    openNewCard(form, state, QStringLiteral("Jan"), {});
    writeCardFile(cardPath(QStringLiteral("Adam")), QStringLiteral("Adam"), {});
    control<CardList>(form, "cardList")->reread();
    ASSERT_TRUE(control<CardList>(form, "cardList")->selectName(QStringLiteral("Adam.krt")));

    whileDeleteDialogShows([this]() {
        EXPECT_EQ(control<QLabel>(*deleteCardDialog, "fileNameLabel")->text(),
                  QStringLiteral("Jan.krt"));
        QTest::keyClick(deleteCardDialog, Qt::Key_Return);
    });
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_Delete);

    EXPECT_FALSE(QFile::exists(cardPath(QStringLiteral("Jan"))));
    EXPECT_EQ(control<CardList>(form, "cardList")->names(),
              QStringList{QStringLiteral("Adam.krt")});
    EXPECT_FALSE(state.cardOpen);
}

TEST_F(ManagementTest, NoInTheDeleteDialogKeepsTheCard) {
    MainWindow& form = createWindowWithDialogs();
    openNewCard(form, state, QStringLiteral("Jan"), {});

    whileDeleteDialogShows([this]() {
        // No closes the dialog without deleting, so the file stays and the card stays open.
        QTest::mouseClick(control<QToolButton>(*deleteCardDialog, "noButton"), Qt::LeftButton);
    });
    QTest::mouseClick(control<QToolButton>(form, "deleteCardButton"), Qt::LeftButton);

    EXPECT_FALSE(deleteCardDialog->isVisible());
    EXPECT_TRUE(QFile::exists(cardPath(QStringLiteral("Jan"))));
    EXPECT_TRUE(state.cardOpen);
}

TEST_F(ManagementTest, DeletingAMissingFileSaysSoAndKeepsTheDialog) {
    MainWindow& form = createWindowWithDialogs();
    openNewCard(form, state, QStringLiteral("Jan"), {});
    // The file is removed behind the program's back, so confirming finds nothing to delete.
    QFile::remove(cardPath(QStringLiteral("Jan")));

    whileDeleteDialogShows([this]() {
        QTest::mouseClick(control<QToolButton>(*deleteCardDialog, "yesButton"), Qt::LeftButton);
        // Checked inside the loop: Yes reports the missing path and keeps the dialog open. The
        // helper then rejects it.
        EXPECT_EQ(scripted.prompts.messages,
                  QStringList{QStringLiteral("Chyba: soubor \"") + cardPath(QStringLiteral("Jan")) +
                              QStringLiteral("\" neexistuje.")});
        EXPECT_TRUE(deleteCardDialog->isVisible());
    });
    // The menu action is a third way into the delete dialog. The card stays open with its table
    // shown.
    control<QAction>(form, "deleteCardAction")->trigger();

    EXPECT_TRUE(state.cardOpen);
    EXPECT_FALSE(control<CardTable>(form, "cardTable")->isHidden());
}

// Makes a folder one whose files cannot be deleted, for root too: a read-only file system mounted
// there where this process may mount one, otherwise a folder without write permission.
class UndeletableFiles {
public:
    // Only root mounts a tmpfs over the folder, and mounted_ records whether that worked. Other
    // users get no mount, and their permission change waits for lock().
    explicit UndeletableFiles(const std::string& folder) : folder_(folder) {
        std::filesystem::create_directories(folder);
        if (::geteuid() == 0)
            mounted_ =
                ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m") == 0;
    }
    // A detached unmount succeeds even while the folder is busy and discards the tmpfs contents.
    // Without a mount, write permission is restored so the folder can be removed afterwards.
    ~UndeletableFiles() {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
        else
            ::chmod(folder_.c_str(), 0755);
    }
    // Copying would unmount the folder or restore its mode twice.
    UndeletableFiles(const UndeletableFiles&) = delete;
    UndeletableFiles& operator=(const UndeletableFiles&) = delete;

    // Root without a mount cannot be stopped by permission bits, so the folder cannot be made
    // undeletable.
    bool usable() const { return mounted_ || ::geteuid() != 0; }
    // From now on nothing in the folder can be deleted; the reason a deletion then fails.
    std::string lock() {
        // Remounting read-only keeps the files but makes unlinking fail with EROFS. Mode 0555
        // removes write permission on the folder, so unlinking fails with EACCES. The text of that
        // errno is returned so the test can expect it inside the program's message.
        if (mounted_) {
            EXPECT_EQ(::mount("tmpfs", folder_.c_str(), "tmpfs",
                              MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, "size=4m"),
                      0);
            return systemErrorText(EROFS);
        }
        EXPECT_EQ(::chmod(folder_.c_str(), 0555), 0);
        return systemErrorText(EACCES);
    }

private:
    std::string folder_;
    bool mounted_ = false;
};

// A card file that cannot be deleted: the card stays open with its edits, and the message says
// why.
TEST_F(ManagementTest, ACardFileThatCannotBeDeletedStaysOpenWithItsEditsAndTheReason) {
    // Prepared before the window exists, so that when root mounts a tmpfs, the card is then
    // written onto it.
    UndeletableFiles files(programPath("FILES"));
    if (!files.usable())
        GTEST_SKIP() << "no read-only file system can be mounted here";
    MainWindow& form = createWindowWithDialogs();
    openNewCard(form, state, QStringLiteral("Jan"), {{}, QStringLiteral("stará"), {}});
    control<NoteEditor>(form, "noteEditor")->selectAll();
    QTest::keyClicks(control<NoteEditor>(form, "noteEditor"), QStringLiteral("nova"));
    ASSERT_TRUE(state.modified);
    // Locked only after the card has been written and edited, so only the deletion fails.
    const QString reason = QString::fromUtf8(files.lock());

    whileDeleteDialogShows([this]() { QTest::keyClick(deleteCardDialog, Qt::Key_Return); });
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F8);

    EXPECT_FALSE(deleteCardDialog->isVisible());
    // The message names the path, then the system reason followed by a period.
    EXPECT_EQ(scripted.prompts.messages,
              QStringList{QStringLiteral("Chyba: soubor \"") + cardPath(QStringLiteral("Jan")) +
                          QStringLiteral("\" stále existuje. ") + reason + u'.'});
    EXPECT_TRUE(QFile::exists(cardPath(QStringLiteral("Jan"))));
    EXPECT_TRUE(state.cardOpen);
    EXPECT_TRUE(state.modified);
    EXPECT_EQ(state.currentCardName, QStringLiteral("Jan"));
    // The failed deletion leaves the editor visible with the unsaved text, and the list unchanged.
    EXPECT_FALSE(control<NoteEditor>(form, "noteEditor")->isHidden());
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), QStringLiteral("nova"));
    EXPECT_EQ(control<CardList>(form, "cardList")->names(), QStringList{QStringLiteral("Jan.krt")});
}

// The deleted card's edits are still asked about when the program ends, but the save that
// follows a Yes writes nothing, as no card is open.
TEST_F(ManagementTest, LeavingAfterDeletingAModifiedCardAsksAndWritesNothing) {
    // The configuration is written before the window is created and read with it. The ASSERT below
    // confirms that the resulting state has automatic saving off.
    writeProgramFile("config.ini", "P\xF8"
                                   "edm\xECt;Hodnota\r\n12639424\r\n0\r\n");
    MainWindow& form = createWindowWithDialogs();
    ASSERT_FALSE(state.autoSave);
    openNewCard(form, state, QStringLiteral("Jan"), {});
    QTest::keyClicks(control<NoteEditor>(form, "noteEditor"), QStringLiteral("zmena"));

    // The open card is deleted directly from inside the dialog's loop, so the modified state
    // survives with no file behind it.
    whileDeleteDialogShows([this]() { deleteCardDialog->deleteOpenCard(); });
    form.showDeleteCardDialog();
    ASSERT_FALSE(QFile::exists(cardPath(QStringLiteral("Jan"))));
    EXPECT_TRUE(state.modified);
    // Answers Yes to the save question that ending the program raises.
    scripted.prompts.questionAnswers.push_back(true);

    // The window system gives the activation back to the main window once the dialog is gone.
    showActive(form);
    // F10 ends the program. It asks once about the deleted card, writes no file back, and records
    // one exit.
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F10);

    EXPECT_EQ(scripted.prompts.questions, QStringList{QStringLiteral("Uložit změny v \"Jan\" ?")});
    EXPECT_FALSE(QFile::exists(cardPath(QStringLiteral("Jan"))));
    EXPECT_EQ(QDir(state.cardFolder).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(scripted.processEnd.exitCodes.size(), 1u);
}
