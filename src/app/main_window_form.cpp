/*
 * Finishes the main window beyond what its form file sets, and keeps its look in step with the
 * program state. completeForm runs once. It fixes the window's size and place, installs
 * application-wide key filters and sets the button icons and texts. It then lays the in-sentence
 * links over their words and wires the Alt+U shortcut and the picture context menu.
 * applyBackgroundColor paints the panels and links in one colour, and showCardUiState shows or
 * enables the editor's widgets and actions from the single flag state_.cardOpen.
 */
#include "app/main_window.h"

#include "app/alt_keys_type_nothing.h"
#include "app/button_images.h"
#include "app/card_list.h"
#include "app/card_table.h"
#include "app/menu_shortcuts_first.h"
#include "app/window_dialogs.h"
#include "cards/app_state.h"
#include "platform/program_info.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>

namespace {

// The client area's fixed size in pixels; the window adds only the menu bar's height to it.
constexpr int clientWidth = 787;
constexpr int clientHeight = 520;

} // namespace

void MainWindow::completeForm() {
    setWindowIcon(ButtonImages::windowIcon());
    // Fixed size: minimise and close only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Tab moves from the card list to the table, then to the note.
    QWidget::setTabOrder(ui_->cardList, ui_->cardTable);
    QWidget::setTabOrder(ui_->cardTable, ui_->noteEditor);
    ui_->client->setFixedSize(clientWidth, clientHeight);
    // The window is the client area plus the menu bar's preferred height, so the client keeps its
    // fixed size below the menu.
    setFixedSize(clientWidth, clientHeight + ui_->mainMenuBar->sizeHint().height());
    // Centred after setFixedSize, as rect() then has its final size; without a primary screen the
    // window keeps its default position.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Both filters see every event of the application and are parented to the window, so they are
    // deleted with it.
    qApp->installEventFilter(new MenuShortcutsFirst(this));
    qApp->installEventFilter(new AltKeysTypeNothing(this));

    const std::pair<QToolButton*, QIcon> images[] = {
        {ui_->newCardButton, ButtonImages::newCard()},
        {ui_->deleteCardButton, ButtonImages::deleteCard()},
        {ui_->searchButton, ButtonImages::findCard()},
        {ui_->addLineButton, ButtonImages::addLine()},
        {ui_->removeLineButton, ButtonImages::removeLine()},
        {ui_->saveButton, ButtonImages::saveCard()},
        {ui_->quitButton, ButtonImages::exitProgram()},
        {ui_->previousButton, ButtonImages::previousCard()},
        {ui_->nextButton, ButtonImages::nextCard()}};
    for (const auto& [button, image] : images)
        button->setIcon(image);

    ui_->versionLabel->setText(ProgramInfo::versionText());
    ui_->webAddressLink->setText(ProgramInfo::webAddressText());
    // Sized to their texts once those are set, the version and web address included.
    for (QLabel* label : ui_->client->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        label->adjustSize();
    // The two in-sentence links sit exactly over their word, whatever the font's widths are.
    const QFontMetrics metrics(ui_->addCardSentence->font());
    // The link starts where the sentence's text before the linked word ends, measured in the
    // sentence's own font: the sentence's x plus the advance of the preceding words, on the same
    // y.
    ui_->addCardLink->move(ui_->addCardSentence->x() +
                               metrics.horizontalAdvance(QStringLiteral("můžete ")),
                           ui_->addCardSentence->y());
    ui_->helpLink->move(ui_->helpSentence->x() + metrics.horizontalAdvance(QStringLiteral(
                                                     "Pokud si nevíte rady, podívejte se do ")),
                        ui_->helpSentence->y());

    // "Úpravy" underlines its Ú, which Alt+Ú opens on a Czech keyboard; Alt+U opens it from
    // any keyboard. A disabled menu stays shut, as its own access key leaves it.
    auto* editMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_U), this);
    // Checked at each press, since showCardUiState disables the menu while no card is open.
    connect(editMenuKey, &QShortcut::activated, this, [this]() {
        if (ui_->editMenu->menuAction()->isEnabled())
            ui_->mainMenuBar->setActiveAction(ui_->editMenu->menuAction());
    });

    // One menu serves the table, the picture frame and the picture; each owner maps the click
    // point to global coordinates itself, so the menu opens where that widget was clicked.
    auto* pictureMenu = new QMenu(this);
    pictureMenu->setObjectName(QStringLiteral("pictureMenu"));
    pictureMenu->addActions({ui_->popupChoosePictureAction, ui_->popupRemovePictureAction});
    for (QWidget* owner :
         {static_cast<QWidget*>(ui_->cardTable), static_cast<QWidget*>(ui_->pictureFrame),
          static_cast<QWidget*>(ui_->picture)}) {
        connect(owner, &QWidget::customContextMenuRequested, this,
                [pictureMenu, owner](QPoint at) { pictureMenu->popup(owner->mapToGlobal(at)); });
    }
}

// Only the Window role changes, so each widget keeps the rest of its palette.
void MainWindow::applyBackgroundColor(const QColor& color) {
    for (QWidget* widget :
         {centralWidget(), ui_->quitButtonPanel, ui_->cardButtonPanel, ui_->editButtonPanel}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, color);
        widget->setPalette(palette);
    }
    // The links hide the word below them with the window's own colour.
    for (QLabel* label :
         {ui_->webAddressLink, ui_->aboutLink, ui_->addCardLink, ui_->helpLink, ui_->updatesLink}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, color);
        label->setPalette(palette);
    }
}

// Every editing control, menu item and button follows the one flag, so a call after each change of
// state_.cardOpen keeps them all consistent.
void MainWindow::showCardUiState() {
    const bool open = state_.cardOpen;
    ui_->pictureFrame->setVisible(open);
    ui_->cardTable->setVisible(open);
    ui_->noteEditor->setVisible(open);
    ui_->printCardAction->setEnabled(open);
    ui_->editButtonPanel->setEnabled(open);
    // A disabled menu keeps its items' shortcuts from running too.
    ui_->editMenu->menuAction()->setEnabled(open);
    for (QAction* action : ui_->editMenu->actions())
        action->setEnabled(open);
    ui_->saveAction->setEnabled(open);
    ui_->renameAction->setEnabled(open);
    ui_->addLineButton->setEnabled(open);
    ui_->removeLineButton->setEnabled(open);
    ui_->saveButton->setEnabled(open);
    ui_->deleteCardButton->setEnabled(open);
    ui_->deleteCardAction->setEnabled(open);
    // The context menu of the editor only exists while the editor shows.
    ui_->popupChoosePictureAction->setEnabled(open);
    ui_->popupRemovePictureAction->setEnabled(open);
    // With no card open the caption falls back to the program's title; an open card's caption
    // comes through setCaption.
    if (!open)
        setWindowTitle(ProgramInfo::title());
}
