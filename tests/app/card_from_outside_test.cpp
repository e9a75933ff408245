// A card handed to the program from outside: on its command line, as a file manager starts it,
// and by a second copy started while the program runs.

#include "app/card_from_outside.h"
#include "app/card_list.h"
#include "app/note_editor.h"
#include "app/running_copy.h"
#include "control.h"
#include "main_window_fixture.h"
#include "open_card.h"

#include <QDialog>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

namespace {

namespace fs = std::filesystem;

// One table row, a note, and an empty optional third part.
const CardContent janContent{{{QStringLiteral("Jméno"), QStringLiteral("Jan Novák")}},
                             QStringLiteral("Poznámka o Janovi"),
                             std::nullopt};

class CardFromOutsideTest : public MainWindowTest {
protected:
    // A card in a folder of the user's, outside the program folder; its path.
    QString userCard(const std::string& folderName, const QString& name,
                     const CardContent& content) {
        fs::create_directories(sources.path() / folderName);
        // The path is joined with '/' and given the .krt extension, and it is returned without
        // being normalised.
        const QString path = QString::fromStdString((sources.path() / folderName).string()) + u'/' +
                             name + QStringLiteral(".krt");
        writeCardFile(path, name, content);
        return path;
    }
    // The path has no trailing slash.
    QString sourcesFolder() const { return QString::fromStdString(sources.path().string()); }
};

// Each form of the argument starts from a new window, a fresh state and no last.file. That way
// each pass shows on its own that the card folder is remembered.
TEST_F(CardFromOutsideTest, OneCardOnTheCommandLineOpensInItsFolderWhichIsRemembered) {
    const QString card = userCard("Moje karty", QStringLiteral("Jan"), janContent);
    const QString cardFolder = sourcesFolder() + QStringLiteral("/Moje karty");
    // As a file manager gives it (an absolute path or an address), and as typed in a terminal
    // (relative to the folder it was typed in).
    for (const QString& argument : {card, QUrl::fromLocalFile(card).toString(QUrl::FullyEncoded),
                                    QStringLiteral("Moje karty/Jan.krt")}) {
        SCOPED_TRACE(argument.toStdString());
        window.reset();
        state = AppState();
        fs::remove(programPath("last.file"));
        MainWindow& form = createWindow();
        showActive(form);
        // The sources folder is passed as the folder the command was typed in, so the relative
        // form "Moje karty/Jan.krt" resolves to the same card.
        openCommandLineCard(form, scripted.prompts, {argument}, sourcesFolder());

        EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty())
            << scripted.prompts.allBoxes().join(u'\n').toStdString();
        // The card folder becomes the card's own folder, with a trailing slash.
        EXPECT_EQ(state.cardFolder, cardFolder + u'/');
        EXPECT_EQ(control<CardList>(form, "cardList")->names(),
                  QStringList{QStringLiteral("Jan.krt")});
        ASSERT_TRUE(state.cardOpen);
        EXPECT_EQ(state.currentCardPath, card);
        EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), janContent.note);
        // Opening from outside leaves the card unmodified.
        EXPECT_FALSE(state.modified);
        EXPECT_EQ(TempFolder::read(programPath("last.file")), cardFolder.toStdString() + "\r\n");
    }
}

