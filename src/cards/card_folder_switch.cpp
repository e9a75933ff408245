#include "cards/card_folder_switch.h"

#include "archive/replacing_file.h"
#include "cards/app_state.h"
#include "cards/card_editor.h"
#include "cards/card_workspace.h"
#include "platform/ansi_text_file.h"
#include "platform/app_error.h"
#include "platform/file_descriptor.h"
#include "platform/file_error.h"
#include "platform/plain_file.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>

namespace {

// The folder as the chooser gives it: no trailing "/", except for the root itself.
QString withoutTrailingSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString withTrailingSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The errno of opening the folder for listing, 0 when it can be listed. A relative path would
// depend on the current directory, which the program never reads: it counts as missing.
int folderError(const QString& folder) {
    if (!QDir::isAbsolutePath(folder))
        return ENOENT;
    const FileDescriptor fd(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() < 0 ? errno : 0;
}

} // namespace

CardFolderSwitch::CardFolderSwitch(AppState& state, Prompts& prompts, CardEditor& editor,
                                   CardWorkspace& workspace, const QString& programFolder)
    : state_(state), prompts_(prompts), editor_(editor), workspace_(workspace),
      programFolder_(programFolder) {}

QString CardFolderSwitch::lastFilePath() const {
    return programFolder_ + QStringLiteral("last.file");
}

std::optional<QString> CardFolderSwitch::readLastFile() const {
    const QFileInfo info(lastFilePath());
    if (!info.exists() || info.isDir())
        return std::nullopt;
    // A pipe or a device in its place would hold the program until somebody writes into it.
    if (!info.isFile())
        throw fileError("Cannot open file", lastFilePath().toStdString(), NotAPlainFile);
    AnsiLineReader reader(lastFilePath());
    const QString folder = reader.readLine();
    if (folder.isEmpty())
        return std::nullopt;
    // A folder whose name Windows-1250 cannot hold is remembered in UTF-8 (see rememberFolder);
    // the same bytes read as Windows-1250 name no folder.
    const QByteArray bytes = encodeAnsi(folder);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError() && asUtf8 != folder && !QFileInfo(folder).isDir() &&
        QFileInfo(asUtf8).isDir())
        return asUtf8;
    return folder;
}

void CardFolderSwitch::rememberFolder(const QString& folder) const {
    // last.file is Windows-1250 like the other configuration files; a folder it cannot name
    // (Cyrillic, say) is written in UTF-8 rather than with "?" in place of its letters.
    if (charactersOutsideAnsi(folder).isEmpty()) {
        writeAnsiLines(lastFilePath(), {folder});
        return;
    }
    writeWholeFile(lastFilePath(), folder.toUtf8() + "\r\n");
}

std::optional<QString> CardFolderSwitch::refreshLastCardFolder() noexcept {
    // A pipe in its place would hold the menu for as long as nobody writes into it.
    if (!QFileInfo(lastFilePath()).isFile())
        return std::nullopt;
    try {
        std::optional<QString> folder = readLastFile();
        if (folder)
            state_.lastCardFolder = *folder;
        return folder;
    } catch (const AppError&) {
        return std::nullopt;
    }
}

void CardFolderSwitch::openCardFolder() {
    if (!workspace_.saveBeforeLeaving())
        return;
    prompts_.showMessage(QStringLiteral("Vyberte adresář pro kartotéku."));
    const QString current = withoutTrailingSlash(state_.cardFolder);
    const QString start = QFileInfo(current).isDir() ? current : QString();
    const std::optional<QString> chosen =
        prompts_.chooseFolder(QStringLiteral("Vyberte Adresář"), start);
    if (!chosen)
        return;
    // The card is saved (or its file is gone): nothing of it is left to save or ask about.
    workspace_.closeCard();
    const QString folder = withoutTrailingSlash(*chosen);
    rememberFolder(folder);
    switchTo(folder);
}

void CardFolderSwitch::openLastCardFolder() {
    const std::optional<QString> folder = readLastFile();
    if (!folder)
        return;
    if (!workspace_.saveBeforeLeaving())
        return;
    workspace_.closeCard();
    switchTo(*folder);
}

void CardFolderSwitch::openCardFile(const QString& cardPath) {
    const QFileInfo card(cardPath);
    // As a change of the card folder: the open card is saved first, and kept with its edits
    // when the user chose to store nothing.
    if (!workspace_.saveBeforeLeaving())
        return;
    workspace_.closeCard();
    const QString folder = withoutTrailingSlash(card.absolutePath());
    rememberFolder(folder);
    switchTo(folder);
    if (!editor_.selectCardEntry(card.fileName())) {
        prompts_.showMessage(QStringLiteral("(L) Soubor nenalezen - ") + cardPath);
        return;
    }
    workspace_.openSelectedCard();
}

void CardFolderSwitch::switchTo(const QString& folder) {
    const QString path = withoutTrailingSlash(folder);
    if (const int error = folderError(path))
        throw fileError("Cannot open folder", path.toStdString(), error);
    state_.cardFolder = withTrailingSlash(path);
    // A folder of cards may hold what saves killed half way left there, as FILES may at start.
    removeAbandonedReplacements(QFile::encodeName(path).toStdString());
    editor_.rereadCardList();
}
