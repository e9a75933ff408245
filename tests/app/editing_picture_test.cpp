/*
 * Tests choosing, storing and removing a card's picture through the main window. A click on the
 * picture, F9 or the context menu opens the picture dialog, whose answer comes from
 * scripted.prompts. The chosen file is read by its extension and fitted into a 320 × 240 BMP
 * member in the work folder, which replaces the placeholder on screen. Each test compares the
 * member's bytes, the shown picture, the recorded dialogs and messages, and state.modified before
 * and after the command. Pictures are built from two colour halves, so checks at known pixels show
 * where each half landed after scaling.
 */
#include "app/card_list.h"
#include "app/card_table.h"
#include "control.h"
#include "dialogs/clickable_label.h"
#include "jpeg_file.h"
#include "main_window_fixture.h"
#include "open_card.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// A picture of two colour halves, side by side or one above the other.
QImage halves(int width, int height, QColor first, QColor second, bool sideBySide) {
    // RGB32, so setPixel takes the colour's rgb() value as it is.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(
                x, y, ((sideBySide ? x < width / 2 : y < height / 2) ? first : second).rgb());
    return picture;
}

const QColor red(200, 30, 30);
const QColor blue(30, 30, 200);
const QColor green(20, 160, 40);
const QColor yellow(230, 220, 20);

// Close enough for a colour that went through JPEG compression.
bool near(QRgb pixel, QColor expected) {
    // Each channel may differ by at most 16; a pixel read as (210, 25, 38) still counts as red.
    return std::abs(qRed(pixel) - expected.red()) <= 16 &&
           std::abs(qGreen(pixel) - expected.green()) <= 16 &&
           std::abs(qBlue(pixel) - expected.blue()) <= 16;
}

// Raw bytes of a file, used to show that a member was left byte for byte as it was.
std::string fileBytes(const QString& path) {
    return TempFolder::read(path.toStdString());
}

} // namespace

class PictureEditingTest : public MainWindowTest {
protected:
    // The card Jan, with the old picture (blue) when asked, open in a shown window.
    MainWindow& openCard(bool withPicture) {
        MainWindow& form = createWindow();
        showActive(form);
        std::optional<QImage> picture;
        // Blue in both halves makes the old picture one plain 320 × 240 colour.
        if (withPicture)
            picture = halves(320, 240, blue, blue, true);
        // The card also gets the table line a=1 and the note "pozn".
        openNewCard(
            form, state, QStringLiteral("Jan"),
            {{{QStringLiteral("a"), QStringLiteral("1")}}, QStringLiteral("pozn"), picture});
        return form;
    }

    QString member() const { return state.workFolder + QStringLiteral("Jan1.bmp"); }
};

struct ChoiceCase {
    const char* name;
    const char* fileName;
    bool jpeg; // JPEG bytes, else BMP bytes
    // Portrait gives a 480 × 640 picture of green and yellow side by side; otherwise it is 640 ×
    // 480 with red above blue.
    bool portrait;
    // Whether the file is expected to become the member.
    bool stored;
    friend void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }
};

class PictureChoiceTest : public PictureEditingTest,
                          public ::testing::WithParamInterface<ChoiceCase> {};

