/*
 * Checks that opening malformed card archives, each built by writeHostileCard from a kind string,
 * stays within a memory ceiling and ends either with the card's members shown or with an error
 * box. Each test writes the archive as FILES/Karta.krt under the program folder, creates the
 * fixture's window, selects the card in the list and opens it, reading the outcome from the
 * scripted prompts and the fixture's state. HostileCards also checks that TEMP holds only the
 * card's own members, nothing outside TEMP changes, and TEMP is empty after quitting.
 * DamagedPictures checks that a card with an unreadable picture opens and saves without it, and
 * LongLines checks that lines cut in the view are saved whole.
 */
#include "../cards/foreign_card_files.h"
#include "app/card_list.h"
#include "app/card_table.h"
#include "app/note_editor.h"
#include "control.h"
#include "hostile_cards.h"
#include "main_window_fixture.h"
#include "peak_memory.h"

#include "app/long_lines.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;
using card_files::readFile;
using card_files::readZip;

// What opening the card shows the user.
struct HostileCase {
    // Serves as the test name's suffix and as the printed parameter, so it must hold only letters,
    // digits or underscores.
    const char* label;
    std::string kind;                       // for hostile_cards.py
    std::string error;                      // the error box, or "" when the card opens
    std::function<void(MainWindow&)> check; // what an opened card shows
    std::string message = {};               // the message box when the card opens
    // Makes googletest print only the label when a case fails, rather than the raw bytes of the
    // struct with its std::function.
    friend void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.label; }
};

// Each open may grow the process by at most this much; AddressSanitizer's shadow and quarantine
// multiply every byte.
constexpr std::int64_t MemoryCeiling = (sanitizedBuild() ? 640 : 160) << 20;

// The ordinary members every hostile card carries: one table line and a note reading "Karta".
void showsMembersOnly(MainWindow& form) {
    EXPECT_EQ(control<CardTable>(form, "cardTable")->lines(),
              (QList<TableLine>{{QStringLiteral("Jméno"), QStringLiteral("Vlk")}}));
    EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(), QStringLiteral("Karta"));
}

// The common start of every error box for a card that refuses to open; each case appends the
// member and the reason.
const std::string tooBig = "Kartu \"Karta\" nelze otevřít: její ";

void showsMembersWithoutPicture(MainWindow& form) {
    showsMembersOnly(form);
    EXPECT_EQ(shownPicture(form), placeholderPicture());
}

// The message box shown when the card opens but its picture is dropped; the reason goes inside the
// parentheses.
std::string damagedPicture(const std::string& reason) {
    return "Obrázek \"Karta1.bmp\" karty \"Karta\" je poškozený (" + reason +
           "). Karta se otevřela bez něj; při příštím uložení se obrázek z karty vypustí, pokud "
           "nevyberete nový.";
}

