#include "cards/card_entries.h"

#include "cards/card_members.h"
#include "foreign_card_files.h"
#include "hostile_cards.h"
#include "platform/app_error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;
using card_files::readFile;
using card_files::writeForeignZip;

// Unpacking a card as opening it does, into a work folder of the test's own.
class CardEntriesTest : public ::testing::Test {
protected:
    CardEntriesTest() { fs::create_directories(work()); }

    fs::path card() const { return root.path() / "Karta.krt"; }
    fs::path work() const { return root.path() / "TEMP"; }

    // The error text the unpack raises, or "" when it unpacks.
    std::string unpackError(const QString& cardName) const {
        try {
            unpackCard(QString::fromStdString(card().string()),
                       QString::fromStdString(work().string() + "/"), cardName, engine);
        } catch (const AppError& error) {
            return error.what();
        }
        return std::string();
    }

    TempFolder root;
    mutable ArchiveEngine engine{ArchiveLibrarySearch::exactFile("/usr/lib/p7zip/7z.so")};
};

struct RefusedCase {
    const char* label;
    std::function<void(const fs::path&)> write;
    std::string cardName;
    std::string error;
    friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.label; }
};

std::function<void(const fs::path&)> hostile(const std::string& kind, const std::string& name) {
    return [=](const fs::path& file) { writeHostileCard(kind, file, name); };
}

const RefusedCase refusedCases[] = {
    {"TableOneByteOverItsLimit", hostile("table-lines:131073", "Karta"), "Karta",
     "Kartu \"Karta\" nelze otevřít: její tabulka \"Karta.tbl\" má po rozbalení "
     "131\u00A0073\u00A0bajtů, víc než povolených 128\u00A0kB."},
    {"TableOfAGigabyteOfShortLines", hostile("table-short-lines-1g", "Karta"), "Karta",
     "Kartu \"Karta\" nelze otevřít: její tabulka \"Karta.tbl\" má po rozbalení "
     "1\u00A0073\u00A0741\u00A0824\u00A0bajtů, víc než povolených 128\u00A0kB."},
    {"NoteOneByteOverItsLimit", hostile("note-lines:131073", "Karta"), "Karta",
     "Kartu \"Karta\" nelze otevřít: její poznámka \"Karta.txt\" má po rozbalení "
     "131\u00A0073\u00A0bajtů, víc než povolených 128\u00A0kB."},
    {"PictureOfFourGigabytes", hostile("picture-4g", "Karta"), "Karta",
     "Kartu \"Karta\" nelze otevřít: její obrázek \"Karta1.bmp\" má po rozbalení "
     "4\u00A0294\u00A0967\u00A0298\u00A0bajtů, víc než povolených 16\u00A0MB."},
    // The limit holds for members under another name too, and names them as stored.
    {"MemberOfAnotherNameOverItsLimit", hostile("table-short-lines-1g", "Vizitka"), "Karta",
     "Kartu \"Karta\" nelze otevřít: její tabulka \"Vizitka.tbl\" má po rozbalení "
     "1\u00A0073\u00A0741\u00A0824\u00A0bajtů, víc než povolených 128\u00A0kB."},
    // Sizes after the data (flag bit 3): the engine unpacks such an entry for as long as its
    // data go on, whatever the card declares. 1 MB of card unpacks to 1 GB, 9 kB to 8 MB.
    {"TableWithItsSizesAfterItsData", hostile("after-data:tbl:1073741824:100", "Karta"), "Karta",
     "Kartu \"Karta\" nelze otevřít: její tabulka \"Karta.tbl\" má po rozbalení víc než "
     "100\u00A0bajtů, které o sobě uvádí. Soubor karty je poškozený."},
    {"NoteWithItsSizesAfterItsData", hostile("after-data:txt:8388608:100", "Karta"), "Karta",
     "Kartu \"Karta\" nelze otevřít: její poznámka \"Karta.txt\" má po rozbalení víc než "
     "100\u00A0bajtů, které o sobě uvádí. Soubor karty je poškozený."},
    {"TableDeclaringItsLimitWithItsSizesAfterItsData",
     hostile("after-data:tbl:1073741824:131072", "Karta"), "Karta",
     "Kartu \"Karta\" nelze otevřít: její tabulka \"Karta.tbl\" má po rozbalení víc než "
     "povolených 128\u00A0kB."},
    // The engine's reason for a damaged table names the entry; the card is named around it.
    {"TableWithACrcError", hostile("table-bad-crc", "Karta"), "Karta",
     "Kartu \"Karta\" nelze otevřít: Nelze rozbalit \"Karta.tbl\": chyba CRC"},
    // Looked at before the engine reads the file's list of entries, however long.
    {"CardFileOverItsLimit",
     [](const fs::path& file) {
         writeForeignZip(file, {{"Karta.tbl", "a=1\r\n"}});
         fs::resize_file(file, CardFileLimit + 1);
     },
     "Karta",
     "Kartu \"Karta\" nelze otevřít: soubor karty má 33\u00A0554\u00A0433\u00A0bajtů, víc než "
     "povolených 32\u00A0MB."},
    {"SeveralSetsOfMembersUnderOtherNames",
     [](const fs::path& file) {
         writeForeignZip(file, {{"Adresa.tbl", "a=1\r\n"},
                                {"Adresa.txt", "x"},
                                {"vizitka.tbl", "b=2\r\n"},
                                {"Vizitka1.bmp", "BM"}});
     },
     "Karta",
     "Kartu \"Karta\" nelze otevřít: pod svým jménem nemá tabulku, poznámku ani obrázek a pod "
     "jinými jmény jich má více sad (\"Adresa\", \"vizitka\"). Nelze poznat, která z nich ke "
     "kartě patří; soubor karty zůstal beze změny."},
};

