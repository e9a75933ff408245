#include "cards/card_files_read_ahead.h"

#include "cards/card_folder_listing.h"
#include "cards/program_folders.h"

CardFilesReadAhead::CardFilesReadAhead(const QString& folderWithSlash) : folder_(folderWithSlash) {
    if (isAbsoluteFolderPath(folder_))
        names_ = std::async(std::launch::async, tidyAndListCardFolder, folder_);
}

CardFilesReadAhead::~CardFilesReadAhead() {
    if (names_.valid())
        names_.wait();
}

std::optional<QStringList> CardFilesReadAhead::take(const QString& folderWithSlash) {
    if (!names_.valid() || folderWithSlash != folder_)
        return std::nullopt;
    QStringList names = names_.get();
    if (names.isEmpty())
        return std::nullopt;
    return names;
}