// A click on the picture opens the dialog; the file's extension alone decides how it is read.
TEST_P(PictureChoiceTest, ClickOnThePictureChoosesAFile) {
    const ChoiceCase& c = GetParam();
    MainWindow& form = openCard(false);
    const QImage source =
        c.portrait ? halves(480, 640, green, yellow, true) : halves(640, 480, red, blue, false);
    // The bytes follow jpeg alone, so "photo" and "photo.jpe" hold real JPEG data and are still
    // refused.
    const QString path = sourceFile(c.fileName, c.jpeg ? encodeJpeg(source) : bmpBytes(source));
    scripted.prompts.fileAnswers.push_back(path);

    QTest::mouseClick(control<ClickableLabel>(form, "picture"), Qt::LeftButton);

    ASSERT_EQ(scripted.prompts.fileDialogsShown, 1);
    const OpenFileDialog& dialog = *scripted.prompts.lastFileDialog;
    EXPECT_EQ(dialog.title, QStringLiteral("Vyberte obrázek"));
    // The type list names what is read (its entries: picture_dialog_filters).
    ASSERT_EQ(dialog.filters.size(), 5);
    EXPECT_EQ(dialog.filters[0].description, QStringLiteral("Obrázky JPG, PNG, BMP a další"));
    EXPECT_TRUE(dialog.filters[0].patterns.startsWith(
        QStringLiteral("*.bmp;*.BMP;*.jpg;*.JPG;*.jpeg;*.JPEG;")));
    EXPECT_EQ(dialog.filters[1].description, QStringLiteral("JPEG Obrázky"));
    EXPECT_EQ(dialog.filters[1].patterns, QStringLiteral("*.jpg;*.JPG;*.jpeg;*.JPEG"));
    EXPECT_EQ(dialog.filters[2].description, QStringLiteral("PNG Obrázky"));
    EXPECT_EQ(dialog.filters[3].description, QStringLiteral("BMP Obrázky"));
    EXPECT_EQ(dialog.filters[3].patterns, QStringLiteral("*.bmp;*.BMP"));
    EXPECT_EQ(dialog.filters[4].description, QStringLiteral("Všechny soubory"));
    EXPECT_EQ(dialog.filters[4].patterns, QStringLiteral("*.*"));
    EXPECT_EQ(dialog.filterIndex, 0);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
    // Taken or not, the command marks the card.
    EXPECT_TRUE(state.modified);

    // A refused file leaves no member and keeps the placeholder on screen, though the card is
    // still marked.
    if (!c.stored) {
        EXPECT_FALSE(QFile::exists(member()));
        EXPECT_EQ(shownPicture(form), placeholderPicture());
        return;
    }
    const QImage stored(member(), "BMP");
    // Both inputs end as 320 × 240: the 640 × 480 picture fills it exactly, and the portrait is
    // fitted by its height.
    ASSERT_EQ(stored.size(), QSize(320, 240));
    EXPECT_EQ(shownPicture(form), stored.convertToFormat(QImage::Format_RGB32));
    if (c.portrait) {
        // 480 × 640 fills the height, 180 wide from x = 70, white bars beside it.
        EXPECT_EQ(stored.pixel(69, 120), qRgb(255, 255, 255));
        EXPECT_EQ(stored.pixel(250, 120), qRgb(255, 255, 255));
        // The portrait's green half spans x 70 to 159 and its yellow half x 160 to 249.
        EXPECT_TRUE(near(stored.pixel(100, 10), green));
        EXPECT_TRUE(near(stored.pixel(220, 230), yellow));
    } else {
        // 640 × 480 scales by one half, so red fills rows 0 to 119 and blue rows 120 to 239; rows
        // 100 and 140 lie clear of the seam.
        EXPECT_TRUE(near(stored.pixel(0, 0), red));
        EXPECT_TRUE(near(stored.pixel(319, 100), red));
        EXPECT_TRUE(near(stored.pixel(0, 239), blue));
        EXPECT_TRUE(near(stored.pixel(319, 140), blue));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PictureChoiceTest,
    ::testing::Values(ChoiceCase{"Jpg", "photo.jpg", true, false, true},
                      ChoiceCase{"JpegInMixedCase", "photo.JpEg", true, false, true},
                      ChoiceCase{"JpegPortrait", "photo.JPEG", true, true, true},
                      ChoiceCase{"Bmp", "photo.bmp", false, false, true},
                      ChoiceCase{"BmpPortraitInCapitals", "PHOTO.BMP", false, true, true},
                      ChoiceCase{"JpeIsNotTaken", "photo.jpe", true, false, false},
                      ChoiceCase{"DocIsNotTaken", "photo.doc", false, false, false},
                      ChoiceCase{"NoExtensionIsNotTaken", "photo", true, false, false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& test) { return std::string(test.param.name); });

TEST_F(PictureEditingTest, CancelledDialogMarksTheCardAndKeepsThePicture) {
    MainWindow& form = openCard(true);
    const std::string before = fileBytes(member());
    const QImage shown = shownPicture(form);

    // F9 on the card list opens the picture dialog; no answer is queued, so it ends without a
    // choice.
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F9);

    EXPECT_EQ(scripted.prompts.fileDialogsShown, 1);
    // Opening the dialog marks the card even though nothing changed.
    EXPECT_TRUE(state.modified);
    EXPECT_EQ(fileBytes(member()), before);
    EXPECT_EQ(shownPicture(form), shown);
}

// The first showing starts in the user's home folder, not wherever the program was started.
TEST_F(PictureEditingTest, TheFirstShowingStartsInTheHomeFolder) {
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    // The test can only tell the two folders apart if the program was not started in the home
    // folder.
    ASSERT_NE(QDir::currentPath(), QString::fromUtf8(user->pw_dir));
    MainWindow& form = openCard(false);
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F9);

    ASSERT_EQ(scripted.prompts.fileDialogsShown, 1);
    EXPECT_EQ(scripted.prompts.lastFileDialog->folder, QString::fromUtf8(user->pw_dir));
}