class RefusedCards : public CardEntriesTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCards, SayWhyInCzechAndUnpackNothing) {
    GetParam().write(card());
    const std::string before = readFile(card());

    EXPECT_EQ(unpackError(QString::fromStdString(GetParam().cardName)), GetParam().error);
    EXPECT_TRUE(fs::is_empty(work()));
    EXPECT_EQ(readFile(card()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedCards, ::testing::ValuesIn(refusedCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// A picture that cannot be unpacked costs only the picture: the table and the note are there,
// no picture file is, and the reason names the entry.
TEST_F(CardEntriesTest, ADamagedPictureLeavesTheTextAndItsReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"picture-bad-crc", "Nelze rozbalit \"Karta1.bmp\": chyba CRC"},
        {"picture-truncated", "Nelze rozbalit \"Karta1.bmp\": chyba dat"},
        {"after-data:bmp:1073741824:230454",
         "má po rozbalení víc než 230\u00A0454\u00A0bajtů, které o sobě uvádí"},
    };
    for (const auto& [kind, reason] : cases) {
        SCOPED_TRACE(kind);
        fs::remove_all(work());
        fs::create_directories(work());
        writeHostileCard(kind, card(), "Karta");
        const std::string before = readFile(card());
        const UnpackedPicture picture = unpackCard(QString::fromStdString(card().string()),
                                                   QString::fromStdString(work().string() + "/"),
                                                   QStringLiteral("Karta"), engine);
        EXPECT_EQ(picture.name, QStringLiteral("Karta1.bmp"));
        EXPECT_EQ(picture.fault.toStdString(), reason);
        EXPECT_EQ(readFile(work() / "Karta.tbl"), "Jm\xe9no=Vlk\r\n");
        EXPECT_EQ(readFile(work() / "Karta.txt"), "Karta");
        EXPECT_FALSE(fs::exists(work() / "Karta1.bmp"));
        EXPECT_EQ(readFile(card()), before);
    }
}

// Entries with their sizes after the data, as streaming Zip writers make them, are cards like
// any other when the sizes are true: written by hand, and by Python's zipfile into a pipe.
TEST_F(CardEntriesTest, HonestEntriesWithTheirSizesAfterTheirDataUnpack) {
    for (const char* kind : {"after-data-honest", "streamed"}) {
        SCOPED_TRACE(kind);
        writeHostileCard(kind, card(), "Karta");
        EXPECT_EQ(unpackError(QStringLiteral("Karta")), "");
        EXPECT_EQ(readFile(work() / "Karta.tbl"), "Jm\xe9no=Vlk\r\n");
        EXPECT_EQ(readFile(work() / "Karta.txt"), "Karta");
        EXPECT_EQ(fs::file_size(work() / "Karta1.bmp"), 54u + 320 * 240 * 3);
    }
    // One that declares more than its data hold, its CRC right, gives what it holds: nothing
    // past its size or limit is at stake.
    writeHostileCard("after-data:tbl:1000:5000", card(), "Karta");
    EXPECT_EQ(unpackError(QStringLiteral("Karta")), "");
    EXPECT_EQ(fs::file_size(work() / "Karta.tbl"), 1000u);
}

// A member of exactly its limit is a card like any other.
TEST_F(CardEntriesTest, MembersAtTheirLimitsUnpackWhole) {
    for (const char* kind : {"table-lines:131072", "note-lines:131072"}) {
        SCOPED_TRACE(kind);
        writeHostileCard(kind, card(), "Karta");
        EXPECT_EQ(unpackError(QStringLiteral("Karta")), "");
        const bool table = std::string(kind).starts_with("table");
        EXPECT_EQ(fs::file_size(work() / (table ? "Karta.tbl" : "Karta.txt")), 131072u);
    }
}

} // namespace
