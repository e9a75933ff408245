/*
 * Tests how the main window takes files dropped on it. handleDroppedFiles reads text files into
 * the card's note and offers pictures through the picture dialog, whose choice is stored as a BMP
 * member in the work folder. Each test opens a card through the DropTest fixture and queues
 * answers in scripted.prompts for the questions and file dialogs the drop may raise. It then
 * checks the note, the stored member, the recorded boxes and state.modified. The last test sends
 * real drag-enter and drop events to show that the window itself takes drops and handles them once
 * the event loop runs.
 */
#include "app/card_list.h"
#include "app/card_table.h"
#include "app/note_editor.h"
#include "control.h"
#include "jpeg_file.h"
#include "main_window_fixture.h"
#include "open_card.h"

#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// "Příliš žluťoučký" and a second line in Windows-1250 with CR LF, as a note file from Windows.
const std::string czechNoteBytes = "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD\r\nk\xF9\xF2";
const QString czechNote = QStringLiteral("Příliš žluťoučký\nkůň");

// An RGB32 picture of one colour, used as the content of the BMP, PNG and JPEG test files.
QImage solid(int width, int height, QColor colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

} // namespace

class DropTest : public MainWindowTest {
protected:
    // The card Jan with the given note, open in a shown window.
    MainWindow& openCard(const QString& note) {
        // The window is shown and active before the card opens, as a user's window would be.
        MainWindow& form = createWindow();
        showActive(form);
        openNewCard(form, state, QStringLiteral("Jan"), {{}, note, std::nullopt});
        return form;
    }

    // Writes the picture's BMP bytes under the source folder and returns the full path, the form a
    // drop delivers.
    QString bmpFile(const std::string& name, const QImage& picture) {
        return sourceFile(name, bmpBytes(picture));
    }
    // Path of the card's stored picture in the work folder; tests read it back as BMP or check
    // that it is absent.
    QString member() const { return state.workFolder + QStringLiteral("Jan1.bmp"); }
};

TEST_F(DropTest, TextFileFillsAnEmptyNoteWithoutAQuestion) {
    MainWindow& form = openCard(QString());
    // The note is empty, so the text takes its place with no question box, and the card is marked
    // modified.
    form.handleDroppedFiles({sourceFile("Poznámka.TXT", czechNoteBytes)});

    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), czechNote);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
    EXPECT_TRUE(state.modified);
}

// Today's desktops write text files in UTF-8: such a file reads as written, without its
// byte-order mark; a file from Windows still reads as Windows-1250.
TEST_F(DropTest, Utf8TextFilesAreReadAsUtf8) {
    MainWindow& form = openCard(QString());
    const QString utf8Note = QStringLiteral("Poznámka z e-mailu: Ďábelská\nkůň");
    // The three leading bytes are the UTF-8 byte-order mark, put before the note's UTF-8 text.
    form.handleDroppedFiles({sourceFile("mail.txt", "\xEF\xBB\xBF" + utf8Note.toStdString())});
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), utf8Note);

    // The note now holds text, so the second drop asks before replacing it; the queued yes lets
    // the replacement through.
    scripted.prompts.questionAnswers.push_back(true);
    form.handleDroppedFiles({sourceFile("windows.txt", czechNoteBytes)});
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), czechNote);
}

// A text file that no note could hold is refused unread; the note stays as it was.
TEST_F(DropTest, ATextFileFarLargerThanANoteIsRefused) {
    MainWindow& form = openCard(QString());
    // 524,289 bytes of one letter, one past four times 128 × 1024.
    form.handleDroppedFiles({sourceFile("velky.txt", std::string(4 * 128 * 1024 + 1, 'a'))});
    EXPECT_EQ(scripted.prompts.errors,
              QStringList{QStringLiteral("Soubor \"velky.txt\" je na poznámku karty příliš "
                                         "velký: poznámka může mít nejvýše 128\u00A0kB.")});
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->toPlainText().isEmpty());
    // Nothing was read, so the card stays unmarked.
    EXPECT_FALSE(state.modified);
}