// The one dialog keeps the folder and file of the last choice for the next showing.
TEST_F(PictureEditingTest, TheDialogRemembersTheLastChosenFile) {
    MainWindow& form = openCard(false);
    const QString path = sourceFile("sub/first.jpg", encodeJpeg(halves(64, 48, red, blue, true)));
    scripted.prompts.fileAnswers.push_back(path);
    // The first F9 takes the queued path; the second, with no answer left, only shows what the
    // dialog kept.
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F9);
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F9);

    ASSERT_EQ(scripted.prompts.fileDialogsShown, 2);
    EXPECT_EQ(scripted.prompts.lastFileDialog->fileName, path);
    EXPECT_EQ(scripted.prompts.lastFileDialog->folder,
              QString::fromStdString(sources.withSlash()) + QStringLiteral("sub"));
}

struct DamageCase {
    const char* name;
    const char* fileName;
    int keptBytes; // the first bytes of a good file of its kind; -1: BMP bytes under this name
    const char* error;
    friend void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }
};

class DamagedPictureTest : public PictureEditingTest,
                           public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedPictureTest, ShowsTheDecodersTextAndChangesNothing) {
    const DamageCase& c = GetParam();
    MainWindow& form = openCard(true);
    const QImage source = halves(640, 480, red, blue, false);
    // JPEG encoding is used only for a .jpg name with keptBytes of 0 or more; bmp.jpg, with -1,
    // gets BMP bytes under its JPEG name.
    std::string bytes = std::string(c.fileName).ends_with(".jpg") && c.keptBytes >= 0
                            ? encodeJpeg(source)
                            : bmpBytes(source);
    if (c.keptBytes >= 0)
        bytes.resize(static_cast<std::size_t>(c.keptBytes));
    scripted.prompts.fileAnswers.push_back(sourceFile(c.fileName, bytes));
    const std::string before = fileBytes(member());
    const QImage shown = shownPicture(form);

    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F9);

    ASSERT_EQ(scripted.prompts.errors.size(), 1);
    // Only the start is compared, since the BMP case's message may go on; the full text is printed
    // on failure.
    EXPECT_TRUE(scripted.prompts.errors[0].startsWith(QString::fromUtf8(c.error)))
        << scripted.prompts.errors[0].toStdString();
    EXPECT_EQ(fileBytes(member()), before);
    EXPECT_EQ(shownPicture(form), shown);
    // A read failure, unlike a cancelled dialog, leaves the card unmarked.
    EXPECT_FALSE(state.modified);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPictureTest,
    ::testing::Values(DamageCase{"CutJpeg", "cut.jpg", 600,
                                 "Obrázek \"cut.jpg\" nelze načíst: Předčasný konec souboru JPEG."},
                      DamageCase{"BmpNamedJpeg", "bmp.jpg", -1,
                                 "Obrázek \"bmp.jpg\" nelze načíst: Nejde o soubor JPEG: začíná "
                                 "bajty 0x42 0x4D."},
                      DamageCase{"CutBmp", "cut.bmp", 100,
                                 "Obrázek \"cut.bmp\" nelze načíst: Obrázek BMP je poškozený"}),
    [](const ::testing::TestParamInfo<DamageCase>& test) { return std::string(test.param.name); });

