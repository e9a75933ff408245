#include "main_window_fixture.h"

#include "dialogs/about_dialog.h"
#include "dialogs/settings_dialog.h"

#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

QColor windowColor(QWidget* widget) {
    return widget->palette().color(QPalette::Window);
}

} // namespace

TEST_F(MainWindowTest, FirstRunInAnEmptyProgramFolder) {
    MainWindow& form = createWindow();

    EXPECT_TRUE(std::filesystem::is_directory(programPath("FILES")));
    EXPECT_TRUE(std::filesystem::is_directory(programPath("TEMP")));
    EXPECT_EQ(state.cardFolder, programFolder + QStringLiteral("FILES/"));
    EXPECT_EQ(state.workFolder, programFolder + QStringLiteral("TEMP/"));
    EXPECT_TRUE(state.autoSave);
    EXPECT_EQ(state.backgroundColor, QStringLiteral("12639424"));
    EXPECT_FALSE(state.cardOpen);
    EXPECT_EQ(form.cardList->count(), 0);
    EXPECT_EQ(form.cardList->toolTip(), QStringLiteral("Celkem 0 záznamů."));
    EXPECT_EQ(form.cardTable->titles(),
              (QStringList{QStringLiteral("Předmět"), QStringLiteral("Hodnota")}));
    EXPECT_EQ(form.cardTable->columnWidths(), (QList<int>{167, 400}));
    EXPECT_TRUE(form.cardTable->isHidden());
    EXPECT_TRUE(form.noteEditor->isHidden());
    EXPECT_TRUE(form.pictureFrame->isHidden());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorkelund Kartotéka"));
    EXPECT_TRUE(form.acceptDrops());
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
    EXPECT_EQ(form.centralWidget()->size(), QSize(787, 520));
}

struct ConfigCase {
    const char* name;
    const char* configIni; // nullptr: no file
    const char* colwIni;   // nullptr: no file
    QStringList titles;
    int columns;
    bool autoSave;
    QString backgroundColor;
    QList<int> widths;
    QStringList errors;
};

class StartupConfigTest : public MainWindowTest,
                          public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(StartupConfigTest, ReadsConfigurationFiles) {
    const ConfigCase& c = GetParam();
    if (c.configIni)
        writeProgramFile("config.ini", c.configIni);
    if (c.colwIni)
        writeProgramFile("colw.ini", c.colwIni);
    MainWindow& form = createWindow();

    EXPECT_EQ(form.cardTable->titles(), c.titles);
    EXPECT_EQ(form.cardTable->columnCount(), c.columns);
    EXPECT_EQ(state.autoSave, c.autoSave);
    EXPECT_EQ(state.backgroundColor, c.backgroundColor);
    EXPECT_EQ(form.cardTable->columnWidths(), c.widths);
    EXPECT_EQ(scripted.prompts.errors, c.errors);
    // Whatever the files hold, the window ends in the no-card state with the editor hidden.
    EXPECT_FALSE(state.cardOpen);
    EXPECT_TRUE(form.cardTable->isHidden());
    EXPECT_TRUE(form.noteEditor->isHidden());
    EXPECT_FALSE(form.saveAction->isEnabled());
    EXPECT_TRUE(form.acceptDrops());
}