// A PNG is offered as the card's picture as a JPEG or BMP is, and stored as its BMP.
TEST_F(DropTest, DroppedPngIsTakenAsAPicture) {
    MainWindow& form = openCard(QString());
    // Creates the path with empty content; the save below overwrites it with real PNG data.
    const QString path = sourceFile("obrazky/Fotka.png", "");
    ASSERT_TRUE(solid(400, 300, Qt::red).save(path, "PNG"));
    scripted.prompts.fileAnswers.push_back(path);

    form.handleDroppedFiles({path});

    ASSERT_EQ(scripted.prompts.fileDialogsShown, 1);
    EXPECT_EQ(scripted.prompts.lastFileDialog->fileName, path);
    EXPECT_EQ(scripted.prompts.lastFileDialog->filters.first().description,
              QStringLiteral("Obrázky JPG, PNG, BMP a další"));
    // One pixel in the middle of the stored member shows that the red picture was converted and
    // kept.
    EXPECT_EQ(QImage(member(), "BMP").pixel(160, 120), qRgb(255, 0, 0));
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

struct ReplaceCase {
    const char* name;
    bool yes;
    // Lets googletest print a case by its name rather than by its raw bytes.
    friend void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }
};

class ReplaceNoteTest : public DropTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceNoteTest, TextFileOntoANoteWithTextAsksFirst) {
    MainWindow& form = openCard(QStringLiteral("dosavadní"));
    scripted.prompts.questionAnswers.push_back(GetParam().yes);

    form.handleDroppedFiles({sourceFile("sub/Poznámka.txt", czechNoteBytes)});

    // The question names the file without its "sub/" folder.
    EXPECT_EQ(scripted.prompts.questions,
              QStringList{QStringLiteral("Vyměnit \"Poznámka.txt\" za dosavadní text?")});
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(),
              GetParam().yes ? czechNote : QStringLiteral("dosavadní"));
    EXPECT_EQ(state.modified, GetParam().yes);
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplaceNoteTest,
                         ::testing::Values(ReplaceCase{"Yes", true}, ReplaceCase{"No", false}),
                         [](const ::testing::TestParamInfo<ReplaceCase>& test) {
                             // Each instantiation takes its case's name, so the two runs end in
                             // /Yes and /No.
                             return std::string(test.param.name);
                         });

TEST_F(DropTest, DroppedBmpPrefillsThePictureDialog) {
    MainWindow& form = openCard(QString());
    const QString path = bmpFile("obrazky/Obr.Bmp", solid(400, 300, Qt::red));
    scripted.prompts.fileAnswers.push_back(path);

    form.handleDroppedFiles({path});

    ASSERT_EQ(scripted.prompts.fileDialogsShown, 1);
    EXPECT_EQ(scripted.prompts.lastFileDialog->fileName, path);
    // The dialog opens in the dropped file's own folder, not in a folder chosen earlier.
    EXPECT_EQ(scripted.prompts.lastFileDialog->folder,
              QString::fromStdString(sources.withSlash()) + QStringLiteral("obrazky"));
    EXPECT_EQ(QImage(member(), "BMP").pixel(160, 120), qRgb(255, 0, 0));
    EXPECT_TRUE(state.modified);
}

TEST_F(DropTest, CancellingTheDialogOfADroppedPictureKeepsTheOldOne) {
    MainWindow& form = createWindow();
    showActive(form);
    openNewCard(form, state, QStringLiteral("Jan"), {{}, QString(), solid(320, 240, Qt::blue)});
    // Bytes of the blue member before the drop, compared after it.
    const std::string before = TempFolder::read(member().toStdString());

    // No file answer is queued, so the dialog ends without a choice and the member must keep its
    // bytes.
    form.handleDroppedFiles({sourceFile("photo.jpg", encodeJpeg(solid(64, 48, Qt::red)))});

    EXPECT_EQ(scripted.prompts.fileDialogsShown, 1);
    EXPECT_EQ(TempFolder::read(member().toStdString()), before);
}

// The paths come whole, however long: no buffer cuts them at 254 characters.
TEST_F(DropTest, PathsLongerThan254CharactersAreTakenWhole) {
    MainWindow& form = openCard(QString());
    // 242 characters of folders below the source folder; with that folder's path and the file
    // name, the text path passes 254, as the assert below checks.
    const std::string deep = std::string(120, 'a') + "/" + std::string(120, 'b') + "/";
    const QString text = sourceFile(deep + "note.txt", "whole");
    const QString picture = bmpFile(deep + "picture.bmp", solid(40, 30, Qt::green));
    ASSERT_GT(text.size(), 254);
    // The picture's dialog is cancelled; the test only checks that it was given the full path.
    scripted.prompts.fileAnswers.push_back(std::nullopt);

    form.handleDroppedFiles({text, picture});

    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), QStringLiteral("whole"));
    ASSERT_EQ(scripted.prompts.fileDialogsShown, 1);
    EXPECT_EQ(scripted.prompts.lastFileDialog->fileName, picture);
}

