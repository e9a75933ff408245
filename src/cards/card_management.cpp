#include "cards/card_management.h"

#include "archive/archive_writer.h"
#include "cards/card_editor.h"
#include "cards/card_members.h"
#include "cards/card_workspace.h"
#include "cards/work_folder.h"
#include "platform/app_error.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString fileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

bool isFile(const QString& path) {
    return QFileInfo(path).isFile();
}

} // namespace

CardManagement::CardManagement(AppState& state, Prompts& prompts, CardEditor& editor,
                               CardWorkspace& workspace)
    : state_(state), prompts_(prompts), editor_(editor), workspace_(workspace) {}

QString CardManagement::cardNameProblem(const QString& name) {
    // A separator or a folder link in the name would put the card file outside the card folder.
    if (name.contains(u'/') || name.contains(QChar(0)) || name == QStringLiteral(".") ||
        name == QStringLiteral(".."))
        return QStringLiteral("Název \"") + name +
               QStringLiteral("\" nelze použít. Název nesmí obsahovat lomítko \"/\" a nesmí "
                              "být \".\" ani \"..\".");
    return QString();
}

QString CardManagement::otherCardFileNamed(const QString& fileName) const {
    // Letter case is ignored, as the card list finds its entries so and as cards from Windows
    // expect; the open card's own file is no other card.
    const QFileInfo current(state_.currentCardPath);
    const QFileInfoList entries =
        QDir(state_.cardFolder)
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().compare(fileName, Qt::CaseInsensitive) == 0 &&
            entry.fileName() != current.fileName())
            return entry.fileName();
    }
    return QString();
}

bool CardManagement::createNewCard(const QString& name) {
    if (const QString problem = cardNameProblem(name); !problem.isEmpty()) {
        prompts_.showMessage(problem);
        return false;
    }
    const QString path = state_.cardFolder + name + QStringLiteral(".krt");
    if (QFileInfo::exists(path)) {
        prompts_.showMessage(QStringLiteral("Soubor: \"") + fileNameOf(path) +
                             QStringLiteral("\" již existuje!"));
        return false;
    }
    ComPtr<IArchiveWriter>& slot = workspace_.archiveWriterSlot();
    slot = createArchiveWriter(ZipFormatClassId, workspace_.librarySearch());
    setPackLevel(*slot, 3);
    slot->writeArchiveFile(path.toStdString());
    editor_.rereadCardList();
    return true;
}

bool CardManagement::deleteOpenCard(const std::function<void()>& closeDialog) {
    const QString path = state_.currentCardPath;
    if (!isFile(path)) {
        prompts_.showMessage(QStringLiteral("Chyba: soubor \"") + path +
                             QStringLiteral("\" neexistuje."));
        return false;
    }
    QFile::remove(path);
    editor_.rereadCardList();
    state_.cardOpen = false;
    editor_.applyCardUiState();
    closeDialog();
    if (QFileInfo::exists(path))
        prompts_.showMessage(QStringLiteral("Chyba: soubor \"") + path +
                             QStringLiteral("\" stále existuje."));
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
    const QString newPath = state_.cardFolder + newName + QStringLiteral(".krt");
    if (const QString other = newName == state_.currentCardName
                                  ? QString()
                                  : otherCardFileNamed(newName + QStringLiteral(".krt"));
        !other.isEmpty()) {
        // Renaming onto another card would write this card over it: both stay as they are,
        // and so do the open card's unsaved edits.
        prompts_.showMessage(QStringLiteral("Soubor: \"") + other +
                             QStringLiteral("\" již existuje! Přejmenování nebylo provedeno."));
        return;
    }
    if (newName != state_.currentCardName) {
        for (const QString& suffix : cardMemberSuffixes()) {
            const QString oldMember = memberPath(state_.workFolder, state_.currentCardName, suffix);
            const QString newMember = memberPath(state_.workFolder, newName, suffix);
            if (QFileInfo::exists(oldMember)) {
                QFile::remove(newMember);
                QFile::rename(oldMember, newMember);
            }
        }
        QFile::rename(state_.currentCardPath, newPath);
    }
    state_.currentCardPath = newPath;
    state_.currentCardName = newName;
    workspace_.saveCard();
    editor_.rereadCardList();
    if (editor_.selectCardEntry(newName + QStringLiteral(".krt")))
        workspace_.openSelectedCard();
}
