#include "cards/card_workspace.h"

#include "cards/card_editor.h"
#include "cards/card_entries.h"
#include "cards/card_error_frame.h"
#include "cards/card_format.h"
#include "cards/card_management.h"
#include "cards/card_members.h"
#include "cards/card_name.h"
#include "cards/program_folders.h"
#include "cards/work_folder.h"
#include "platform/ansi_text_file.h"
#include "platform/app_error.h"
#include "platform/file_error.h"
#include "platform/process_end.h"
#include "platform/program_info.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <string>
#include <utility>

namespace {

bool isFile(const QString& path) {
    return QFileInfo(path).isFile();
}

} // namespace

CardWorkspace::CardWorkspace(AppState& state, Prompts& prompts, ProcessEnd& processEnd,
                             CardEditor& editor, const QString& programFolder)
    : state_(state), prompts_(prompts), processEnd_(processEnd), editor_(editor),
      programFolder_(programFolder),
      archiveEngine_(std::make_shared<ArchiveEngine>(
          ArchiveLibrarySearch::forProgramFolder(programFolder.toStdString()))) {}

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
    // The card shown stays open when its edits could not be stored: the list shows it
    // selected again, not the one not opened.
    const auto stayOnCard = [this] {
        if (state_.cardOpen)
            editor_.selectCardEntry(QFileInfo(state_.currentCardPath).fileName());
    };
    bool mayLeave = false;
    try {
        mayLeave = saveOrAsk();
    } catch (...) {
        stayOnCard();
        throw;
    }
    if (!mayLeave) {
        stayOnCard();
        return;
    }
    // Storing the edits as a new card listed the folder anew, with that card selected.
    if (editor_.selectedCardPath() != path)
        editor_.selectCardEntry(QFileInfo(path).fileName());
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
            unpackCard(path, state_.workFolder, state_.currentCardName, *archiveEngine_);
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

void CardWorkspace::closeCard(LeftEdits edits) {
    state_.cardOpen = false;
    if (edits == LeftEdits::None)
        state_.modified = false;
    cardFileStamp_.reset();
    editor_.applyCardUiState();
}

