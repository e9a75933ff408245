/*
 * Tests where the program keeps its files. Without a plain marker file beside the executable,
 * findProgramPlaces keeps everything there. With one, it uses the user's own data folder, made at
 * first start with mode 0700, and stops with a problem text when that folder cannot be used.
 * prepareUserDataFolder picks that folder from XDG_DATA_HOME, HOME and the account's folder, and
 * passes over places owned by another user. The fixtures point HOME at a temporary home and
 * restore each environment variable afterwards.
 */
#include "platform/program_folder.h"
#include "platform/user_data_folder.h"

#include "temp_folder.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Folders are compared as text with a trailing slash, the form the tested functions return them
// in.
QString folderText(const fs::path& path) {
    return QString::fromStdString(path.string() + "/");
}

// Lists every entry below the folder as a path relative to it; an empty set shows that nothing was
// made there.
std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// One environment variable set or unset for a test, and put back as it was afterwards.
class EnvironmentValue {
public:
    // The old value is saved only when the variable is set, so a variable that was unset is unset
    // again afterwards rather than left empty.
    EnvironmentValue(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name))
            before_ = qgetenv(name);
        if (value)
            qputenv(name, QByteArray::fromStdString(*value));
        else
            qunsetenv(name);
    }
    ~EnvironmentValue() {
        if (before_)
            qputenv(name_, *before_);
        else
            qunsetenv(name_);
    }
    // Not copyable, so the old value is put back exactly once.
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> before_;
};

// An executable's folder, with HOME pointed at a temporary home and no XDG_DATA_HOME.
class ProgramPlacesTest : public ::testing::Test {
protected:
    // All members are initialised, in order, before this body runs, so HOME is already redirected
    // when the directories are made. Members are destroyed in reverse order, so the environment is
    // restored before the temporary folder is destroyed.
    ProgramPlacesTest() {
        fs::create_directories(executableDir);
        fs::create_directories(homeDir);
    }

    void installMarker() const {
        folder.write(std::string("usr/lib/kartoteka/") + InstalledMarkerName, "installed\n");
    }

    const TempFolder folder;
    const fs::path executableDir = folder.path() / "usr/lib/kartoteka";
    const fs::path homeDir = folder.path() / "home/jana";
    const EnvironmentValue home{"HOME", homeDir.string()};
    const EnvironmentValue dataHome{"XDG_DATA_HOME", std::nullopt};
};

TEST_F(ProgramPlacesTest, WithoutTheMarkerEverythingStaysBesideTheExecutable) {
    const ProgramPlaces places = findProgramPlaces(folderText(executableDir));
    EXPECT_EQ(places.folder, folderText(executableDir));
    EXPECT_TRUE(places.installFolder.isEmpty());
    EXPECT_TRUE(places.problem.isEmpty());
    // Nothing of the user's own folder is made for a portable copy.
    EXPECT_TRUE(entriesOf(homeDir).empty());
}

TEST_F(ProgramPlacesTest, InstalledKeepsEverythingInTheUsersOwnFolderMadeAtFirstStart) {
    installMarker();
    const ProgramPlaces places = findProgramPlaces(folderText(executableDir));
    const fs::path own = homeDir / ".local/share/kartoteka";
    EXPECT_EQ(places.folder, folderText(own));
    EXPECT_EQ(places.installFolder, folderText(executableDir));
    EXPECT_TRUE(places.problem.isEmpty());
    ASSERT_TRUE(fs::is_directory(own));
    // Made readable by the user alone, and nothing written beside the executable.
    struct stat facts {};
    ASSERT_EQ(::stat(own.c_str(), &facts), 0);
    // Only the permission bits are compared; 0700 lets the owner alone read, write and enter the
    // folder.
    EXPECT_EQ(facts.st_mode & 0777, 0700u);
    EXPECT_EQ(facts.st_uid, ::getuid());
    EXPECT_EQ(entriesOf(executableDir), std::set<std::string>{InstalledMarkerName});

    // The second start finds the same folder with what the first one left there.
    folder.write("home/jana/.local/share/kartoteka/last.file", "/tmp\r\n");
    EXPECT_EQ(findProgramPlaces(folderText(executableDir)).folder, folderText(own));
    EXPECT_TRUE(fs::exists(own / "last.file"));
}

TEST_F(ProgramPlacesTest, InstalledFollowsXdgDataHomeWhenItIsAnAbsolutePath) {
    installMarker();
    const fs::path data = folder.path() / "data";
    {
        // Even with a trailing slash on the value, the result is data/kartoteka/ with a single
        // separator.
        const EnvironmentValue xdg("XDG_DATA_HOME", data.string() + "/");
        EXPECT_EQ(findProgramPlaces(folderText(executableDir)).folder,
                  folderText(data / "kartoteka"));
    }
    // A relative value would depend on the current directory: the XDG rules say to ignore it.
    const EnvironmentValue xdg("XDG_DATA_HOME", "data");
    EXPECT_EQ(findProgramPlaces(folderText(executableDir)).folder,
              folderText(homeDir / ".local/share/kartoteka"));
}

