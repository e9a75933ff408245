#include "main_window_fixture.h"
#include "open_card.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QImage solid(QColor colour) {
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

const QList<TableLine> janLines{{QStringLiteral("Jméno"), QStringLiteral("Jan")},
                                {QStringLiteral("Věk"), QStringLiteral("40")}};

} // namespace

// The card Jan (a table, a note and a picture) open in a shown window, with the rename input
// box answered by script.
class RenameTest : public MainWindowTest {
protected:
    TForm1& openJan() {
        TForm1& form = createWindow();
        showActive(form);
        openNewCard(form, QStringLiteral("Jan"),
                    {janLines, QStringLiteral("poznámka"), solid(Qt::blue)});
        return form;
    }

    QStringList cardFiles() const { return QDir(state.CardFolder).entryList(QDir::Files); }

    // An edit not yet saved: a third line typed into the table.
    void addUnsavedLine(TForm1& form) {
        form.ListB->setCurrentGridRow(2);
        form.Addline1Click();
        form.ListB->item(2, 0)->setText(QStringLiteral("Nový"));
        ASSERT_EQ(state.Modified, 1);
    }
};

TEST_F(RenameTest, JanBecomesPetrWithEveryMemberAndItsPendingEdits) {
    TForm1& form = openJan();
    addUnsavedLine(form);
    scripted.prompts.textAnswers.push_back(QStringLiteral("Petr"));

    form.Pejmenovat1->trigger();

    EXPECT_EQ(scripted.prompts.textPrompts,
              QStringList{QStringLiteral("Přejmenovat|Prosím napište nový název|Jan")});
    EXPECT_EQ(cardFiles(), QStringList{QStringLiteral("Petr.krt")});
    EXPECT_EQ(cardEntryNames(cardPath(QStringLiteral("Petr"))),
              (QStringList{QStringLiteral("Petr.tbl"), QStringLiteral("Petr.txt"),
                           QStringLiteral("Petr1.bmp")}));
    const CardContent saved =
        readCardFile(cardPath(QStringLiteral("Petr")), QStringLiteral("Petr"));
    EXPECT_EQ(saved.lines, janLines + QList<TableLine>({{QStringLiteral("Nový"), QString()}}));
    EXPECT_EQ(saved.note, QStringLiteral("poznámka"));
    ASSERT_TRUE(saved.picture.has_value());
    EXPECT_EQ(saved.picture->pixel(10, 10), qRgb(0, 0, 255));

    // Reopened from its new file under its new name.
    EXPECT_TRUE(state.CardOpen);
    EXPECT_EQ(state.CurrentCardName, QStringLiteral("Petr"));
    EXPECT_EQ(state.CurrentCardPath, cardPath(QStringLiteral("Petr")));
    EXPECT_EQ(state.Modified, 0);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka - Petr"));
    EXPECT_EQ(form.List->selectedPath(), cardPath(QStringLiteral("Petr")));
    EXPECT_EQ(form.ListB->lineCount(), 3);
    EXPECT_TRUE(QFile::exists(state.WorkFolder + QStringLiteral("Petr1.bmp")));
    // The input box alone was shown.
    EXPECT_EQ(scripted.prompts.allBoxes().size(), 1);
}

TEST_F(RenameTest, CancelKeepsTheNameButStillSavesAndReopens) {
    TForm1& form = openJan();
    addUnsavedLine(form);
    scripted.prompts.textAnswers.push_back(std::nullopt);

    form.Pejmenovat1Click();

    EXPECT_EQ(cardFiles(), QStringList{QStringLiteral("Jan.krt")});
    EXPECT_EQ(readCardFile(cardPath(QStringLiteral("Jan")), QStringLiteral("Jan")).lines.size(), 3);
    EXPECT_EQ(state.Modified, 0);
    EXPECT_EQ(state.CurrentCardName, QStringLiteral("Jan"));
    EXPECT_EQ(form.ListB->lineCount(), 3);
}

