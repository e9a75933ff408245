/*
 * Tests clearWorkFolder, findMemberFile and memberPath against real temporary folders. The
 * clearing tests fill a work folder with plain files, subfolders, links, a pipe and read-only
 * files, then compare recursive listings taken before and after. A parametrized suite hands over
 * folders that must be refused and checks that nothing under the test's root changed. The
 * permission test runs the clearing through runUnprivileged, so that root's rights cannot override
 * file modes; this needs giveAway on every folder the check reaches. The findMemberFile tests
 * check a letter-case-blind lookup that prefers the exact name.
 */
#include "cards/work_folder.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The functions under test take folders that end in a slash, so "/tmp/x" is handed over as
// "/tmp/x/".
QString withSlash(const fs::path& folder) {
    return QString::fromStdString(folder.string() + "/");
}

// Collects every entry below the folder, files and folders alike, as paths relative to it, such as
// "sub/inner.txt". The set sorts them, so two listings compare equal whatever order the directory
// gives. The iterator follows no directory links by default, so a link to a folder shows as a
// single entry.
std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

// Runs a check as a user without special rights, so that file permissions apply even when the
// tests run as root: as root the check runs in a child process that gives its rights up first.
// The folders the check touches must be given to `unprivilegedUid` beforehand.
constexpr uid_t unprivilegedUid = 65534;

// The child sets its group before its user, because once it has given up root it can no longer
// change its group. Its result comes back only as exit status 0 or 1, and _exit skips the child's
// exit handlers. A failed fork leaves child at -1, which gives false.
bool runUnprivileged(const std::function<bool()>& check) {
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child == 0) {
        const bool ok = ::setgid(unprivilegedUid) == 0 && ::setuid(unprivilegedUid) == 0 &&
                        ::geteuid() == unprivilegedUid && check();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Only root can change an owner, so for any other user this does nothing, and their files are
// theirs already. A failed ASSERT here returns from this helper only, and the calling test goes
// on.
void giveAway(const fs::path& path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), unprivilegedUid, unprivilegedUid), 0);
    }
}

// The expected result is that every plain file goes, including hidden, read-only and
// extension-less ones. Links to files go as links, and a dangling link goes too. Subfolders with
// their contents, a link to a folder, and the pipe all stay.
TEST(clearWorkFolder, RemovesEveryPlainFileAndLeavesFoldersAndSpecialFiles) {
    TempFolder root;
    const fs::path work = root.path() / "TEMP";
    root.write("TEMP/Karta.tbl", "a=1\r\n");
    root.write("TEMP/Karta.txt", "");
    root.write("TEMP/Karta1.bmp", "BM");
    root.write("TEMP/P\xc5\x99\xc3\xadtel.tbl", "x");
    root.write("TEMP/no extension", "x");
    // The members of the cards ".skryta.krt" and ".krt" are the program's files like any other.
    root.write("TEMP/.skryta.tbl", "stale");
    root.write("TEMP/.tbl", "stale");
    root.write("TEMP/sub/inner.txt", "stays");
    const fs::path outside = root.write("outside.txt", "target stays");
    fs::create_directory(root.path() / "outsideFolder");
    fs::create_symlink(outside, work / "linkToFile");
    fs::create_directory_symlink(root.path() / "outsideFolder", work / "linkToFolder");
    fs::create_symlink(root.path() / "nowhere", work / "danglingLink");
    ASSERT_EQ(::mkfifo((work / "pipe").c_str(), 0600), 0);
    // Whether a file can be removed depends on its folder's write permission, not on the file's
    // own mode.
    fs::permissions(work / "Karta.txt", fs::perms::owner_read); // read-only goes as well

    EXPECT_TRUE(clearWorkFolder(withSlash(work)));

    EXPECT_EQ(entriesOf(work),
              (std::set<std::string>{"sub", "sub/inner.txt", "linkToFolder", "pipe"}));
    // The link was removed, but the file it pointed to keeps its contents.
    EXPECT_EQ(TempFolder::read(outside), "target stays");
    EXPECT_EQ(TempFolder::read(work / "sub/inner.txt"), "stays");
}

