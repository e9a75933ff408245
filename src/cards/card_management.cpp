#include "cards/card_management.h"

#include "archive/archive_writer.h"
#include "cards/card_editor.h"
#include "cards/card_error_frame.h"
#include "cards/card_members.h"
#include "cards/card_workspace.h"
#include "cards/program_folders.h"
#include "cards/work_folder.h"
#include "platform/app_error.h"
#include "platform/file_error.h"
#include "platform/full_stop.h"
#include "platform/prompts.h"
#include "platform/result_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString fileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

bool isFile(const QString& path) {
    return QFileInfo(path).isFile();
}

// Renames a file; 0 or the errno value. Without replace, an existing file at the new name is
// never written over.
int renameFile(const QString& from, const QString& to, bool replace) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (replace)
        return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // A file system without RENAME_NOREPLACE: the name was checked to be free just before.
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

// One rename of a card's files, remembered so that a rename that fails half way can be undone.
struct FileMove {
    QString from;
    QString to;
};

QString alreadyExists(const QString& fileName) {
    return QStringLiteral("Soubor: \"") + fileName + QStringLiteral("\" již existuje!");
}

} // namespace

CardManagement::CardManagement(AppState& state, Prompts& prompts, CardEditor& editor,
                               CardWorkspace& workspace)
    : state_(state), prompts_(prompts), editor_(editor), workspace_(workspace) {}

QString CardManagement::cardNameProblem(const QString& name) {
    // A separator or a folder link in the name would put the card file outside the card folder;
    // "\\" separates folders inside card files made on Windows, so such members would not be
    // the card's.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)) ||
        name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("Název \"") + name +
               QStringLiteral("\" nelze použít. Název nesmí obsahovat lomítko \"/\" ani \"\\\", "
                              "a nesmí být \".\" ani \"..\".");
    if (QFile::encodeName(name).size() > MaxCardNameBytes)
        return QStringLiteral("Název \"") + name +
               QStringLiteral("\" je příliš dlouhý. Název karty může mít nejvýš ") +
               QString::number(MaxCardNameBytes) +
               QStringLiteral(" bajtů (písmeno s háčkem či čárkou zabere dva).");
    return QString();
}

QString CardManagement::cardFileNamed(const QString& fileName, const QString& except) const {
    // Letter case is ignored, as the card list finds its entries so and as cards from Windows
    // expect.
    const QFileInfoList entries =
        QDir(state_.cardFolder)
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().compare(fileName, Qt::CaseInsensitive) == 0 &&
            entry.fileName() != except)
            return entry.fileName();
    }
    return QString();
}

bool CardManagement::createNewCard(const QString& name) {
    if (const QString problem = cardNameProblem(name); !problem.isEmpty()) {
        prompts_.showMessage(problem);
        return false;
    }
    if (!isAbsoluteFolderPath(state_.cardFolder)) {
        prompts_.showMessage(QStringLiteral("Novou kartu nelze vytvořit, protože složku karet "
                                            "(FILES) nelze použít."));
        return false;
    }
    const QString path = state_.cardFolder + name + QStringLiteral(".krt");
    // "jan" beside "Jan.krt" would be a second card that the list and rename take for the first.
    if (const QString existing = cardFileNamed(fileNameOf(path)); !existing.isEmpty()) {
        prompts_.showMessage(alreadyExists(existing));
        return false;
    }
    std::unique_ptr<ArchiveWriter>& slot = workspace_.archiveWriterSlot();
    slot = std::make_unique<ArchiveWriter>(*workspace_.archiveEngine());
    slot->setPackLevel(3);
    try {
        slot->writeArchiveFile(path.toStdString());
    } catch (...) {
        rethrowNamingCard(name, QStringLiteral("nelze vytvořit"));
    }
    workspace_.cardFileChanged(path);
    editor_.rereadCardList();
    return true;
}

