#include "cards/card_workspace.h"

#include "cards/card_editor.h"
#include "cards/card_entries.h"
#include "cards/card_error_frame.h"
#include "cards/card_format.h"
#include "cards/card_members.h"
#include "cards/program_folders.h"
#include "cards/work_folder.h"
#include "platform/ansi_text_file.h"
#include "platform/app_error.h"
#include "platform/process_end.h"
#include "platform/program_info.h"
#include "platform/prompts.h"

#include <QFile>
#include <QFileInfo>

#include <string>
#include <utility>

namespace {

// The card's name is its file's name without the last four characters (".krt").
QString cardNameOf(const QString& cardPath) {
    const QString fileName = QFileInfo(cardPath).fileName();
    return fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
}

bool isFile(const QString& path) {
    return QFileInfo(path).isFile();
}

} // namespace

CardWorkspace::CardWorkspace(AppState& state, Prompts& prompts, ProcessEnd& processEnd,
                             CardEditor& editor, const QString& programFolder)
    : state_(state), prompts_(prompts), processEnd_(processEnd), editor_(editor),
      programFolder_(programFolder),
      librarySearch_(ArchiveLibrarySearch::forProgramFolder(programFolder.toStdString())) {
    // The first file of the search that loads is the one every reader and writer would load;
    // they find it loaded from now on. A library that does not load leaves the search as it is,
    // and each use reports the error then.
    for (const std::string& candidate : librarySearch_.candidates) {
        DynamicLibrary library(candidate);
        if (library.isLoaded()) {
            engineLibrary_ = std::move(library);
            librarySearch_ = ArchiveLibrarySearch::exactFile(candidate);
            break;
        }
    }
}

QString CardWorkspace::memberPath(const QString& suffix) const {
    return ::memberPath(state_.workFolder, state_.currentCardName, suffix);
}

void CardWorkspace::openSelectedCard() {
    const QString path = editor_.selectedCardPath();
    if (path.isEmpty())
        return;
    if (!isAbsoluteFolderPath(state_.workFolder) || !path.startsWith(u'/')) {
        // Without its own work folder the program has nowhere to unpack a card to.
        prompts_.showMessage(QStringLiteral("Karty nelze otevírat, protože pracovní složku "
                                            "programu (TEMP) nelze použít."));
        return;
    }
    try {
        saveOrAsk();
    } catch (...) {
        // The card shown stays open: the list shows it selected again, not the one not opened.
        if (state_.cardOpen)
            editor_.selectCardEntry(QFileInfo(state_.currentCardPath).fileName());
        throw;
    }
    if (!isFile(path)) {
        // Nothing is opened, so the card shown so far stays as it was, its work files included:
        // emptied first, the work folder would lose its picture before a later save of it.
        prompts_.showMessage(QStringLiteral("(L) Soubor nenalezen - ") + path);
        return;
    }
    clearWorkFolder(state_.workFolder);
    QString pictureFault;
    state_.currentCardPath = path;
    state_.currentCardName = cardNameOf(path);
    editor_.setCaption(ProgramInfo::title() + QStringLiteral(" - ") + state_.currentCardName);
    try {
        // Taken before reading, so that a change made while the card is read shows at the save.
        cardFileStamp_ = stampCardFile(path);
        const UnpackedPicture picture =
            unpackCard(path, state_.workFolder, state_.currentCardName, librarySearch_);
        pictureFault = picture.fault;
        loadMembers(pictureFault);
        if (!pictureFault.isEmpty())
            pictureFault =
                damagedPictureMessage(state_.currentCardName, picture.name, pictureFault);
    } catch (...) {
        // A card that failed to open must never be saved over with what the editor holds:
        // leave it closed, with nothing of it in the work folder.
        closeCard();
        clearWorkFolder(state_.workFolder);
        rethrowNamingCard(state_.currentCardName, QStringLiteral("nelze otevřít"));
    }
    state_.cardOpen = true;
    editor_.applyCardUiState();
    state_.modified = false;
    // Said once the card shows: its table and note are there to see, and nothing is changed
    // in the card file until the user saves.
    if (!pictureFault.isEmpty())
        prompts_.showMessage(pictureFault);
}

void CardWorkspace::closeCard() {
    state_.cardOpen = false;
    state_.modified = false;
    cardFileStamp_.reset();
    editor_.applyCardUiState();
}

