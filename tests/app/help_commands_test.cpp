#include "app/help_commands.h"

#include "platform/program_info.h"
#include "platform/qt/qt_shell.h"
#include "scripted_platform.h"
#include "temp_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A program folder whose name holds the characters a web address treats specially.
class HelpCommandsTest : public ::testing::Test {
protected:
    HelpCommandsTest() { fs::create_directories(programDir); }

    const TempFolder folder;
    const fs::path programDir = folder.path() / "Moje # programy?";
    ScriptedPlatform scripted{QString::fromStdString(programDir.string() + "/")};
    HelpCommands help{scripted.platform};
};

TEST_F(HelpCommandsTest, WebPageOpensTheProgramsAddress) {
    help.openWebPage();
    EXPECT_EQ(scripted.shell.openedAddresses, QStringList{ProgramInfo::webPage()});
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

TEST_F(HelpCommandsTest, HelpOpensTheShippedPageAndTheOnlineOneWithoutIt) {
    help.openHelp();
    folder.write("Moje # programy?/help/index.html", "<html></html>");
    help.openHelp();

    ASSERT_EQ(scripted.shell.openedAddresses.size(), 2);
    EXPECT_EQ(scripted.shell.openedAddresses[0], ProgramInfo::helpPage());
    // The real shell reads the address as a user's input: it must name the file exactly.
    const QUrl local = QUrl::fromUserInput(scripted.shell.openedAddresses[1]);
    EXPECT_TRUE(local.isLocalFile());
    EXPECT_EQ(local.toLocalFile(),
              QString::fromStdString((programDir / "help/index.html").string()));
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

TEST_F(HelpCommandsTest, InstalledHelpIsFoundWhereThePackagePutIt) {
    // The package's layout below a prefix of its own; the user's folder holds no help.
    const fs::path prefix = folder.path() / "usr";
    fs::create_directories(prefix / "lib/kartoteka");
    folder.write("usr/share/kartoteka/help/index.html", "<html></html>");
    folder.write("Moje # programy?/help/index.html", "<html>not this one</html>");
    scripted.platform.installFolder =
        QString::fromStdString((prefix / "lib/kartoteka").string() + "/");
    HelpCommands installed{scripted.platform};
    installed.openHelp();

    ASSERT_EQ(scripted.shell.openedAddresses.size(), 1);
    EXPECT_EQ(QUrl::fromUserInput(scripted.shell.openedAddresses[0]).toLocalFile(),
              QString::fromStdString((prefix / "share/kartoteka/help/index.html").string()));
}

TEST_F(HelpCommandsTest, MissingUpdaterNamesItAndTheWebPage) {
    // A folder of that name is no updater either.
    help.checkForUpdates();
    fs::create_directories(programDir / "qvupdt.exe");
    help.checkForUpdates();
    const QString message = QStringLiteral(
        "Aplikace \"qvupdt.exe\" nebyla nalezena. Zkontrolujte verzi na www.vorkelund.cz");
    EXPECT_EQ(scripted.prompts.messages, QStringList(2, message));
    EXPECT_TRUE(scripted.shell.startedPrograms.isEmpty());
}

TEST_F(HelpCommandsTest, TheUpdaterIsStartedWithTheVersionAndRunsOnItsOwn) {
    // A real updater: it writes its arguments beside itself.
    const fs::path updater = programDir / "qvupdt.exe";
    const fs::path answer = programDir / "arguments.txt";
    folder.write("Moje # programy?/qvupdt.exe",
                 "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$(dirname \"$0\")/arguments.tmp\"\n"
                 "mv \"$(dirname \"$0\")/arguments.tmp\" \"$(dirname \"$0\")/arguments.txt\"\n");
    fs::permissions(updater, fs::perms::owner_all);
    QtShell shell;
    const Platform platform{scripted.prompts, shell, scripted.processEnd, scripted.printers,
                            scripted.platform.programFolder};
    HelpCommands(platform).checkForUpdates();

    EXPECT_TRUE(QTest::qWaitFor([&answer] { return fs::exists(answer); }, 10000));
    EXPECT_EQ(TempFolder::read(answer), "1|073|");
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
    EXPECT_TRUE(scripted.processEnd.exitCodes.empty());
}

// The help page shipped beside the program says what the program does: pictures are fitted both
// ways, the table's own keys add lines, and "Zrušit" in the settings keeps the chosen colour.
TEST(HelpPage, DescribesWhatTheProgramDoes) {
    QFile page(QFileInfo(QStringLiteral(KARTOTEKA_PROGRAM)).absolutePath() +
               QStringLiteral("/help/index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("obrázek se upraví na 320 × 240 bodů")));
    EXPECT_FALSE(text.contains(QStringLiteral("zmenší na 320")));
    EXPECT_TRUE(text.contains(QStringLiteral("<kbd>Insert</kbd>\nvloží prázdný řádek")));
    EXPECT_TRUE(text.contains(QStringLiteral("<kbd>↓</kbd> na posledním řádku přidá")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zvolenou barvu si však kartotéka pamatuje")));
    EXPECT_TRUE(text.contains(QStringLiteral(".png")));
}

} // namespace