TEST_F(PictureEditingTest, RemovingThePictureDeletesTheMemberAndShowsThePlaceholder) {
    MainWindow& form = openCard(true);
    // Removal asks nothing: it deletes the member and shows the placeholder.
    control<QAction>(form, "removePictureAction")->trigger();

    EXPECT_FALSE(QFile::exists(member()));
    EXPECT_EQ(shownPicture(form), placeholderPicture());
    EXPECT_TRUE(state.modified);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
    // The card file loses the picture at the next save.
    QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F2);
    EXPECT_EQ(cardEntryNames(state.cardFolder + QStringLiteral("Jan.krt")),
              (QStringList{QStringLiteral("Jan.tbl"), QStringLiteral("Jan.txt")}));
}

TEST_F(PictureEditingTest, RemovingWithoutAPictureDoesNothing) {
    MainWindow& form = openCard(false);
    // With no member to delete, the command neither marks the card nor shows any box.
    control<QAction>(form, "removePictureAction")->trigger();

    EXPECT_FALSE(state.modified);
    EXPECT_EQ(shownPicture(form), placeholderPicture());
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

TEST_F(PictureEditingTest, AMemberThatCannotBeDeletedIsReportedAndKept) {
    MainWindow& form = openCard(true);
    const QImage shown = shownPicture(form);
    // A folder with something in it stands in for a picture file that cannot be deleted.
    std::filesystem::remove(member().toStdString());
    std::filesystem::create_directories(member().toStdString() + "/keep");

    // The failed deletion shows one message, keeps the shown picture and leaves the card unmarked.
    control<QAction>(form, "removePictureAction")->trigger();

    EXPECT_EQ(scripted.prompts.messages,
              QStringList{QStringLiteral("Nastala chyba při odstraňování obrázku!")});
    EXPECT_EQ(shownPicture(form), shown);
    EXPECT_FALSE(state.modified);
}

// The picture, its panel and the table share the context menu with both picture commands.
TEST_F(PictureEditingTest, ContextMenuOfThePictureItsPanelAndTheTable) {
    MainWindow& form = openCard(true);
    for (QWidget* owner : {static_cast<QWidget*>(control<ClickableLabel>(form, "picture")),
                           static_cast<QWidget*>(control<QFrame>(form, "pictureFrame")),
                           control<CardTable>(form, "cardTable")->viewport()}) {
        // A mouse context event at (5, 5) inside the control, with the matching global position
        // for placing the menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                owner->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(owner, &event);
        EXPECT_TRUE(control<QMenu>(form, "pictureMenu")->isVisible())
            << owner->objectName().toStdString();
        // Closed so that the next control's event must show it again.
        control<QMenu>(form, "pictureMenu")->close();
    }
    // The shared menu holds exactly these two actions, in this order.
    EXPECT_EQ(control<QMenu>(form, "pictureMenu")->actions(),
              (QList<QAction*>{control<QAction>(form, "popupChoosePictureAction"),
                               control<QAction>(form, "popupRemovePictureAction")}));

    // The popup actions run the same commands as the main ones: the dialog opens, then the member
    // is removed.
    control<QAction>(form, "popupChoosePictureAction")->trigger();
    EXPECT_EQ(scripted.prompts.fileDialogsShown, 1);
    control<QAction>(form, "popupRemovePictureAction")->trigger();
    EXPECT_FALSE(QFile::exists(member()));
}
