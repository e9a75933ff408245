#include "cards/card_workspace.h"

#include "cards/card_editor.h"
#include "cards/card_format.h"
#include "cards/card_members.h"
#include "cards/work_folder.h"
#include "platform/ansi_text_file.h"
#include "platform/app_error.h"
#include "platform/process_end.h"
#include "platform/program_info.h"
#include "platform/prompts.h"

#include <QFileInfo>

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
      librarySearch_(ArchiveLibrarySearch::forProgramFolder(programFolder.toStdString())) {}

QString CardWorkspace::memberPath(const QString& suffix) const {
    return ::memberPath(state_.workFolder, state_.currentCardName, suffix);
}

void CardWorkspace::openSelectedCard() {
    const QString path = editor_.selectedCardPath();
    if (path.isEmpty())
        return;
    saveOrAsk();
    clearWorkFolder(state_.workFolder);
    state_.currentCardPath = path;
    if (!isFile(path)) {
        // The work folder no longer holds the card shown so far, so a later save of it would drop
        // its picture: close it rather than leave it editable.
        closeCard();
        prompts_.showMessage(QStringLiteral("(L) Soubor nenalezen - ") + path);
        return;
    }
    state_.currentCardName = cardNameOf(path);
    editor_.setCaption(ProgramInfo::title() + QStringLiteral(" - ") + state_.currentCardName);
    try {
        unpackCard(path, state_.workFolder, state_.currentCardName, librarySearch_);
        loadMembers();
    } catch (...) {
        // A card that failed to open must never be saved over with what the editor holds:
        // leave it closed, with nothing of it in the work folder.
        closeCard();
        clearWorkFolder(state_.workFolder);
        throw;
    }
    state_.cardOpen = true;
    editor_.applyCardUiState();
    state_.modified = false;
}

void CardWorkspace::closeCard() {
    state_.cardOpen = false;
    state_.modified = false;
    editor_.applyCardUiState();
}

void CardWorkspace::loadMembers() {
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
    if (isFile(picturePath))
        editor_.showPictureFile(picturePath);
    else
        editor_.showPlaceholderPicture();
}

void CardWorkspace::saveCard() {
    if (!state_.cardOpen)
        return;
    if (!isFile(state_.currentCardPath)) {
        prompts_.showMessage(QStringLiteral("(S) Soubor nenalezen - ") + state_.currentCardPath);
        return;
    }
    saveTableFile(memberPath(QStringLiteral(".tbl")), editor_.tableLines());
    saveNoteFile(memberPath(QStringLiteral(".txt")), editor_.noteText());
    packCard(state_.cardFolder + state_.currentCardName + QStringLiteral(".krt"), state_.workFolder,
             state_.currentCardName, librarySearch_, archiveWriterSlot_);
    state_.modified = false;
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
    saveOrAsk();
    try {
        QStringList widths;
        for (int width : editor_.columnWidths())
            widths << QString::number(width);
        writeAnsiLines(programFolder_ + QStringLiteral("/colw.ini"), widths);
    } catch (const AppError& error) {
        // The widths are a comfort, not data: say so and still end.
        prompts_.showError(QString::fromUtf8(error.what()));
    }
    clearWorkFolder(state_.workFolder);
    archiveWriterSlot_ = nullptr;
    processEnd_.endProcess(0);
}