// The fields pick the branch: a non-empty message means the card opens with that box; an empty
// error means it opens with no box; otherwise the error box appears and the card stays closed.
// Cases with an error leave check empty, and that branch never calls it.
const HostileCase hostileCases[] = {
    {"RunLengthPictureClaiming16384x16384", "rle-picture", "",
     [](MainWindow& form) {
         // The card still opens, with no table lines and the placeholder instead of the oversized
         // picture.
         EXPECT_EQ(control<CardTable>(form, "cardTable")->lineCount(), 0);
         EXPECT_EQ(shownPicture(form), placeholderPicture());
     },
     damagedPicture("Obrázek BMP je poškozený: obrázek o 16384 × 16384 bodů se nevejde do 4 "
                    "bajtů dat RLE")},
    {"PictureOf4GB",
     "picture-4g",
     tooBig + "obrázek \"Karta1.bmp\" má po rozbalení 4\u00A0294\u00A0967\u00A0298\u00A0bajtů, víc "
              "než povolených 16\u00A0MB.",
     {}},
    // A picture that cannot be read costs the picture alone.
    {"PictureThatUnpacksPastItsDeclaredSize", "picture-lying", "", showsMembersWithoutPicture,
     damagedPicture("Nelze rozbalit \"Karta1.bmp\": chyba dat")},
    {"PictureOf1GBWithItsSizesAfterItsData", "after-data:bmp:1073741824:230454", "",
     showsMembersWithoutPicture,
     damagedPicture("má po rozbalení víc než 230\u00A0454\u00A0bajtů, které o sobě uvádí")},
    {"TableOf1GBWithItsSizesAfterItsData",
     "after-data:tbl:1073741824:100",
     tooBig + "tabulka \"Karta.tbl\" má po rozbalení víc než 100\u00A0bajtů, které o sobě "
              "uvádí. Soubor karty je poškozený.",
     {}},
    {"NoteOf8MBWithItsSizesAfterItsData",
     "after-data:txt:8388608:100",
     tooBig + "poznámka \"Karta.txt\" má po rozbalení víc než 100\u00A0bajtů, které o sobě "
              "uvádí. Soubor karty je poškozený.",
     {}},
    {"TableOf1GBDeclaringItsLimitWithItsSizesAfterItsData",
     "after-data:tbl:1073741824:131072",
     tooBig + "tabulka \"Karta.tbl\" má po rozbalení víc než povolených 128\u00A0kB.",
     {}},
    {"TableOf1GBOfShortLines",
     "table-short-lines-1g",
     tooBig + "tabulka \"Karta.tbl\" má po rozbalení 1\u00A0073\u00A0741\u00A0824\u00A0bajtů, víc "
              "než povolených 128\u00A0kB.",
     {}},
    {"TableOfOne1GBLine",
     "table-one-line-1g",
     tooBig + "tabulka \"Karta.tbl\" má po rozbalení 1\u00A0073\u00A0741\u00A0828\u00A0bajtů, víc "
              "než povolených 128\u00A0kB.",
     {}},
    {"HiddenAndFolderEntries", "hidden-and-folder", "", showsMembersOnly},
    {"HundredThousandEntries", "many-entries", "", showsMembersOnly},
    {"LargestTableOfEmptyLines", "table-lines:131072", "",
     [](MainWindow& form) {
         // At the table limit of 131072 empty lines, every line stays as a row.
         EXPECT_EQ(control<CardTable>(form, "cardTable")->lineCount(), 131072);
     }},
    {"LargestNoteOfEmptyLines", "note-lines:131072", "",
     [](MainWindow& form) {
         // A plain text of N line breaks makes N + 1 blocks in the editor, so 131072 breaks give
         // 131073.
         EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->blockCount(), 131073);
     }},
    {"TableOfOneLineAsLongAsATableMayBe", "table-line:131072", "",
     [](MainWindow& form) {
         const QModelIndex value = control<CardTable>(form, "cardTable")->model()->index(0, 1);
         ASSERT_TRUE(value.isValid());
         // The shown cell is cut to TableCellShownLimit characters plus an ellipsis, and cannot be
         // edited, so the cut text is never taken for the real value.
         EXPECT_EQ(value.data().toString(), QString(TableCellShownLimit, u'x') + QChar(0x2026));
         EXPECT_FALSE(value.flags().testFlag(Qt::ItemIsEditable));
         // The stored value keeps the whole line; the member's other 4 of its 131072 bytes are not
         // part of the value.
         EXPECT_EQ(control<CardTable>(form, "cardTable")->lines().at(0).value.size(), 131072 - 4);
     }},
    {"NoteOfOneLineAsLongAsANoteMayBe", "note-line:131072", "",
     [](MainWindow& form) {
         EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(),
                   QString(NoteLineShownLimit, u'y') + QChar(0x2026));
         EXPECT_TRUE(control<NoteEditor>(form, "noteEditor")->isReadOnly());
         // The editor shows a cut, read-only line, while noteText still holds all 131072
         // characters.
         EXPECT_EQ(form.noteText().size(), 131072);
     }},
    {"LargestCardOfEveryMember", "largest-card", "",
     [](MainWindow& form) {
         EXPECT_EQ(control<CardTable>(form, "cardTable")->lineCount(), 131072);
         EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->blockCount(), 131073);
         // 2300 x 2430 pixels, row r from the bottom in grey r % 256.
         const int grey = (2429 - 239 * 2430 / 240) % 256;
         // Shown row 239 maps to top-down source row 239 * 2430 / 240 = 2419, which is row 2429 -
         // 2419 = 10 from the bottom, so grey 10.
         EXPECT_EQ(shownPicture(form).pixel(319, 239), qRgb(grey, grey, grey));
     }},
    // 8000 x 6000 pixels: 192 MB as a whole picture. File row r has colour r % 4.
    {"LargeRunLengthPicture", "picture-large-rle", "",
     [](MainWindow& form) {
         const QImage shown = shownPicture(form);
         for (int y = 0; y < 240; ++y) {
             const int colour = (5999 - y * 25) % 4;
             // 6000 / 240 = 25, so shown row y comes from file row 5999 - 25y. For y = 0 that is
             // 5999 % 4 = 3, giving qRgb(180, 75, 100). Each row has a single colour, so the
             // diagonal pixel stands for the row.
             ASSERT_EQ(shown.pixel(y, y), qRgb(60 * colour, 255 - 60 * colour, 100)) << y;
         }
     }},
};