TEST_F(ProgramPlacesTest, OnlyAPlainFileIsTheMarker) {
    // A directory named like the marker does not count, and neither does a symlink to a regular
    // file; in neither case is anything made in the home.
    fs::create_directories(executableDir / InstalledMarkerName);
    EXPECT_EQ(findProgramPlaces(folderText(executableDir)).folder, folderText(executableDir));
    fs::remove(executableDir / InstalledMarkerName);
    fs::create_symlink(folder.path() / "elsewhere", executableDir / InstalledMarkerName);
    folder.write("elsewhere", "");
    EXPECT_EQ(findProgramPlaces(folderText(executableDir)).folder, folderText(executableDir));
    EXPECT_TRUE(entriesOf(homeDir).empty());
}

TEST_F(ProgramPlacesTest, InstalledWithoutAUsableOwnFolderHasNoFolderAtAll) {
    installMarker();
    // A file where the folder belongs: the program must not fall back to its executable's folder.
    folder.write("home/jana/.local/share/kartoteka", "not a folder");
    const ProgramPlaces places = findProgramPlaces(folderText(executableDir));
    EXPECT_TRUE(places.folder.isEmpty());
    EXPECT_EQ(places.problem, QStringLiteral("Složku \"") +
                                  folderText(homeDir / ".local/share/kartoteka") +
                                  QStringLiteral("\" pro karty nelze použít: není to složka."));
}

// Places owned by somebody else: a HOME or XDG_DATA_HOME carried over from another account.
class UserDataFolderTest : public ::testing::Test {
protected:
    // Skipped for any caller other than root, because lchown to another uid needs root.
    void SetUp() override {
        if (::getuid() != 0)
            GTEST_SKIP() << "giving a folder to another user needs root";
    }
    void giveAway(const fs::path& path) const {
        // lchown changes the entry itself and does not follow a symlink.
        ASSERT_EQ(::lchown(path.c_str(), otherUser, otherUser), 0);
    }
    // The fields are given as XDG_DATA_HOME, HOME, the account's folder and the caller's uid. The
    // cases pass an empty path where a value is absent.
    UserDataPlaces placesWith(const fs::path& xdg, const fs::path& home) const {
        return {QString::fromStdString(xdg.string()), QString::fromStdString(home.string()),
                QString::fromStdString(account.string()), ::getuid()};
    }

    // A uid other than the caller's; the folders that must be passed over are given to it.
    static constexpr uid_t otherUser = 65534;
    const TempFolder folder;
    const fs::path other = folder.path() / "other";
    const fs::path account = folder.path() / "account";
};

TEST_F(UserDataFolderTest, SomebodyElsesHomeIsPassedOverForTheAccountsOwn) {
    fs::create_directories(other / ".local/share");
    fs::create_directories(account);
    giveAway(other);
    giveAway(other / ".local");
    giveAway(other / ".local/share");
    struct Case {
        const char* what;
        fs::path xdg;
        fs::path home;
    };
    // Worked: in the third case XDG_DATA_HOME names a folder that does not exist below the other
    // user's folder. Instead of creating other/new, the account's own .local/share/kartoteka is
    // used, just as in the first two cases.
    for (const Case& c : {Case{"home", {}, other}, Case{"data home", other / ".local/share", {}},
                          Case{"missing data home below it", other / "new/share", other}}) {
        SCOPED_TRACE(c.what);
        const UserDataFolder result = prepareUserDataFolder(placesWith(c.xdg, c.home));
        EXPECT_EQ(result.folder, folderText(account / ".local/share/kartoteka"));
        EXPECT_FALSE(fs::exists(other / ".local/share/kartoteka"));
        EXPECT_FALSE(fs::exists(other / "new"));
    }
}

TEST_F(UserDataFolderTest, AnOwnFolderThatBelongsToSomebodyElseIsRefused) {
    fs::create_directories(account / ".local/share/kartoteka");
    giveAway(account / ".local/share/kartoteka");
    // An existing kartoteka folder owned by another uid is refused rather than taken over, and the
    // problem text gives the reason in Czech.
    const UserDataFolder result = prepareUserDataFolder(placesWith({}, account));
    EXPECT_TRUE(result.folder.isEmpty());
    EXPECT_EQ(result.problem, QStringLiteral("Složku \"") +
                                  folderText(account / ".local/share/kartoteka") +
                                  QStringLiteral("\" pro karty nelze použít: patří jinému "
                                                 "uživateli."));
}

} // namespace