void CardWorkspace::loadMembers(QString& pictureFault) {
    const QString tablePath = memberPath(QStringLiteral(".tbl"));
    if (!isFile(tablePath)) {
        editor_.setTableLines({});
        saveTableFile(tablePath, {});
    }
    editor_.setTableLines(loadTableFile(tablePath));

    const QString notePath = memberPath(QStringLiteral(".txt"));
    if (!isFile(notePath)) {
        editor_.setNoteText(QString());
        saveNoteFile(notePath, QString());
    }
    editor_.setNoteText(loadNoteFile(notePath));

    const QString picturePath = memberPath(QStringLiteral("1.bmp"));
    if (isFile(picturePath)) {
        try {
            editor_.showPictureFile(picturePath);
            return;
        } catch (const AppError& error) {
            // A picture that is no bitmap goes from the work folder, so the next save drops
            // it rather than storing it again; the card file keeps it until then.
            QFile::remove(picturePath);
            pictureFault = QString::fromUtf8(error.what());
        }
    }
    editor_.showPlaceholderPicture();
}

bool CardWorkspace::cardFileUnchanged() const {
    return cardFileStamp_ && stampCardFile(state_.currentCardPath) == cardFileStamp_;
}

void CardWorkspace::restampCardFile() {
    cardFileStamp_ = stampCardFile(state_.currentCardPath);
}

bool CardWorkspace::mayWriteCardFile() {
    const std::optional<CardFileStamp> now = stampCardFile(state_.currentCardPath);
    if (!now)
        return prompts_.askQuestion(QStringLiteral("Karta \"") + state_.currentCardName +
                                    QStringLiteral("\" byla mezitím smazána. Uložit ji znovu?"));
    if (cardFileStamp_ && *now != *cardFileStamp_)
        return prompts_.askQuestion(QStringLiteral("Karta \"") + state_.currentCardName +
                                    QStringLiteral("\" byla mezitím změněna jinde. Přepsat ji?"));
    return true;
}

bool CardWorkspace::saveCard() {
    if (!state_.cardOpen)
        return false;
    // The card is written back through the file it was opened from ("ZZ.KRT" stays "ZZ.KRT").
    const QString cardPath = state_.currentCardPath;
    if (!cardPath.startsWith(u'/') || !isAbsoluteFolderPath(state_.workFolder))
        throw AppError("No card file to save into");
    try {
        // Never store a card that opening would refuse as too large, nor letters the card's
        // code page cannot hold (they would come back as "?"); checked before any question.
        const QList<TableLine> lines = editor_.tableLines();
        const QString noteText = editor_.noteText();
        QString tableText;
        for (const TableLine& line : lines)
            tableText += line.key + line.value;
        checkCharactersToStore(CardMember::Table, tableText);
        checkCharactersToStore(CardMember::Note, noteText);
        const QByteArray table = serializeTable(lines);
        const QByteArray note = serializeNote(noteText);
        checkMemberToStore(CardMember::Table, table.size());
        checkMemberToStore(CardMember::Note, note.size());
        if (!mayWriteCardFile())
            return false;
        writeWholeFile(memberPath(QStringLiteral(".tbl")), table);
        writeWholeFile(memberPath(QStringLiteral(".txt")), note);
        packCard(cardPath, state_.workFolder, state_.currentCardName, librarySearch_,
                 archiveWriterSlot_);
    } catch (const AppError& error) {
        // "No space left on device" alone does not say that the card was not saved.
        throw AppError(QString(QStringLiteral("Karta \"") + state_.currentCardName +
                               QStringLiteral("\" nebyla uložena: "))
                           .toStdString() +
                       error.what());
    }
    cardFileStamp_ = stampCardFile(cardPath);
    state_.modified = false;
    return true;
}

void CardWorkspace::saveOrAsk() {
    state_.currentCardName = cardNameOf(state_.currentCardPath);
    if (!state_.modified)
        return;
    if (state_.autoSave) {
        saveCard();
        return;
    }
    if (prompts_.askQuestion(QStringLiteral("Uložit změny v \"") + state_.currentCardName +
                             QStringLiteral("\" ?")))
        saveCard();
}

void CardWorkspace::revertCard() {
    state_.modified = false;
    editor_.selectCardEntry(QFileInfo(state_.currentCardPath).fileName());
    openSelectedCard();
}

void CardWorkspace::quit() {
    try {
        saveOrAsk();
    } catch (const AppError& error) {
        // A card that cannot be saved (a full disk, a folder that became read-only) must not
        // keep the user from leaving: ask, and stay only when told to.
        if (!prompts_.askQuestion(withFullStop(QString::fromUtf8(error.what())) +
                                  QStringLiteral("\n\nUkončit program bez uložení? Změny v "
                                                 "kartě se ztratí.")))
            return;
    }
    if (isAbsoluteFolderPath(programFolder_)) {
        try {
            QStringList widths;
            for (int width : editor_.columnWidths())
                widths << QString::number(width);
            writeAnsiLines(programFolder_ + QStringLiteral("/colw.ini"), widths);
        } catch (const AppError& error) {
            // The widths are a comfort, not data: say so and still end.
            prompts_.showError(QString::fromUtf8(error.what()));
        }
    }
    clearWorkFolder(state_.workFolder);
    archiveWriterSlot_ = nullptr;
    processEnd_.endProcess(0);
}