// Every file below a folder with its size; TEMP left out.
std::map<std::string, std::uintmax_t> filesOutsideTemp(const fs::path& folder) {
    // Maps each path relative to the folder to its size, with 0 for folders, so comparing two maps
    // catches any entry added, removed or resized.
    std::map<std::string, std::uintmax_t> files;
    for (auto it = fs::recursive_directory_iterator(folder);
         it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = fs::relative(it->path(), folder).string();
        if (relative == "TEMP") {
            // Skips the top-level TEMP folder and everything below it, since opening a card
            // unpacks there by design.
            it.disable_recursion_pending();
            continue;
        }
        files[relative] = it->is_regular_file() ? it->file_size() : 0;
    }
    return files;
}

// Combines the main-window fixture with one HostileCase per instance.
class HostileCards : public MainWindowTest, public ::testing::WithParamInterface<HostileCase> {};

// Opening ends within its bound: the card's members or a clear error, a window that still
// paints, nothing written outside TEMP, and TEMP empty once the program is left.
TEST_P(HostileCards, OpenWithinBoundsOrSayWhy) {
    const HostileCase& c = GetParam();
    fs::create_directories(programPath("FILES"));
    const fs::path card = programPath("FILES/Karta.krt");
    writeHostileCard(c.kind, card, "Karta");
    // Keeps the card's bytes so the end of the test can show that opening never wrote to the file.
    const std::string cardBytes = readFile(card);
    MainWindow& form = createWindow();
    form.show();
    // The window must be exposed before grab can paint it as the screen would.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Taken after the window exists, so only changes made by opening the card are compared.
    const auto before = filesOutsideTemp(folder.path());
    ASSERT_TRUE(control<CardList>(form, "cardList")->selectName(QStringLiteral("Karta.krt")));

    // Started just before opening, so grownBytes counts only opening and painting.
    const PeakMemory memory;
    QElapsedTimer clock;
    clock.start();
    form.openSelectedCard();
    form.grab(); // paints every control as the screen would
    const qint64 milliseconds = clock.elapsed();
    const std::int64_t grown = memory.grownBytes();
    // The time is printed for inspection; only memory is asserted.
    std::printf("[ measured ] %s: %lld ms, %lld MB more at the peak\n", c.label,
                static_cast<long long>(milliseconds), static_cast<long long>(grown >> 20));

    EXPECT_LT(grown, MemoryCeiling);
    if (!c.message.empty()) {
        EXPECT_EQ(scripted.prompts.allBoxes(), QStringList{QString::fromStdString(c.message)});
        EXPECT_TRUE(state.cardOpen);
        c.check(form);
    } else if (c.error.empty()) {
        EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty())
            << scripted.prompts.allBoxes().join(u'\n').toStdString();
        EXPECT_TRUE(state.cardOpen);
        c.check(form);
    } else {
        EXPECT_EQ(scripted.prompts.errors, QStringList{QString::fromStdString(c.error)});
        EXPECT_FALSE(state.cardOpen);
    }
    // TEMP holds nothing but the card's members: no other entry is unpacked.
    std::set<std::string> unpacked;
    for (const fs::directory_entry& entry : fs::directory_iterator(programPath("TEMP")))
        unpacked.insert(entry.path().filename().string());
    const std::set<std::string> members{"Karta.tbl", "Karta.txt", "Karta1.bmp"};
    // std::includes asks whether TEMP's entries are a subset of the three members, so an empty
    // TEMP, as in the error cases, also passes.
    EXPECT_TRUE(std::includes(members.begin(), members.end(), unpacked.begin(), unpacked.end()))
        << unpacked.size() << " entries in TEMP";
    EXPECT_EQ(filesOutsideTemp(folder.path()), before);
    EXPECT_EQ(readFile(card), cardBytes);

    form.quit();
    // Quitting must remove every member unpacked into TEMP.
    EXPECT_TRUE(fs::is_empty(programPath("TEMP")));
}

