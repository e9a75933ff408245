#include "app/main_window.h"

#include "app/card_list.h"
#include "app/card_table.h"
#include "app/long_lines.h"
#include "app/window_dialogs.h"
#include "cards/app_state.h"
#include "core/start_up.h"
#include "picture/bmp_file.h"
#include "picture/placeholder_picture.h"
#include "ui_main_window.h"

#include <QPixmap>

// The window as the card operations and the dialogs see it: the open card's editor, the card
// list, the titles and the colour.

void MainWindow::showStartUp(const StartUp& start) {
    if (start.cardNames)
        ui_->cardList->setFolderListed(state_.cardFolder, *start.cardNames);
    if (start.titles)
        ui_->cardTable->setTitles(*start.titles);
    if (start.backgroundColor)
        applyBackgroundColor(*start.backgroundColor);
    for (int column = 0; column < start.columnWidths.size(); ++column)
        ui_->cardTable->setColumnWidth(column, start.columnWidths.at(column));
}

// CardEditor

QList<TableLine> MainWindow::tableLines() const {
    return ui_->cardTable->lines();
}

void MainWindow::setTableLines(const QList<TableLine>& lines) {
    ui_->cardTable->setLines(lines);
}

QString MainWindow::noteText() const {
    return shownNote(*ui_->noteEditor);
}

void MainWindow::setNoteText(const QString& text) {
    showNote(*ui_->noteEditor, text);
}

void MainWindow::showPictureFile(const QString& path) {
    // Decoded at the size it is shown: a card's bitmap may claim any size.
    ui_->picture->setPixmap(QPixmap::fromImage(loadBitmapForPictureBox(path)));
}

void MainWindow::showPlaceholderPicture() {
    ui_->picture->setPixmap(QPixmap::fromImage(nselectPlaceholder()));
}

void MainWindow::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

QList<int> MainWindow::columnWidths() const {
    // One width per title: a table without titles stores no width.
    return ui_->cardTable->columnWidths().mid(0, ui_->cardTable->titles().size());
}

QString MainWindow::selectedCardPath() const {
    return ui_->cardList->selectedPath();
}

bool MainWindow::selectCardEntry(const QString& fileName) {
    return ui_->cardList->selectName(fileName);
}

void MainWindow::rereadCardList() {
    ui_->cardList->setFolder(state_.cardFolder);
    // A rename changes the open card's name.
    dialogs_->print.openCardChanged();
}

// SettingsTarget

QStringList MainWindow::columnTitles() const {
    return ui_->cardTable->titles();
}

void MainWindow::setColumnTitles(const QStringList& titles) {
    ui_->cardTable->setTitles(titles);
}

void MainWindow::setBackgroundColor(const QColor& color) {
    applyBackgroundColor(color);
    // The print dialog takes the colour each time it shows.
    for (AppDialog* dialog : std::initializer_list<AppDialog*>{
             &dialogs_->about, &dialogs_->newCard, &dialogs_->settings, &dialogs_->deleteCard,
             &dialogs_->search})
        dialog->setBackgroundColor(color);
}

QStringList MainWindow::cardEntries() const {
    return ui_->cardList->names();
}
