#pragma once

#include "archive/byte_stream.h"
#include "cards/card_file_stamp.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A card file as the search hands it to the engine. The engine reads the first and the last
// 128 KB of every Zip archive it opens, which for a card is the whole file, though the search
// unpacks only the table and the note. Here the packed data of every other member (the picture:
// nine tenths of a card) reads as zeros without touching the disk, so a search reads a few
// kilobytes of each card instead of all of it. Everything else (the members' headers, the text
// members' data, the central directory) is read from the file as it is.
//
// The card's layout is taken from its central directory; a layout that is not plainly a small
// card's (Zip64 fields, many entries, members that overlap) leaves the whole file readable.
class SearchedCardFile final : public ByteStream {
public:
    // Opens the file; on failure answers nullptr and sets error to the errno value, or to
    // NotAPlainFile when it is no plain file (never waited for). Once stop,
    // when given, turns true, every read fails (ECANCELED), which ends the engine's work on
    // the card at once, however many entries it lists.
    static std::unique_ptr<SearchedCardFile> open(const std::string& path, int& error,
                                                  const std::atomic<bool>* stop = nullptr);

    ~SearchedCardFile() override;
    SearchedCardFile(const SearchedCardFile&) = delete;
    SearchedCardFile& operator=(const SearchedCardFile&) = delete;

    int read(void* buffer, std::size_t size, std::size_t& done) override;
    int write(const void* data, std::size_t size, std::size_t& done) override;
    int seek(std::int64_t offset, int origin, std::uint64_t& position) override;
    int size(std::uint64_t& size) override;
    int setSize(std::uint64_t size) override;

    // The file's stamp when it was opened, and now: the same when nothing wrote it between.
    const CardFileStamp& openedStamp() const { return openedStamp_; }
    std::optional<CardFileStamp> currentStamp() const;

    // The byte ranges [first, second) that read as zeros, in order.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>>& skippedRanges() const {
        return skipped_;
    }

private:
    SearchedCardFile(int descriptor, const CardFileStamp& stamp, const std::atomic<bool>* stop);
    void planSkippedRanges();

    int descriptor_;
    CardFileStamp openedStamp_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
    const std::atomic<bool>* stop_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> skipped_;
};
