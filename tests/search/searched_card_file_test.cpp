/*
 * Checks that SearchedCardFile reads a card file as a stream in which the packed data of its
 * picture member reads as zeros and every other byte reads as stored. The skipped range is
 * compared with the place Python's zipfile reports for that member's data. The whole stream is
 * read through readWhole in uneven pieces and compared byte for byte. Archives that are damaged,
 * have many entries or are not Zip at all must open with nothing skipped and read exactly as
 * stored. A missing file must report its errno through the out parameter.
 */
#include "search/searched_card_file.h"

#include "../cards/foreign_card_files.h"
#include "card_files.h"
#include "program_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The whole stream, read in pieces of uneven sizes so that reads start and end inside, at and
// across the skipped ranges.
std::string readWhole(SearchedCardFile& file) {
    // The stream is rewound first: position 0 from the start (whence 0). A read that gives no
    // bytes ends it.
    std::uint64_t position = 0;
    EXPECT_EQ(file.seek(0, 0, position), 0);
    std::string bytes;
    // The sizes repeat in turn. Odd sizes and very large ones make reads begin and end inside, at
    // the edges of, and across a skipped range.
    const std::size_t pieces[] = {1, 7, 4096, 333, 65536, 12};
    for (std::size_t i = 0;; ++i) {
        std::string piece(pieces[i % std::size(pieces)], '\0');
        std::size_t done = 0;
        EXPECT_EQ(file.read(piece.data(), piece.size(), done), 0);
        if (done == 0)
            return bytes;
        bytes.append(piece, 0, done);
    }
}

// Where Python's zipfile finds the packed data of an entry: its offset and size.
std::pair<std::uint64_t, std::uint64_t> packedData(const std::filesystem::path& archive,
                                                   const std::string& entry) {
    // A local Zip header is 30 bytes. Its name and extra-field lengths are the two little-endian
    // 16-bit values at bytes 26 to 29, and the packed data starts right after header, name and
    // extra. The script prints that offset and the packed size.
    const ProgramRun run =
        runProgram({"python3", "-c",
                    "import sys, struct, zipfile\n"
                    "info = zipfile.ZipFile(sys.argv[1]).getinfo(sys.argv[2])\n"
                    "with open(sys.argv[1], 'rb') as f:\n"
                    "    f.seek(info.header_offset)\n"
                    "    header = f.read(30)\n"
                    "name, extra = struct.unpack('<HH', header[26:30])\n"
                    "print(info.header_offset + 30 + name + extra, info.compress_size)\n",
                    archive.string(), entry});
    EXPECT_EQ(run.exitCode, 0);
    std::uint64_t offset = 0, size = 0;
    // Both values are read from the script's one line of output. If the script failed, they stay 0
    // and the range check below fails.
    std::sscanf(run.output.c_str(), "%lu %lu", &offset, &size);
    return {offset, size};
}

TEST(SearchedCardFile, ThePictureDataReadsAsZerosAndAllElseAsStored) {
    TempFolder folder;
    // Random pixels keep the picture from packing small. The size check below then makes the
    // skipped range span many reads.
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, QRandomGenerator::global()->generate());
    const QString card = QString::fromStdString((folder.path() / "Karta.krt").string());
    writeCardFile(card, QStringLiteral("Karta"),
                  {{{QStringLiteral("Město"), QStringLiteral("Praha")}},
                   QStringLiteral("Poznámka"),
                   picture});
    const std::string stored = TempFolder::read(folder.path() / "Karta.krt");
    const auto [offset, size] = packedData(folder.path() / "Karta.krt", "Karta1.bmp");
    ASSERT_GT(size, 100'000u);

    int error = 0;
    std::unique_ptr<SearchedCardFile> file = SearchedCardFile::open(card.toStdString(), error);
    ASSERT_TRUE(file) << error;
    // Exactly one range, from the data's first byte to one past its last.
    EXPECT_EQ(file->skippedRanges(),
              (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{offset, offset + size}}));
    std::string expected = stored;
    // The expected stream is the stored file with the same number of bytes, size, set to zero at
    // offset.
    expected.replace(offset, size, size, '\0');
    EXPECT_EQ(readWhole(*file), expected);
}

// Members are told by the end of their names whatever its letter case, as Windows writers and
// hands name them: only the picture's data is skipped.
TEST(SearchedCardFile, TextMembersAreKnownInAnyLetterCase) {
    TempFolder folder;
    const std::filesystem::path path = folder.path() / "Karta.krt";
    // Member names in three letter cases: only the one ending in BMP, in any case, counts as
    // picture data.
    card_files::writeForeignZip(path,
                                {{"KARTA.TBL", std::string(3000, 't')},
                                 {"Karta1.BMP", std::string(5000, 'p')},
                                 {"karta.Txt", std::string(3000, 'n')}},
                                false);
    const auto [offset, size] = packedData(path, "Karta1.BMP");
    int error = 0;
    std::unique_ptr<SearchedCardFile> file = SearchedCardFile::open(path.string(), error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->skippedRanges(),
              (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{offset, offset + size}}));
}

TEST(SearchedCardFile, AFileThatIsNotPlainlyACardIsReadWhole) {
    TempFolder folder;
    const std::string picture(5000, 'p');
    // Twenty picture entries: a file like that is not taken as a card, so nothing of it is
    // skipped.
    std::vector<std::pair<std::string, std::string>> manyEntries;
    for (int i = 0; i < 20; ++i)
        manyEntries.push_back({"obraz" + std::to_string(i) + ".bmp", picture});
    const struct {
        const char* label;
        std::vector<std::pair<std::string, std::string>> entries;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"many entries", manyEntries, {}},
        {"no end record",
         {{"A1.bmp", picture}},
         [](std::string& bytes) { bytes.resize(bytes.size() - 10); }},
        {"a size reaching into the next member",
         {{"A1.bmp", picture}, {"A.txt", "poznámka"}},
         [](std::string& bytes) {
             // Finds the central directory header. Its 4-byte little-endian packed size starts at
             // byte 20, so setting byte 22 raises the size by millions and runs past the next
             // member.
             const std::size_t central = bytes.find("PK\x01\x02");
             bytes[central + 22] = 0x7F; // the picture's packed size
         }},
        {"not a Zip archive", {}, [](std::string& bytes) { bytes = std::string(3000, 'x'); }},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = folder.path() / "Karta.krt";
        // Each case writes its archive, damages the bytes, and writes them back over the same
        // path.
        card_files::writeForeignZip(path, c.entries, false);
        std::string bytes = TempFolder::read(path);
        if (c.damage)
            c.damage(bytes);
        card_files::writeFile(path, bytes);
        int error = 0;
        std::unique_ptr<SearchedCardFile> file = SearchedCardFile::open(path.string(), error);
        // Even a damaged or foreign file opens; the only difference is that nothing in it is
        // skipped.
        ASSERT_TRUE(file) << c.label;
        EXPECT_TRUE(file->skippedRanges().empty()) << c.label;
        EXPECT_EQ(readWhole(*file), bytes) << c.label;
    }
}

TEST(SearchedCardFile, AMissingFileGivesItsError) {
    int error = 0;
    // Opening fails with no object, and the errno of the failed open is left in error.
    EXPECT_FALSE(SearchedCardFile::open("/nonexistent/Karta.krt", error));
    EXPECT_EQ(error, ENOENT);
}

} // namespace