// The current directory's files, a folder reached through "..", and a folder reached through a
// link in the work folder's place are never the program's to empty.
struct RefusedFolderCase {
    const char* label;
    // The folder handed over, made from the root of the test's files; the current directory is
    // root/cwd meanwhile.
    std::function<QString(const fs::path& root)> folder;
    // Lets gtest print a failing case by its label instead of its bytes.
    friend void PrintTo(const RefusedFolderCase& c, std::ostream* out) { *out << c.label; }
};

class RefusedWorkFolder : public ::testing::TestWithParam<RefusedFolderCase> {};

// The current directory becomes root/cwd, so the relative "TEMP/" names cwd/TEMP. root/TEMP is a
// link to documents. The whole root is listed before and after, so a stray removal anywhere fails
// the test.
TEST_P(RefusedWorkFolder, TouchesNothing) {
    TempFolder root;
    root.write("cwd/dopis.txt", "dopis");
    root.write("cwd/TEMP/Karta.tbl", "a=1");
    root.write("documents/faktura.odt", "faktura");
    fs::create_directory_symlink(root.path() / "documents", root.path() / "TEMP");
    const std::set<std::string> before = entriesOf(root.path());
    // The process-wide current directory is restored afterwards, so that later tests resolve their
    // paths as before.
    const fs::path savedCwd = fs::current_path();
    fs::current_path(root.path() / "cwd");

    EXPECT_FALSE(clearWorkFolder(GetParam().folder(root.path())));

    fs::current_path(savedCwd);
    EXPECT_EQ(entriesOf(root.path()), before);
}

