#pragma once

#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at the end
// of the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder with a trailing "/", the form the program keeps its folders in.
    std::string withSlash() const { return path_.string() + "/"; }

    // Writes bytes to a file below the folder, creating sub-folders; returns its full path.
    std::filesystem::path write(const std::string& relative, const std::string& bytes) const;
    // Reads a whole file as bytes.
    static std::string read(const std::filesystem::path& file);

private:
    std::filesystem::path path_;
};
