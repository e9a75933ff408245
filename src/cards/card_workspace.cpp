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
    return ::memberPath(state_.WorkFolder, state_.CurrentCardName, suffix);
}

void CardWorkspace::ListDblClick() {
    const QString path = editor_.selectedCardPath();
    if (path.isEmpty())
        return;
    saveOrAsk();
    ClearWorkFolder(state_.WorkFolder);
    state_.CurrentCardPath = path;
    if (!isFile(path)) {
        // The work folder no longer holds the card shown so far, so a later save of it would drop
        // its picture: close it rather than leave it editable.
        closeCard();
        prompts_.showMessage(QStringLiteral("(L) Soubor nenalezen - ") + path);
        return;
    }
    state_.CurrentCardName = cardNameOf(path);
    editor_.setCaption(ProgramInfo::title() + QStringLiteral(" - ") + state_.CurrentCardName);
    try {
        unpackCard(path, state_.WorkFolder, state_.CurrentCardName, librarySearch_);
        loadMembers();
    } catch (...) {
        // A card that failed to open must never be saved over with what the editor holds:
        // leave it closed, with nothing of it in the work folder.
        closeCard();
        ClearWorkFolder(state_.WorkFolder);
        throw;
    }
    state_.CardOpen = true;
    editor_.applyCardUiState();
    state_.Modified = 0;
}

void CardWorkspace::closeCard() {
    state_.CardOpen = false;
    state_.Modified = 0;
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

void CardWorkspace::SpeedButton3Click() {
    if (!state_.CardOpen)
        return;
    if (!isFile(state_.CurrentCardPath)) {
        prompts_.showMessage(QStringLiteral("(S) Soubor nenalezen - ") + state_.CurrentCardPath);
        return;
    }
    saveTableFile(memberPath(QStringLiteral(".tbl")), editor_.tableLines());
    saveNoteFile(memberPath(QStringLiteral(".txt")), editor_.noteText());
    packCard(state_.CardFolder + state_.CurrentCardName + QStringLiteral(".krt"), state_.WorkFolder,
             state_.CurrentCardName, librarySearch_, archiveWriterSlot_);
    state_.Modified = 0;
}

void CardWorkspace::saveOrAsk() {
    state_.CurrentCardName = cardNameOf(state_.CurrentCardPath);
    if (state_.Modified != 1)
        return;
    if (state_.AutoSave) {
        SpeedButton3Click();
        return;
    }
    if (prompts_.askQuestion(QStringLiteral("Uložit změny v \"") + state_.CurrentCardName +
                             QStringLiteral("\" ?")))
        SpeedButton3Click();
}

void CardWorkspace::Undo1Click() {
    state_.Modified = 0;
    editor_.selectCardEntry(QFileInfo(state_.CurrentCardPath).fileName());
    ListDblClick();
}

void CardWorkspace::SpeedButton5Click() {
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
    ClearWorkFolder(state_.WorkFolder);
    archiveWriterSlot_ = nullptr;
    processEnd_.endProcess(0);
}
