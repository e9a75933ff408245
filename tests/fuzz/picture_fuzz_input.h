#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// The decoders read files: each fuzz input becomes the one file of an in-memory file
// (memfd), rewritten for every run, so no run touches the disk.
class PictureFuzzInput {
public:
    PictureFuzzInput();
    ~PictureFuzzInput();
    PictureFuzzInput(const PictureFuzzInput&) = delete;
    PictureFuzzInput& operator=(const PictureFuzzInput&) = delete;

    // Makes the file hold exactly these bytes and answers its path.
    QString hold(const std::uint8_t* data, std::size_t size);

private:
    int descriptor_;
    QString path_;
};
