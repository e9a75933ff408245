/*
 * Checks that Zip archives pass between this program and other tools in both directions. Archives
 * written by writeArchive are tested by unzip and read back by Python's zipfile. Archives made by
 * zipfile, stored and deflated, and by the 7z command are extracted here and compared with the
 * same sample entries. sampleEntries gives the names and bytes, and sampleFolder writes them as
 * files for tools that pack files from disk. A last case makes a name without the UTF-8 flag by
 * patching raw bytes into a zipfile archive.
 */
#include "archive_test_support.h"

namespace {

// Gives deterministic, varied bytes by multiplying the index and shifting the product down, so the
// entry is the same on every run.
std::string someBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    return bytes;
}

const Files& sampleEntries() {
    // Built once and kept: the names carry Czech letters and a sub-folder, and the contents an
    // empty file, tabs, CRLF line ends and 230 KiB (235520 bytes) of binary data.
    static const Files entries{{"Kůň.tbl", "Předmět\tHodnota\r\nBarva\tvraná\r\n"},
                               {"Kůň.txt", ""},
                               {"Kůň1.bmp", someBytes(230 * 1024)},
                               {"složka/vnořený soubor.txt", "uvnitř"}};
    return entries;
}

class InteroperabilityTest : public ArchiveTest {
protected:
    // Writes the sample entries' bytes as files, for tools that pack files.
    std::filesystem::path sampleFolder() {
        // Writing again on each call does no harm: the same names get the same bytes.
        for (const auto& [name, bytes] : sampleEntries())
            temp_.write("in/" + name, bytes);
        return temp_.path() / "in";
    }
    // Takes its argument by value, so the caller's list is left as it was.
    static Files sorted(Files files) {
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(InteroperabilityTest, OurArchivesPassUnzipAndPythonsZipfile) {
    const auto file = temp_.path() / "card.krt";
    writeArchive(file, sampleEntries());
    const ProgramRun unzip = runProgram({"unzip", "-t", file.string()}, ErrorOutput::Merged);
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
    // Each line prints the name, the length and whether the bytes equal the file sampleFolder
    // wrote; lengths are UTF-8 bytes, e.g. the table's 30 characters, with ř, ě and á taking two
    // bytes each, give 33.
    const std::string listing = runPython("import sys, zipfile\n"
                                          "z = zipfile.ZipFile(sys.argv[1])\n"
                                          "assert z.testzip() is None\n"
                                          "for i in z.infolist():\n"
                                          "    print(i.filename, len(z.read(i)), z.read(i) == "
                                          "open(sys.argv[2] + '/' + i.filename, 'rb').read())",
                                          {file.string(), sampleFolder().string()});
    EXPECT_EQ(listing, "Kůň.tbl 33 True\nKůň.txt 0 True\nKůň1.bmp 235520 True\n"
                       "složka/vnořený soubor.txt 7 True\n");
}

class PythonArchiveTest : public InteroperabilityTest,
                          public testing::WithParamInterface<const char*> {};

TEST_P(PythonArchiveTest, OpensAndExtractsByteForByte) {
    const auto file = temp_.path() / "python.zip";
    // argv[3] is the parameter, and getattr turns it into zipfile's constant for that method;
    // walking the folder sorted fixes the order, and relpath gives the nested file its složka/
    // prefix.
    runPython("import os, sys, zipfile\n"
              "with zipfile.ZipFile(sys.argv[1], 'w', getattr(zipfile, sys.argv[3])) as z:\n"
              "    for folder, _, names in sorted(os.walk(sys.argv[2])):\n"
              "        for name in sorted(names):\n"
              "            path = os.path.join(folder, name)\n"
              "            z.write(path, os.path.relpath(path, sys.argv[2]))\n",
              {file.string(), sampleFolder().string(), GetParam()});
    EXPECT_EQ(extracted(file.string()), sorted(sampleEntries()));
}

INSTANTIATE_TEST_SUITE_P(Methods, PythonArchiveTest, testing::Values("ZIP_STORED", "ZIP_DEFLATED"));

TEST_F(InteroperabilityTest, ArchiveOfThe7zCommandOpensAndExtractsByteForByte) {
    const auto file = temp_.path() / "seven.zip";
    const std::filesystem::path folder = sampleFolder();
    // -mcu=on has 7z store names as UTF-8; each top-level path is added, the folder with its
    // contents, in whatever order directory_iterator gives, and the comparison is against the
    // sorted entries.
    std::vector<std::string> command{"7z", "a", "-tzip", "-mcu=on", file.string()};
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        command.push_back(entry.path().string());
    const ProgramRun made = runProgram(command, ErrorOutput::Merged);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_EQ(extracted(file.string()), sorted(sampleEntries()));
}

// Windows writers store Czech names in CP852 without the UTF-8 flag. Linux has no CP852 table
// in the engine, so it hands over the raw bytes: in the C locale each byte as the code point of
// the same value, which a caller can map back to the bytes and decode itself.
TEST_F(InteroperabilityTest, NameInCp852WithoutTheUtf8FlagArrivesAsItsRawBytes) {
    // zipfile would store a non-ASCII name as UTF-8 with the flag set, so the script writes an
    // ASCII placeholder of the same byte length and then swaps the CP852 bytes into both headers;
    // equal lengths keep every offset in the file right.
    const auto file = temp_.path() / "dos.zip";
    runPython("import sys, zipfile\n"
              "raw = 'Kůň.tbl'.encode('cp852')\n"
              "placeholder = 'N' * len(raw)\n"
              "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
              "    z.writestr(placeholder, b'x')\n"
              "data = open(sys.argv[1], 'rb').read().replace(placeholder.encode(), raw)\n"
              "open(sys.argv[1], 'wb').write(data)\n",
              {file.string()});
    ArchiveReader reader(engine());
    reader.openArchiveFile(file.string());
    // "Kůň" in CP852 is the bytes 4B 85 E5.
    EXPECT_EQ(reader.itemPath(0), (std::wstring{L'K', L'\x85', L'\xE5', L'.', L't', L'b', L'l'}));
}

} // namespace
