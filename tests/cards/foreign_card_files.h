#pragma once

// Card files made and read by another Zip tool (Python's zipfile) and bitmaps: what the card
// tests need besides the program's own code. Header only, so that the window tests can use it as
// well.

#include "program_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace card_files {

inline std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

inline std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

inline std::string readFile(const std::filesystem::path& file) {
    return TempFolder::read(file);
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// One entry of a Zip archive: its name as the bytes stored in the archive, whether the archive
// marks the name as UTF-8, and its contents.
struct ZipEntry {
    std::string name;
    std::string data;
    bool utf8Flag = false;

    friend bool operator==(const ZipEntry&, const ZipEntry&) = default;
};

inline void PrintTo(const ZipEntry& entry, std::ostream* out) {
    *out << "{\"" << entry.name << "\" (" << toHex(entry.name) << ")"
         << (entry.utf8Flag ? " UTF-8" : "") << ", " << entry.data.size() << " bytes}";
}

// Writes an archive with Python's zipfile, every name stored exactly as the given bytes and
// without the UTF-8 flag, as Windows tools store names in the DOS code page. deflate: compressed
// as Windows writers do; otherwise stored.
inline void writeForeignZip(const std::filesystem::path& target,
                            const std::vector<std::pair<std::string, std::string>>& entries,
                            bool deflate = true) {
    static const char* const script = R"(
import sys, zipfile
class StoredName(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return self.stored_name, self.flag_bits & ~0x800
target, method = sys.argv[1], int(sys.argv[2])
with zipfile.ZipFile(target, 'w') as archive:
    for entry_argument in sys.argv[3:]:
        name_hex, data_file = entry_argument.split(':', 1)
        stored_name = bytes.fromhex(name_hex)
        info = StoredName(stored_name.decode('latin-1'), date_time=(2023, 5, 17, 10, 30, 0))
        info.stored_name = stored_name
        info.compress_type = method
        info.create_system = 0
        info.external_attr = 0x20
        with open(data_file, 'rb') as data:
            archive.writestr(info, data.read())
)";
    std::vector<std::string> arguments{"python3", "-c", script, target.string(),
                                       deflate ? "8" : "0"};
    std::vector<std::filesystem::path> dataFiles;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        dataFiles.push_back(target.string() + ".data" + std::to_string(i));
        writeFile(dataFiles.back(), entries[i].second);
        arguments.push_back(toHex(entries[i].first) + ":" + dataFiles.back().string());
    }
    const ProgramRun run = runProgram(arguments);
    for (const std::filesystem::path& file : dataFiles)
        std::filesystem::remove(file);
    ASSERT_EQ(run.exitCode, 0) << "python3 could not write " << target;
}

// Reads every entry with Python's zipfile, which also checks each entry's CRC. Fails the test
// when Python cannot read the archive.
inline std::vector<ZipEntry> readZip(const std::filesystem::path& archive) {
    static const char* const script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    for info in archive.infolist():
        utf8 = info.flag_bits & 0x800
        name = info.filename.encode('utf-8' if utf8 else 'cp437')
        print(1 if utf8 else 0, name.hex(), archive.read(info).hex() or '-')
)";
    const ProgramRun run = runProgram({"python3", "-c", script, archive.string()});
    EXPECT_EQ(run.exitCode, 0) << "python3 could not read " << archive;
    std::vector<ZipEntry> entries;
    std::size_t start = 0;
    while (start < run.output.size()) {
        std::size_t end = run.output.find('\n', start);
        if (end == std::string::npos)
            end = run.output.size();
        const std::string line = run.output.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find(' ');
        const std::size_t second = line.find(' ', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string data = line.substr(second + 1);
        entries.push_back({fromHex(line.substr(first + 1, second - first - 1)),
                           data == "-" ? std::string() : fromHex(data), line[0] == '1'});
    }
    return entries;
}

// A Windows bitmap of 24 bits a pixel. noise: pixels from a simple generator, which no
// compressor can shrink; otherwise a gradient seeded by `seed`.
inline std::string bitmap(int width, int height, std::uint32_t seed, bool noise = false) {
    const int rowSize = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowSize * height);
    std::string bytes;
    auto put16 = [&](std::uint32_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    bytes += "BM";
    put32(54 + pixelBytes);
    put32(0);
    put32(54);
    put32(40);
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(height));
    put16(1);
    put16(24);
    put32(0);
    put32(pixelBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    std::uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < rowSize; ++x) {
            if (noise) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                bytes += static_cast<char>(state & 0xFF);
            } else {
                bytes += static_cast<char>((x * 7 + y * 3 + static_cast<int>(seed)) & 0xFF);
            }
        }
    }
    return bytes;
}

} // namespace card_files
