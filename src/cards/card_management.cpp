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
    const QFileInfo current(state_.CurrentCardPath);
    const QFileInfoList entries =
        QDir(state_.CardFolder)
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().compare(fileName, Qt::CaseInsensitive) == 0 &&
            entry.fileName() != current.fileName())
            return entry.fileName();
    }
    return QString();
}

bool CardManagement::CreateNewCard(const QString& name) {
    if (const QString problem = cardNameProblem(name); !problem.isEmpty()) {
        prompts_.showMessage(problem);
        return false;
    }
    const QString path = state_.CardFolder + name + QStringLiteral(".krt");
    if (QFileInfo::exists(path)) {
        prompts_.showMessage(QStringLiteral("Soubor: \"") + fileNameOf(path) +
                             QStringLiteral("\" již existuje!"));
        return false;
    }
    ComPtr<IArchiveWriter>& slot = workspace_.archiveWriterSlot();
    slot = CreateArchiveWriter(ZipFormatClassId, workspace_.librarySearch());
    SetPackLevel(*slot, 3);
    slot->WriteArchiveFile(path.toStdString());
    editor_.rereadCardList();
    return true;
}

bool CardManagement::DeleteCurrentCard(const std::function<void()>& closeDialog) {
    const QString path = state_.CurrentCardPath;
    if (!isFile(path)) {
        prompts_.showMessage(QStringLiteral("Chyba: soubor \"") + path +
                             QStringLiteral("\" neexistuje."));
        return false;
    }
    QFile::remove(path);
    editor_.rereadCardList();
    state_.CardOpen = false;
    editor_.applyCardUiState();
    closeDialog();
    if (QFileInfo::exists(path))
        prompts_.showMessage(QStringLiteral("Chyba: soubor \"") + path +
                             QStringLiteral("\" stále existuje."));
    return true;
}

void CardManagement::Pejmenovat1Click() {
    if (!state_.CardOpen)
        return;
    // Cancel keeps the current name; the card is still saved and reopened.
    const QString newName =
        prompts_
            .askText(QStringLiteral("Přejmenovat"), QStringLiteral("Prosím napište nový název"),
                     state_.CurrentCardName)
            .value_or(state_.CurrentCardName);
    if (const QString problem = cardNameProblem(newName); !problem.isEmpty()) {
        prompts_.showMessage(problem);
        return;
    }
    const QString newPath = state_.CardFolder + newName + QStringLiteral(".krt");
    if (const QString other = newName == state_.CurrentCardName
                                  ? QString()
                                  : otherCardFileNamed(newName + QStringLiteral(".krt"));
        !other.isEmpty()) {
        // Renaming onto another card would write this card over it: both stay as they are,
        // and so do the open card's unsaved edits.
        prompts_.showMessage(QStringLiteral("Soubor: \"") + other +
                             QStringLiteral("\" již existuje! Přejmenování nebylo provedeno."));
        return;
    }
    if (newName != state_.CurrentCardName) {
        for (const QString& suffix : cardMemberSuffixes()) {
            const QString oldMember = memberPath(state_.WorkFolder, state_.CurrentCardName, suffix);
            const QString newMember = memberPath(state_.WorkFolder, newName, suffix);
            if (QFileInfo::exists(oldMember)) {
                QFile::remove(newMember);
                QFile::rename(oldMember, newMember);
            }
        }
        QFile::rename(state_.CurrentCardPath, newPath);
    }
    state_.CurrentCardPath = newPath;
    state_.CurrentCardName = newName;
    workspace_.SpeedButton3Click();
    editor_.rereadCardList();
    if (editor_.selectCardEntry(newName + QStringLiteral(".krt")))
        workspace_.ListDblClick();
}