TEST_F(DropTest, SeveralFilesAreTakenInOrderAndOthersSkipped) {
    MainWindow& form = openCard(QString());
    const QString first = bmpFile("first.bmp", solid(40, 30, Qt::green));
    const QString second = sourceFile("second.JPG", encodeJpeg(solid(40, 30, Qt::white)));
    scripted.prompts.fileAnswers.push_back(first);
    scripted.prompts.fileAnswers.push_back(std::nullopt);

    // a.doc is neither text nor picture and is skipped; b.txt fills the empty note without a
    // question, between the two picture dialogs.
    form.handleDroppedFiles({sourceFile("a.doc", "x"), first, sourceFile("b.txt", "note"), second});

    // One dialog per picture; the last one confirmed is the card's picture.
    EXPECT_EQ(scripted.prompts.fileDialogsShown, 2);
    // first.bmp is confirmed and stored; the cancelled dialog for second.JPG leaves that member,
    // so the checked pixel stays green.
    EXPECT_EQ(scripted.prompts.lastFileDialog->fileName, second);
    EXPECT_EQ(QImage(member(), "BMP").pixel(160, 120), qRgb(0, 255, 0));
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), QStringLiteral("note"));
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

TEST_F(DropTest, ADamagedPictureEndsTheWholeDrop) {
    MainWindow& form = openCard(QString());
    // The .jpeg extension sends the file to the JPEG reader; its text content fails there, and the
    // error names its first two bytes.
    const QString broken = sourceFile("broken.jpeg", "not a picture");
    scripted.prompts.fileAnswers.push_back(broken);

    // The failed picture stops the drop: later.txt is never read, so the note stays empty and no
    // member file is written.
    form.handleDroppedFiles({broken, sourceFile("later.txt", "later")});

    EXPECT_EQ(
        scripted.prompts.errors,
        QStringList{QStringLiteral(
            "Obrázek \"broken.jpeg\" nelze načíst: Nejde o soubor JPEG: začíná bajty 0x6E 0x6F.")});
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->toPlainText().isEmpty());
    EXPECT_FALSE(QFile::exists(member()));
}

TEST_F(DropTest, DropsWhileNoCardIsOpenAreIgnored) {
    // createWindow alone opens no card, so nothing takes the dropped files.
    MainWindow& form = createWindow();
    form.handleDroppedFiles(
        {sourceFile("note.txt", "text"), bmpFile("picture.bmp", solid(40, 30, Qt::green))});

    EXPECT_EQ(scripted.prompts.fileDialogsShown, 0);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->toPlainText().isEmpty());
    EXPECT_FALSE(state.modified);
}

// A drop from a file manager arrives as file addresses; a drop anywhere on the window reaches
// the window, the note and the open cell included, since none of them takes drops itself.
TEST_F(DropTest, AFileManagersDropReachesTheWindowFromEveryControl) {
    MainWindow& form = openCard(QString());
    control<CardTable>(form, "cardTable")->setFocus();
    control<CardTable>(form, "cardTable")->setCurrentCell(0, 0);
    ASSERT_NE(control<CardTable>(form, "cardTable")->cellEditor(), nullptr);
    for (QWidget* control :
         {static_cast<QWidget*>(control<NoteEditor>(form, "noteEditor")),
          control<NoteEditor>(form, "noteEditor")->viewport(),
          static_cast<QWidget*>(control<CardTable>(form, "cardTable")->cellEditor()),
          control<CardTable>(form, "cardTable")->viewport(),
          static_cast<QWidget*>(control<CardList>(form, "cardList")),
          control<CardList>(form, "cardList")->viewport(),
          static_cast<QWidget*>(control<QFrame>(form, "pictureFrame"))}) {
        // The drop goes to the nearest widget, from the one under the pointer up, that takes drops.
        QWidget* target = control;
        // Walks up the parent chain as Qt does when choosing a drop target.
        while (target != nullptr && !target->acceptDrops())
            target = target->parentWidget();
        // The class name tells which control failed the check.
        EXPECT_EQ(target, &form) << control->metaObject()->className();
    }

    QMimeData data;
    // A file address as a file manager sends it; the text holds a byte outside UTF-8, so it is
    // read as a Windows file, giving the text checked below.
    data.setUrls({QUrl::fromLocalFile(sourceFile("Dopis.TXT", "Dobr\xFD den"))});
    QDragEnterEvent enter(QPoint(300, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    // Only an accepted enter event lets a drag go on to a drop over the window.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Handled once the drop has returned to the file manager.
    EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->toPlainText().isEmpty());
    // Runs the handling the drop left queued for the event loop; only then does the note fill.
    QCoreApplication::processEvents();

    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), QStringLiteral("Dobrý den"));
}