TEST_F(CardFromOutsideTest, AnythingElseIsToldAndChangesNothing) {
    const QString card = userCard("karty", QStringLiteral("Jan"), janContent);
    // The card's bytes are kept so the end of the test can show that no case wrote to it.
    const std::string cardBytes = TempFolder::read(card.toStdString());
    sources.write("karty/dopis.txt", "text");
    const QString cards = sourcesFolder() + QStringLiteral("/karty");
    struct Case {
        QStringList arguments;
        // Each case expects at most one message.
        QString message; // empty: nothing is said
    };
    const Case cases[] = {
        {{}, {}},
        {{card, card},
         QStringLiteral("Kartotéka otevírá jen jednu kartu najednou. Zadané soubory proto "
                        "neotevře.")},
        {{cards + QStringLiteral("/Petr.krt")},
         QStringLiteral("Soubor \"") + cards + QStringLiteral("/Petr.krt\" nebyl nalezen.")},
        {{cards + QStringLiteral("/dopis.txt")},
         u'"' + cards +
             QStringLiteral("/dopis.txt\" není soubor karty (.krt), proto se neotevře.")},
        {{cards}, u'"' + cards + QStringLiteral("\" není soubor karty (.krt), proto se neotevře.")},
        {{QStringLiteral("http://example.com/Jan.krt")},
         QStringLiteral("Soubor \"http://example.com/Jan.krt\" nebyl nalezen.")},
        {{QStringLiteral("file://server/karty/Jan.krt")},
         QStringLiteral("Soubor \"file://server/karty/Jan.krt\" nebyl nalezen.")},
    };
    // The window is never shown; these cases need only the core's response.
    MainWindow& form = createWindow();
    const QString startFolder = state.cardFolder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        scripted.prompts.messages.clear();
        // Relative arguments would resolve against the karty folder.
        openCommandLineCard(form, scripted.prompts, c.arguments, cards);
        EXPECT_EQ(scripted.prompts.messages,
                  c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Refusals are messages, not errors.
        EXPECT_TRUE(scripted.prompts.errors.isEmpty());
        // No case changes the card folder or opens a card.
        EXPECT_EQ(state.cardFolder, startFolder);
        EXPECT_FALSE(state.cardOpen);
    }
    // No case writes last.file.
    EXPECT_FALSE(fs::exists(programPath("last.file")));
    EXPECT_EQ(TempFolder::read(card.toStdString()), cardBytes);
}

TEST_F(CardFromOutsideTest, ASecondStartSavesTheOpenCardAsOpenDoesAndOpensItsCard) {
    const QString jan = userCard("karty", QStringLiteral("Jan"), janContent);
    const QString petr = userCard("jiné karty", QStringLiteral("Petr"),
                                  {{}, QStringLiteral("Petrova poznámka"), std::nullopt});
    MainWindow& form = createWindow();
    showActive(form);
    // The argument is absolute, so "/" as the working folder plays no part.
    openCommandLineCard(form, scripted.prompts, {jan}, QStringLiteral("/"));
    ASSERT_TRUE(state.cardOpen);
    control<NoteEditor>(form, "noteEditor")->setPlainText(QStringLiteral("Upravená poznámka"));
    // The minimised window must be restored by the second start.
    form.showMinimized();

    // The running copy is handed Petr's card as a second start would hand it.
    answerSecondStart(form, scripted.prompts, petr);

    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty())
        << scripted.prompts.allBoxes().join(u'\n').toStdString();
    EXPECT_FALSE(form.isMinimized());
    // Jan's edit was saved to his file before Petr's card was opened.
    EXPECT_EQ(readCardFile(jan, QStringLiteral("Jan")).note, QStringLiteral("Upravená poznámka"));
    // Petr's card is now the open one.
    EXPECT_EQ(state.currentCardPath, petr);
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(),
              QStringLiteral("Petrova poznámka"));
    // last.file is Windows-1250, as the other configuration files.
    EXPECT_EQ(TempFolder::read(programPath("last.file")),
              sources.path().string() + "/jin\xE9 karty\r\n");
}

TEST_F(CardFromOutsideTest, NoToWritingOverACardChangedElsewhereKeepsItsEditsOpen) {
    const QString jan = userCard("karty", QStringLiteral("Jan"), janContent);
    const QString petr = userCard("jiné karty", QStringLiteral("Petr"), {});
    MainWindow& form = createWindow();
    openCommandLineCard(form, scripted.prompts, {jan}, QStringLiteral("/"));
    ASSERT_TRUE(state.cardOpen);
    control<NoteEditor>(form, "noteEditor")->setPlainText(QStringLiteral("Upravená poznámka"));
    // Another program writes the card meanwhile.
    writeCardFile(jan, QStringLiteral("Jan"), {{}, QStringLiteral("Cizí změna"), std::nullopt});
    // These bytes show later that the card was not written over.
    const std::string changedElsewhere = TempFolder::read(jan.toStdString());
    // Escape to the question: nothing is stored, nothing is left.
    scripted.prompts.choiceAnswers = {2};

    answerSecondStart(form, scripted.prompts, petr);

    // Exactly one question was asked, and it says the card was changed elsewhere.
    ASSERT_EQ(scripted.prompts.choices.size(), 1);
    EXPECT_TRUE(scripted.prompts.choices[0].startsWith(
        QStringLiteral("Karta \"Jan\" byla mezitím změněna jinde.")));
    // Jan's card stays open with the user's edit, and Petr's card is not opened.
    EXPECT_TRUE(state.cardOpen);
    EXPECT_EQ(state.currentCardPath, jan);
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(),
              QStringLiteral("Upravená poznámka"));
    EXPECT_EQ(TempFolder::read(jan.toStdString()), changedElsewhere);
}