// Names each instance by its label, for example
// Cases/HostileCards.OpenWithinBoundsOrSayWhy/PictureOf4GB.
INSTANTIATE_TEST_SUITE_P(Cases, HostileCards, ::testing::ValuesIn(hostileCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// A card whose picture cannot be read opens with its table and note and the placeholder, says
// that the picture is damaged, and keeps its file as it is until the user saves; the save then
// stores the card without the picture.
class DamagedPictures : public MainWindowTest,
                        public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
};

TEST_P(DamagedPictures, OpenTheCardWithoutThePicture) {
    fs::create_directories(programPath("FILES"));
    const fs::path card = programPath("FILES/Karta.krt");
    writeHostileCard(GetParam().first, card, "Karta");
    const std::string cardBytes = readFile(card);
    MainWindow& form = createWindow();
    ASSERT_TRUE(control<CardList>(form, "cardList")->selectName(QStringLiteral("Karta.krt")));

    form.openSelectedCard();

    ASSERT_TRUE(state.cardOpen);
    EXPECT_EQ(scripted.prompts.allBoxes(),
              QStringList{QString::fromStdString(damagedPicture(GetParam().second))});
    showsMembersWithoutPicture(form);
    // Dropping the damaged picture does not by itself count as a change to the card.
    EXPECT_FALSE(state.modified);
    // Read again from its file, which nothing has written to.
    form.revertCard();
    EXPECT_EQ(readFile(card), cardBytes);

    form.saveCard();
    std::set<std::string> saved;
    for (const card_files::ZipEntry& entry : readZip(card))
        saved.insert(entry.name);
    // Saving writes the archive again with the table and note only; Karta1.bmp is gone.
    EXPECT_EQ(saved, (std::set<std::string>{"Karta.tbl", "Karta.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPictures,
    ::testing::Values(std::pair{"picture-bad-crc", "Nelze rozbalit \"Karta1.bmp\": chyba CRC"},
                      std::pair{"picture-truncated", "Nelze rozbalit \"Karta1.bmp\": chyba dat"},
                      std::pair{"picture-not-bitmap",
                                "Obrázek BMP je poškozený: soubor nezačíná znaky \"BM\""}),
    [](const auto& testInfo) {
        std::string name = testInfo.param.first;
        // googletest accepts only letters, digits and underscores in parameter names, so
        // "picture-bad-crc" becomes "picturebadcrc".
        std::erase(name, '-');
        return name;
    });

// A line too long to show is shown cut and saved whole: the save stores the member unchanged.
struct LongLineCase {
    const char* label;
    std::string kind;
    // The name of the archive entry compared before and after the save.
    std::string member;
    friend void PrintTo(const LongLineCase& c, std::ostream* out) { *out << c.label; }
};

class LongLines : public MainWindowTest, public ::testing::WithParamInterface<LongLineCase> {};

TEST_P(LongLines, AreSavedWhole) {
    fs::create_directories(programPath("FILES"));
    const fs::path card = programPath("FILES/Karta.krt");
    writeHostileCard(GetParam().kind, card, "Karta");
    std::string original;
    for (const card_files::ZipEntry& entry : readZip(card))
        if (entry.name == GetParam().member)
            original = entry.data;
    // Confirms that the line is long enough to be shown cut, so the save really has to use the
    // stored whole value.
    ASSERT_GT(original.size(), 100000u);
    MainWindow& form = createWindow();
    ASSERT_TRUE(control<CardList>(form, "cardList")->selectName(QStringLiteral("Karta.krt")));
    form.openSelectedCard();
    ASSERT_TRUE(state.cardOpen);

    form.saveCard();

    std::string saved;
    for (const card_files::ZipEntry& entry : readZip(card))
        if (entry.name == GetParam().member)
            saved = entry.data;
    // The saved entry must match the original byte for byte, with no box shown along the way.
    EXPECT_EQ(saved, original);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongLines,
    ::testing::Values(LongLineCase{"TableLine", "table-line:131072", "Karta.tbl"},
                      LongLineCase{"NoteLine", "note-line:131072", "Karta.txt"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

} // namespace