bool CardManagement::deleteOpenCard(const std::function<void()>& closeDialog) {
    const QString path = state_.currentCardPath;
    if (!path.startsWith(u'/') || !isFile(path)) {
        prompts_.showMessage(QStringLiteral("Chyba: soubor \"") + path +
                             QStringLiteral("\" neexistuje."));
        return false;
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        // The card file is still there (a read-only folder, say): so is the card, with its
        // edits, and the message says why.
        const int error = errno;
        closeDialog();
        prompts_.showMessage(withFullStop(QStringLiteral("Chyba: soubor \"") + path +
                                          QStringLiteral("\" stále existuje. ") +
                                          QString::fromStdString(fileErrorReason(error))));
        return true;
    }
    workspace_.cardFileChanged(path);
    editor_.rereadCardList();
    workspace_.closeCard(CardWorkspace::LeftEdits::StillAsked);
    closeDialog();
    return true;
}

void CardManagement::renameCard() {
    if (!state_.cardOpen)
        return;
    // Cancel keeps the current name; the card is still saved and reopened.
    const QString newName =
        prompts_
            .askText(QStringLiteral("Přejmenovat"), QStringLiteral("Prosím napište nový název"),
                     state_.currentCardName)
            .value_or(state_.currentCardName);
    if (const QString problem = cardNameProblem(newName); !problem.isEmpty()) {
        prompts_.showMessage(problem);
        return;
    }
    if (newName != state_.currentCardName) {
        // The open card's own file is no other card.
        if (const QString other = cardFileNamed(newName + QStringLiteral(".krt"),
                                                QFileInfo(state_.currentCardPath).fileName());
            !other.isEmpty()) {
            // Renaming onto another card would write this card over it: both stay as they are,
            // and so do the open card's unsaved edits.
            prompts_.showMessage(alreadyExists(other) +
                                 QStringLiteral(" Přejmenování nebylo provedeno."));
            return;
        }
        moveCardFiles(newName);
    }
    if (!workspace_.saveCard()) {
        editor_.rereadCardList();
        return;
    }
    editor_.rereadCardList();
    if (editor_.selectCardEntry(QFileInfo(state_.currentCardPath).fileName()))
        workspace_.openSelectedCard();
}

void CardManagement::moveCardFiles(const QString& newName) {
    if (!isAbsoluteFolderPath(state_.workFolder) || !state_.currentCardPath.startsWith(u'/'))
        throw AppError("No card to rename");
    // The card file keeps its folder and the way its suffix is written ("ZZ.KRT" -> "YY.KRT"),
    // as the card is renamed through the file it was opened from.
    const QFileInfo card(state_.currentCardPath);
    const QString newPath = card.path() + u'/' + newName + card.fileName().right(4);
    QList<FileMove> moves;
    for (const QString& suffix : cardMemberSuffixes()) {
        const QString oldMember = memberPath(state_.workFolder, state_.currentCardName, suffix);
        if (QFileInfo::exists(oldMember))
            moves.append({oldMember, memberPath(state_.workFolder, newName, suffix)});
    }
    moves.append({state_.currentCardPath, newPath});
    // A rename moves the file's change time: the save after it must still see a change made
    // elsewhere before it, and only such a change.
    const bool cardFileUnchanged = workspace_.cardFileUnchanged();

    // All or nothing: a name the file system refuses for one file (too long, say) must not
    // leave the card's files under two names, nor lose the picture at the next save.
    for (qsizetype done = 0; done < moves.size(); ++done) {
        const FileMove& move = moves.at(done);
        // A work file of the new name is a leftover and may be replaced; a card file never is.
        const int error = renameFile(move.from, move.to, done + 1 < moves.size());
        if (error != 0) {
            for (qsizetype back = done - 1; back >= 0; --back)
                renameFile(moves.at(back).to, moves.at(back).from, true);
            throw AppError(QString(QStringLiteral("Kartu \"") + state_.currentCardName +
                                   QStringLiteral("\" nelze přejmenovat na \"") + newName +
                                   QStringLiteral("\": ") +
                                   QString::fromStdString(systemErrorText(error)))
                               .toStdString());
        }
    }
    workspace_.cardFileChanged(state_.currentCardPath);
    state_.currentCardPath = newPath;
    state_.currentCardName = newName;
    if (cardFileUnchanged)
        workspace_.restampCardFile();
}