const QString hodnota = QStringLiteral("Hodnota");
const QString predmet = QStringLiteral("Předmět");

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupConfigTest,
    ::testing::Values(ConfigCase{"NoFiles",
                                 nullptr,
                                 nullptr,
                                 {predmet, hodnota},
                                 2,
                                 true,
                                 QStringLiteral("12639424"),
                                 {167, 400},
                                 {}},
                      ConfigCase{"ThreeTitles",
                                 "V\xEC"
                                 "c;Hodnota;Pozn\xE1"
                                 "mka\r\n255\r\n1\r\n",
                                 "90\r\n80\r\n70\r\n",
                                 {QStringLiteral("Věc"), hodnota, QStringLiteral("Poznámka")},
                                 3,
                                 true,
                                 QStringLiteral("255"),
                                 {90, 80, 70},
                                 {}},
                      ConfigCase{"EmptyTitleLineReadsNoWidths",
                                 "\r\n12639424\r\n1\r\n",
                                 "55\r\n",
                                 {},
                                 1,
                                 true,
                                 QStringLiteral("12639424"),
                                 {167},
                                 {}},
                      ConfigCase{"OneAndABlankIsNotOn",
                                 "A;B\r\n12639424\r\n1 \r\n",
                                 nullptr,
                                 {QStringLiteral("A"), QStringLiteral("B")},
                                 2,
                                 false,
                                 QStringLiteral("12639424"),
                                 {167, 400},
                                 {}},
                      ConfigCase{"AWordIsNotOn",
                                 "A;B\r\n12639424\r\nano\r\n",
                                 nullptr,
                                 {QStringLiteral("A"), QStringLiteral("B")},
                                 2,
                                 false,
                                 QStringLiteral("12639424"),
                                 {167, 400},
                                 {}},
                      ConfigCase{"SystemColour",
                                 "A;B\r\n-16777201\r\n0\r\n",
                                 nullptr,
                                 {QStringLiteral("A"), QStringLiteral("B")},
                                 2,
                                 false,
                                 QStringLiteral("-16777201"),
                                 {167, 400},
                                 {}},
                      ConfigCase{"TwoLinesOnly",
                                 "A;B\r\n12639424\r\n",
                                 nullptr,
                                 {QStringLiteral("A"), QStringLiteral("B")},
                                 2,
                                 false,
                                 QStringLiteral("12639424"),
                                 {167, 400},
                                 {}},
                      ConfigCase{"MoreWidthsThanTitles",
                                 nullptr,
                                 "100\n200\r\n300\r\n",
                                 {predmet, hodnota},
                                 2,
                                 true,
                                 QStringLiteral("12639424"),
                                 {100, 200},
                                 {}},
                      ConfigCase{"FewerWidthsThanTitles",
                                 nullptr,
                                 "100\r\n",
                                 {predmet, hodnota},
                                 2,
                                 true,
                                 QStringLiteral("12639424"),
                                 {100, 400},
                                 {QStringLiteral("'' is not a valid integer value.")}},
                      ConfigCase{"BadColour",
                                 "A;B\r\nzelen\xE1\r\n1\r\n",
                                 nullptr,
                                 {QStringLiteral("A"), QStringLiteral("B")},
                                 2,
                                 false,
                                 QStringLiteral("zelená"),
                                 {167, 400},
                                 {QStringLiteral("'zelená' is not a valid integer value.")}}),
    [](const ::testing::TestParamInfo<ConfigCase>& test) { return std::string(test.param.name); });

TEST_F(MainWindowTest, ColourIsAppliedToTheWindowPanelsAndDialogs) {
    writeProgramFile("config.ini", "A;B\r\n255\r\n1\r\n");
    MainWindow& form = createWindow();
    EXPECT_EQ(windowColor(form.centralWidget()), QColor(255, 0, 0));
    EXPECT_EQ(windowColor(form.editButtonPanel), QColor(255, 0, 0));

    SettingsDialog settings(scripted.platform, state, &form, form);
    EXPECT_EQ(windowColor(&settings), QColor(255, 0, 0));
    EXPECT_TRUE(scripted.prompts.errors.isEmpty());
}

TEST_F(MainWindowTest, SystemColourTakesTheButtonFace) {
    writeProgramFile("config.ini", "A;B\r\n-16777201\r\n1\r\n");
    MainWindow& form = createWindow();
    EXPECT_EQ(windowColor(form.centralWidget()), QApplication::palette().color(QPalette::Button));
}

TEST_F(MainWindowTest, ABadColourIsReportedAgainByEveryDialogCreatedAfterwards) {
    writeProgramFile("config.ini", "A;B\r\nzelena\r\n1\r\n");
    MainWindow& form = createWindow();
    SettingsDialog settings(scripted.platform, state, &form, form);
    AboutDialog about(scripted.platform, state, &form);
    EXPECT_EQ(scripted.prompts.errors,
              QStringList(3, QStringLiteral("'zelena' is not a valid integer value.")));
}