void CardWorkspace::loadMembers(QString& pictureFault) {
    const QString tablePath = memberPath(cardMemberSuffix(CardMember::Table));
    if (!isFile(tablePath)) {
        editor_.setTableLines({});
        saveTableFile(tablePath, {});
    }
    editor_.setTableLines(loadTableFile(tablePath));

    const QString notePath = memberPath(cardMemberSuffix(CardMember::Note));
    if (!isFile(notePath)) {
        editor_.setNoteText(QString());
        saveNoteFile(notePath, QString());
    }
    editor_.setNoteText(loadNoteFile(notePath));

    const QString picturePath = memberPath(cardMemberSuffix(CardMember::Picture));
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

namespace {

// What the question about a card file changed or deleted elsewhere says of staying.
QString storeNothingText() {
    return QStringLiteral("Zrušit: nic se neuloží a karta zůstane otevřená i s vašimi změnami.");
}

} // namespace

CardWorkspace::Writing CardWorkspace::askBeforeWriting(QString& newCardName) {
    const QString card = QStringLiteral("\"") + state_.currentCardName + QStringLiteral("\"");
    const std::optional<CardFileStamp> now = stampCardFile(state_.currentCardPath);
    if (!now) {
        const int answer = prompts_.askChoice(
            QStringLiteral("Karta ") + card + QStringLiteral(" byla mezitím smazána.\n\n") +
                QStringLiteral("Uložit znovu: karta ") + card +
                QStringLiteral(" se vytvoří znovu s vaším obsahem.\n") + storeNothingText(),
            {QStringLiteral("Uložit znovu"), QStringLiteral("Zrušit")}, 0, 1);
        return answer == 0 ? Writing::Over : Writing::Nothing;
    }
    if (!cardFileStamp_ || *now == *cardFileStamp_)
        return Writing::Over;
    newCardName = nameForOwnVersion();
    // Keeping both versions loses nothing, so it is what Enter does.
    const int answer = prompts_.askChoice(
        QStringLiteral("Karta ") + card + QStringLiteral(" byla mezitím změněna jinde.\n\n") +
            QStringLiteral("Přepsat: vaše změny se uloží do karty ") + card +
            QStringLiteral(" a změny provedené jinde se ztratí.\n") +
            QStringLiteral("Uložit jako novou: vaše změny se uloží jako nová karta \"") +
            newCardName + QStringLiteral("\" a karta ") + card +
            QStringLiteral(" zůstane tak, jak byla změněna jinde.\n") + storeNothingText(),
        {QStringLiteral("Přepsat"), QStringLiteral("Uložit jako novou"), QStringLiteral("Zrušit")},
        1, 2);
    return answer == 0 ? Writing::Over : answer == 1 ? Writing::AsNewCard : Writing::Nothing;
}

QString CardWorkspace::nameForOwnVersion() const {
    const QStringList taken =
        QDir(state_.cardFolder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const auto isFree = [&taken](const QString& name) {
        const QString fileName = name + QStringLiteral(".krt");
        return std::none_of(taken.begin(), taken.end(), [&fileName](const QString& entry) {
            return entry.compare(fileName, Qt::CaseInsensitive) == 0;
        });
    };
    const QString base = state_.currentCardName + QStringLiteral(" (moje změny");
    QString name = base + u')';
    for (int number = 2; !isFree(name) && number <= 10000; ++number)
        name = base + u' ' + QString::number(number) + u')';
    return name;
}

void CardWorkspace::becomeCard(const QString& newName) {
    // The card file keeps its folder and the way its suffix is written, as a rename does.
    const QFileInfo card(state_.currentCardPath);
    const QString newPath = card.path() + u'/' + newName + card.fileName().right(4);
    for (const QString& suffix : cardMemberSuffixes()) {
        const QString from = findMemberFile(state_.workFolder, state_.currentCardName + suffix);
        if (from.isEmpty())
            continue;
        const QString to = ::memberPath(state_.workFolder, newName, suffix);
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            throw fileError("Cannot rename file", from.toStdString(), errno);
    }
    state_.currentCardPath = newPath;
    state_.currentCardName = newName;
}

bool CardWorkspace::saveCard() {
    if (!state_.cardOpen)
        return false;
    if (!state_.currentCardPath.startsWith(u'/') || !isAbsoluteFolderPath(state_.workFolder))
        throw AppError("No card file to save into");
    const QString openName = state_.currentCardName;
    const QString openPath = state_.currentCardPath;
    Writing writing = Writing::Over;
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
        QString ownVersion;
        writing = askBeforeWriting(ownVersion);
        if (writing == Writing::Nothing)
            return false;
        if (writing == Writing::AsNewCard) {
            // A card of the offered name may have come while the question was open: the edits
            // then take the next free name rather than write over it.
            ownVersion = nameForOwnVersion();
            if (const QString problem = CardManagement::cardNameProblem(ownVersion);
                !problem.isEmpty())
                throw AppError(problem.toStdString());
            becomeCard(ownVersion);
        }
        // The card is written back through the file it was opened from ("ZZ.KRT" stays
        // "ZZ.KRT").
        writeWholeFile(memberPath(cardMemberSuffix(CardMember::Table)), table);
        writeWholeFile(memberPath(cardMemberSuffix(CardMember::Note)), note);
        packCard(state_.currentCardPath, state_.workFolder, state_.currentCardName, *archiveEngine_,
                 archiveWriterSlot_);
    } catch (const AppError& error) {
        const QString failedName = state_.currentCardName;
        if (writing == Writing::AsNewCard && state_.currentCardName != openName) {
            // The edits stay with the card they were made on, as after any failed save.
            try {
                becomeCard(openName);
            } catch (const AppError&) {
                state_.currentCardName = openName;
            }
            state_.currentCardPath = openPath;
        }
        // "No space left on device" alone does not say that the card was not saved.
        throw AppError(
            QString(QStringLiteral("Karta \"") + failedName + QStringLiteral("\" nebyla uložena: "))
                .toStdString() +
            error.what());
    }
    cardFileStamp_ = stampCardFile(state_.currentCardPath);
    cardFileChanged(state_.currentCardPath);
    state_.modified = false;
    if (writing == Writing::AsNewCard) {
        editor_.setCaption(ProgramInfo::title() + QStringLiteral(" - ") + state_.currentCardName);
        editor_.rereadCardList();
        editor_.selectCardEntry(QFileInfo(state_.currentCardPath).fileName());
    }
    return true;
}

bool CardWorkspace::saveOrAsk() {
    state_.currentCardName = cardNameOf(state_.currentCardPath);
    if (!state_.modified)
        return true;
    // No to this question drops the edits: it says that they would be saved. With no card open
    // nothing is saved, and nothing holds the user.
    if (!state_.autoSave && !prompts_.askQuestion(QStringLiteral("Uložit změny v \"") +
                                                  state_.currentCardName + QStringLiteral("\" ?")))
        return true;
    return saveBeforeLeaving();
}

bool CardWorkspace::saveBeforeLeaving() {
    return !state_.cardOpen || saveCard();
}

void CardWorkspace::revertCard() {
    state_.modified = false;
    editor_.selectCardEntry(QFileInfo(state_.currentCardPath).fileName());
    openSelectedCard();
}

bool CardWorkspace::mayEndProgram() {
    try {
        return saveOrAsk();
    } catch (const AppError& error) {
        // A card that cannot be saved (a full disk, a folder that became read-only) must not
        // keep the user from leaving: ask, and stay only when told to.
        return prompts_.askQuestion(withFullStop(QString::fromUtf8(error.what())) +
                                    QStringLiteral("\n\nUkončit program bez uložení? Změny v "
                                                   "kartě se ztratí."));
    }
}

void CardWorkspace::endProgram() {
    clearWorkFolder(state_.workFolder);
    archiveWriterSlot_ = nullptr;
    processEnd_.endProcess(0);
}
