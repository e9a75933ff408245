/*
 * Moves the open card's picture between the open-file dialog, the work folder's picture member and
 * the editor. One dialog setup lives across calls, so a drop only sets its folder and file before
 * taking the shared choosing path.
 */
#include "core/picture_commands.h"

#include "cards/app_state.h"
#include "cards/card_editor.h"
#include "cards/card_entries.h"
#include "cards/card_workspace.h"
#include "picture/card_picture.h"
#include "picture/picture_dialog_filters.h"
#include "platform/home_folder.h"

#include <QFile>
#include <QFileInfo>

PictureCommands::PictureCommands(AppState& state, Prompts& prompts, CardEditor& editor,
                                 const CardWorkspace& workspace)
    : state_(state), prompts_(prompts), editor_(editor), workspace_(workspace) {
    dialog_.title = QStringLiteral("Vyberte obrázek");
    // The first choice starts in the user's home folder, never in wherever the program was
    // started from.
    dialog_.folder = userHomeFolder();
    dialog_.filters = pictureDialogFilters();
}

void PictureCommands::choosePicture() {
    if (const std::optional<QString> chosen = prompts_.chooseOpenFile(dialog_)) {
        const QString member = workspace_.memberPath(cardMemberSuffix(CardMember::Picture));
        // The editor is refreshed only when the chosen file was stored into the member; any other
        // outcome leaves the old picture shown.
        if (chooseCardPictureFile(*chosen, member) == PictureChoice::Stored)
            editor_.showPictureFile(member);
    }
    // Reached after a cancel too, so the card counts as modified whether or not the picture
    // changed.
    state_.modified = true;
}

void PictureCommands::choosePictureStartingAt(const QString& path) {
    // The folder stays set afterwards, so the next plain choice opens where the dropped file was.
    dialog_.folder = QFileInfo(path).absolutePath();
    dialog_.fileName = path;
    choosePicture();
}

void PictureCommands::removePicture() {
    if (!state_.cardOpen)
        return;
    const QString member = workspace_.memberPath(cardMemberSuffix(CardMember::Picture));
    // No picture member means nothing to remove and nothing marked modified.
    if (!QFileInfo::exists(member))
        return;
    if (!QFile::remove(member)) {
        prompts_.showMessage(QStringLiteral("Nastala chyba při odstraňování obrázku!"));
        return;
    }
    editor_.showPlaceholderPicture();
    state_.modified = true;
}