TEST_F(CardFromOutsideTest, ASecondStartWhileADialogIsOpenOnlyBringsTheDialogForward) {
    const QString jan = userCard("karty", QStringLiteral("Jan"), janContent);
    MainWindow& form = createWindow();
    showActive(form);
    QDialog dialog(&form);
    // An application-modal dialog is active, as the assertion below checks.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);

    // Nothing is opened or remembered, and the dialog stays on screen.
    answerSecondStart(form, scripted.prompts, jan);

    EXPECT_FALSE(state.cardOpen);
    EXPECT_FALSE(fs::exists(programPath("last.file")));
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
    EXPECT_TRUE(dialog.isVisible());
}

// The socket between a second copy and the running one, both ends real.
class RunningCopyTest : public ::testing::Test {
protected:
    const TempFolder folder;
    // The socket path is derived from the temporary folder, with a trailing slash.
    const QString socketPath = runningCopySocketPath(QString::fromStdString(folder.withSlash()));
};

TEST_F(RunningCopyTest, TheRunningCopyGetsTheCardOfTheSecondStart) {
    // A short folder gives a usable socket path.
    ASSERT_FALSE(socketPath.isEmpty());
    // No copy listens yet: the second start is told so at once.
    EXPECT_FALSE(handToRunningCopy(socketPath, QStringLiteral("/karty/Jan.krt"), 1000));

    RunningCopyListener listener;
    ASSERT_TRUE(listener.listen(socketPath));
    // Each request the listener accepts emits startedAgain with the card path as its first
    // argument.
    QSignalSpy started(&listener, &RunningCopyListener::startedAgain);
    // A card with non-ASCII letters and spaces, and an empty path, are each passed through
    // unchanged.
    for (const QString& card : {QStringLiteral("/karty/Žofie Nováková.krt"), QString()}) {
        // The second copy waits for the answer, so it runs beside this event loop.
        std::future<bool> handed =
            std::async(std::launch::async, [&]() { return handToRunningCopy(socketPath, card); });
        // Polling with qWait keeps the event loop running, so the listener can answer.
        while (handed.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QTest::qWait(10);
        EXPECT_TRUE(handed.get());
    }
    // The signals can arrive after the hand-overs return, so the test waits for both.
    QTRY_COMPARE(started.size(), 2);
    EXPECT_EQ(started[0][0].toString(), QStringLiteral("/karty/Žofie Nováková.krt"));
    EXPECT_EQ(started[1][0].toString(), QString());

    listener.close();
    // Closing the listener removes the socket file.
    EXPECT_FALSE(fs::exists(socketPath.toStdString()));
}

TEST_F(RunningCopyTest, AnEndlessRequestIsCutOffAndAFolderTooDeepHasNoSocket) {
    RunningCopyListener listener;
    ASSERT_TRUE(listener.listen(socketPath));
    QSignalSpy started(&listener, &RunningCopyListener::startedAgain);
    QLocalSocket peer;
    peer.connectToServer(socketPath);
    ASSERT_TRUE(peer.waitForConnected(1000));
    // 64 KiB with no line end is never a whole request.
    const QByteArray noLineEnd(64 * 1024, 'a');
    peer.write(noLineEnd);
    // The listener drops the peer within five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState, 5000);
    // The request is dropped without emitting startedAgain.
    EXPECT_EQ(started.size(), 0);

    // A folder path of more than 120 characters gives an empty socket path.
    EXPECT_TRUE(runningCopySocketPath(QStringLiteral("/") + QString(120, u'd') + u'/').isEmpty());
}

} // namespace
