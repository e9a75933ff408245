/*
 * Creates a uniquely named folder under the system temporary folder with mkdtemp and writes and
 * reads whole files below it as raw bytes. On destruction it makes everything inside writable and
 * removes it all.
 */
#include "temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kartoteka-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    path_ = buffer.data();
}

TempFolder::~TempFolder() {
    // Every filesystem call here reports into this code instead of throwing, so cleanup never
    // throws from the destructor and a failure is skipped.
    std::error_code ignored;
    // Tests may leave read-only files or folders behind; make them writable so removal works.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::write(const std::string& relative,
                                        const std::string& bytes) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checking the stream after the write catches a failure to open as well as a failure to write.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::string TempFolder::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
