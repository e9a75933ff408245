#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The program's seekable byte streams, as the archive layer hands them to the engine. Every
// operation answers 0 on success and the errno value of the failure otherwise; none throws.
class ByteStream {
public:
    virtual ~ByteStream() = default;

    // Reads up to size bytes at the current position; done is 0 only at the end.
    virtual int read(void* buffer, std::size_t size, std::size_t& done) = 0;
    // Writes all size bytes at the current position unless an error stops it; done says how many.
    virtual int write(const void* data, std::size_t size, std::size_t& done) = 0;
    // origin: 0 from the start, 1 from the current position, 2 from the end.
    virtual int seek(std::int64_t offset, int origin, std::uint64_t& position) = 0;
    virtual int size(std::uint64_t& size) = 0;
    virtual int setSize(std::uint64_t size) = 0;
};

// A stream over an open file descriptor, which it closes when it ends.
class FileStream final : public ByteStream {
public:
    enum class Mode {
        Read,   // an existing plain file, read only; others may read and write it meanwhile
        Create, // created or emptied, write only
    };

    // Opens a file; on failure answers nullptr and sets error to the errno value, or to
    // NotAPlainFile when what is to be read is no plain file (opened without blocking, so a
    // named pipe does not hang the program).
    static std::unique_ptr<FileStream> open(const std::string& path, Mode mode, int& error);

    explicit FileStream(int descriptor) : descriptor_(descriptor) {}
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    int read(void* buffer, std::size_t size, std::size_t& done) override;
    int write(const void* data, std::size_t size, std::size_t& done) override;
    int seek(std::int64_t offset, int origin, std::uint64_t& position) override;
    int size(std::uint64_t& size) override;
    int setSize(std::uint64_t size) override;

    // Puts the written data on the disk (fsync).
    int sync();
    // Closes the file now and answers the error close reports (a late write error, say).
    int close();
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// A stream over bytes held in memory.
class MemoryStream final : public ByteStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

    int read(void* buffer, std::size_t size, std::size_t& done) override;
    int write(const void* data, std::size_t size, std::size_t& done) override;
    int seek(std::int64_t offset, int origin, std::uint64_t& position) override;
    int size(std::uint64_t& size) override;
    int setSize(std::uint64_t size) override;

    const std::string& bytes() const { return bytes_; }
    std::uint64_t position() const { return position_; }

private:
    std::string bytes_;
    std::uint64_t position_ = 0;
};