// Each label becomes the instance's test name, so labels must stay letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWorkFolder,
    ::testing::Values(
        RefusedFolderCase{"Empty", [](const fs::path&) { return QString(); }},
        RefusedFolderCase{"Relative", [](const fs::path&) { return QStringLiteral("TEMP/"); }},
        RefusedFolderCase{"DotDot",
                          [](const fs::path& root) -> QString {
                              // root/cwd/TEMP/../../ plus "cwd/" names root/cwd/, which is the
                              // current directory itself, so its dopis.txt must survive.
                              return withSlash(root / "cwd" / "TEMP" / ".." / "..") +
                                     QStringLiteral("cwd/");
                          }},
        RefusedFolderCase{"LinkInItsPlace",
                          [](const fs::path& root) { return withSlash(root / "TEMP"); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Both spellings of the folder are accepted. The second call finds the folder already empty and
// leaves it empty. The return values are not checked here.
TEST(clearWorkFolder, FolderWithoutTrailingSlashOrAlreadyEmpty) {
    TempFolder root;
    root.write("TEMP/a.tbl", "x");
    clearWorkFolder(QString::fromStdString((root.path() / "TEMP").string()));
    EXPECT_TRUE(entriesOf(root.path() / "TEMP").empty());
    clearWorkFolder(withSlash(root.path() / "TEMP"));
    EXPECT_TRUE(entriesOf(root.path() / "TEMP").empty());
}

// One call gets a path that does not exist. The other gets a plain file, handed over without a
// slash, where the folder should be. Neither throws, and the file keeps its contents.
TEST(clearWorkFolder, MissingFolderOrAFileInItsPlaceIsSilent) {
    TempFolder root;
    const fs::path file = root.write("TEMP", "not a folder");
    EXPECT_NO_THROW(clearWorkFolder(withSlash(root.path() / "missing")));
    EXPECT_NO_THROW(clearWorkFolder(QString::fromStdString(file.string())));
    EXPECT_EQ(TempFolder::read(file), "not a folder");
}

// locked can be listed but not written, so its file cannot be removed. unlisted can be written but
// not read, so its file cannot be found. The check succeeds only if both files survive.
TEST(clearWorkFolder, FilesThatCannotBeRemovedStaySilently) {
    TempFolder root;
    // The unprivileged child must pass through root to reach the two folders.
    giveAway(root.path());
    // Removing a file needs write permission on its folder; listing needs read permission.
    const fs::path locked = root.path() / "locked";
    const fs::path unlisted = root.path() / "unlisted";
    root.write("locked/a.tbl", "x");
    root.write("unlisted/b.tbl", "x");
    giveAway(locked);
    giveAway(unlisted);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(unlisted, fs::perms::owner_write | fs::perms::owner_exec);

    EXPECT_TRUE(runUnprivileged([&] {
        clearWorkFolder(withSlash(locked));
        clearWorkFolder(withSlash(unlisted));
        return ::access((locked / "a.tbl").c_str(), F_OK) == 0 &&
               ::access((unlisted / "b.tbl").c_str(), F_OK) == 0;
    }));
    // Gives the owner full rights back so that this process can reach the files and later remove
    // them.
    fs::permissions(locked, fs::perms::owner_all);
    fs::permissions(unlisted, fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(locked / "a.tbl"));
    EXPECT_TRUE(fs::exists(unlisted / "b.tbl"));
}

// An exact match wins when two names differ only by letter case. x.TXT matches neither file
// exactly and resolves to X.TXT. The case-blind match also covers letters outside ASCII.
TEST(FindMemberFile, IgnoresLetterCaseAndPrefersTheExactName) {
    TempFolder folder;
    folder.write("NAME1.BMP", "BM");
    folder.write("Karta.tbl", "");
    folder.write("x.txt", "");
    folder.write("X.TXT", "");
    folder.write("P\xc5\x98\xc3\x8dTEL1.BMP", "BM"); // PŘÍTEL1.BMP
    const QString dir = QString::fromStdString(folder.withSlash());

    EXPECT_EQ(findMemberFile(dir, QStringLiteral("NAME1.bmp")), dir + QStringLiteral("NAME1.BMP"));
    EXPECT_EQ(findMemberFile(dir, QStringLiteral("name1.bmp")), dir + QStringLiteral("NAME1.BMP"));
    EXPECT_EQ(findMemberFile(dir, QStringLiteral("Karta.tbl")), dir + QStringLiteral("Karta.tbl"));
    EXPECT_EQ(findMemberFile(dir, QStringLiteral("x.txt")), dir + QStringLiteral("x.txt"));
    EXPECT_EQ(findMemberFile(dir, QStringLiteral("X.TXT")), dir + QStringLiteral("X.TXT"));
    EXPECT_EQ(findMemberFile(dir, QStringLiteral("x.TXT")), dir + QStringLiteral("X.TXT"));
    EXPECT_EQ(findMemberFile(dir, QStringLiteral("Přítel1.bmp")),
              dir + QStringLiteral("PŘÍTEL1.BMP"));
}

// A folder named CARD1.BMP is not a member even when asked for by its exact name. An empty name
// and a missing folder both give an empty QString.
TEST(FindMemberFile, NothingForMissingNamesFoldersAndMissingFolders) {
    TempFolder folder;
    fs::create_directory(folder.path() / "CARD1.BMP");
    folder.write("Karta.tbl", "");
    const QString dir = QString::fromStdString(folder.withSlash());
    EXPECT_EQ(findMemberFile(dir, QStringLiteral("card1.bmp")), QString());
    EXPECT_EQ(findMemberFile(dir, QStringLiteral("CARD1.BMP")), QString());
    EXPECT_EQ(findMemberFile(dir, QStringLiteral("Karta.txt")), QString());
    EXPECT_EQ(findMemberFile(dir, QString()), QString());
    EXPECT_EQ(findMemberFile(dir + QStringLiteral("missing/"), QStringLiteral("Karta.tbl")),
              QString());
}

// The path is plain concatenation of folder, card name and suffix, with no separator added.
TEST(MemberPath, IsWorkFolderCardNameAndSuffix) {
    EXPECT_EQ(
        memberPath(QStringLiteral("/p/TEMP/"), QStringLiteral("Přítel"), QStringLiteral("1.bmp")),
        QStringLiteral("/p/TEMP/Přítel1.bmp"));
}

} // namespace