TEST_F(RenameTest, RenamesTheOpenCardWhateverIsSelected) {
    TForm1& form = openJan();
    writeCardFile(cardPath(QStringLiteral("Adam")), QStringLiteral("Adam"), {});
    form.List->reread();
    form.List->selectName(QStringLiteral("Adam.krt"));
    scripted.prompts.textAnswers.push_back(QStringLiteral("Petr"));

    form.Pejmenovat1Click();

    EXPECT_EQ(cardFiles(), (QStringList{QStringLiteral("Adam.krt"), QStringLiteral("Petr.krt")}));
    EXPECT_EQ(state.CurrentCardName, QStringLiteral("Petr"));
}

struct OccupiedCase {
    const char* name;
    const char* newName;
    const char* existing;
};

class RenameOntoAnotherCardTest : public RenameTest,
                                  public ::testing::WithParamInterface<OccupiedCase> {};

// Renaming onto another card is refused: both card files stay byte for byte, and the open card
// keeps its unsaved edits under its old name.
TEST_P(RenameOntoAnotherCardTest, IsRefusedAndLosesNothing) {
    const OccupiedCase& c = GetParam();
    TForm1& form = openJan();
    const QString existing = QString::fromUtf8(c.existing);
    writeCardFile(cardPath(existing), existing,
                  {{{QStringLiteral("Jméno"), existing}}, QStringLiteral("jiný"), solid(Qt::red)});
    form.List->reread();
    const std::string janBytes = TempFolder::read(cardPath(QStringLiteral("Jan")).toStdString());
    const std::string otherBytes = TempFolder::read(cardPath(existing).toStdString());
    addUnsavedLine(form);
    scripted.prompts.textAnswers.push_back(QString::fromUtf8(c.newName));

    form.Pejmenovat1Click();

    EXPECT_EQ(scripted.prompts.messages,
              QStringList{QStringLiteral("Soubor: \"") + existing +
                          QStringLiteral(".krt\" již existuje! Přejmenování nebylo provedeno.")});
    EXPECT_EQ(TempFolder::read(cardPath(QStringLiteral("Jan")).toStdString()), janBytes);
    EXPECT_EQ(TempFolder::read(cardPath(existing).toStdString()), otherBytes);
    EXPECT_TRUE(state.CardOpen);
    EXPECT_EQ(state.CurrentCardName, QStringLiteral("Jan"));
    EXPECT_EQ(state.Modified, 1);
    EXPECT_EQ(form.ListB->lineCount(), 3);
    for (const char* member : {"Jan.tbl", "Jan.txt", "Jan1.bmp"})
        EXPECT_TRUE(QFile::exists(state.WorkFolder + QString::fromLatin1(member))) << member;
}

INSTANTIATE_TEST_SUITE_P(Names, RenameOntoAnotherCardTest,
                         ::testing::Values(OccupiedCase{"SameName", "Petr", "Petr"},
                                           OccupiedCase{"OtherLetterCase", "petr", "Petr"}),
                         [](const ::testing::TestParamInfo<OccupiedCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(RenameTest, ANameWithASlashOrDotsIsRefusedAndNothingMoves) {
    TForm1& form = openJan();
    for (const char* name : {"../Petr", "a/b", "..", "."}) {
        scripted.prompts.textAnswers.push_back(QString::fromUtf8(name));
        form.Pejmenovat1Click();
    }
    EXPECT_EQ(scripted.prompts.messages.size(), 4);
    EXPECT_EQ(scripted.prompts.messages.value(0),
              QStringLiteral("Název \"../Petr\" nelze použít. Název nesmí obsahovat lomítko "
                             "\"/\" a nesmí být \".\" ani \"..\"."));
    EXPECT_EQ(cardFiles(), QStringList{QStringLiteral("Jan.krt")});
    EXPECT_FALSE(QFile::exists(programFolder + QStringLiteral("Petr.krt")));
    EXPECT_EQ(QDir(state.WorkFolder).entryList(QDir::Files),
              (QStringList{QStringLiteral("Jan.tbl"), QStringLiteral("Jan.txt"),
                           QStringLiteral("Jan1.bmp")}));
    EXPECT_EQ(state.CurrentCardName, QStringLiteral("Jan"));
}

TEST_F(RenameTest, DoesNothingWithoutAnOpenCard) {
    createWindow().Pejmenovat1Click();
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}
