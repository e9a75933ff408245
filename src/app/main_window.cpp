#include "app/main_window.h"

#include "app/card_list.h"
#include "app/card_table.h"
#include "app/focus_return.h"
#include "app/hover_after_dialog.h"
#include "app/window_dialogs.h"
#include "app/window_print_source.h"
#include "cards/card_files_read_ahead.h"
#include "core/program_core.h"
#include "core/start_up.h"
#include "platform/qt/window_font.h"
#include "printing/printer_setup.h"
#include "settings/color_value.h"
#include "settings/config_file.h"
#include "ui_main_window.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <optional>

MainWindow::MainWindow(ProgramCore& core, CardFilesReadAhead* readAhead, QWidget* parent)
    : QMainWindow(parent), core_(core), state_(core.state()), guard_(core.platform().prompts),
      help_(core.platform()), ui_(std::make_unique<Ui::MainWindow>()) {
    // The window's font first: the form's style sheets size their text relative to it.
    setFont(windowFont());
    ui_->setupUi(this);
    printSource_ = std::make_unique<WindowPrintSource>(state_, *ui_->cardTable, *ui_->noteEditor,
                                                       *ui_->picture, *ui_->cardList);
    focusReturn_ = new FocusReturn(this);
    completeForm();
    connectCommands();

    // The design colour shows until the configuration says otherwise.
    applyBackgroundColor(colorFromValue(defaultBackgroundColor));

    core_.attachEditor(*this);
    ui_->cardList->setMask(QStringLiteral("*.krt"));
    ui_->editMenu->menuAction()->setEnabled(false);
    const StartUp start =
        core_.startUp(static_cast<int>(ui_->cardTable->titles().size()), readAhead);
    showStartUp(start);
    if (start.cardNamesStale && readAhead != nullptr)
        followFreshCardList(*readAhead);
    // The no-card state whatever happened, so an editor never shows without a card behind it.
    showCardUiState();
    setAcceptDrops(true);
    dialogs_ = std::make_unique<WindowDialogs>(core_, *this, *printSource_);
    ui_->cardList->setFocus();
}

void MainWindow::followFreshCardList(CardFilesReadAhead& readAhead) {
    // Looked for now and then rather than signalled: nothing of Qt is made or called on the
    // read-ahead's thread. Less and less often, so a folder on a stalled share costs next to
    // nothing while it keeps the names back.
    auto* poll = new QTimer(this);
    poll->setInterval(10);
    connect(poll, &QTimer::timeout, this, [this, poll, &readAhead]() {
        if (!readAhead.freshListRead()) {
            poll->setInterval(std::min(poll->interval() * 2, 1000));
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (const std::optional<QStringList> names = readAhead.takeFreshList())
            ui_->cardList->showFollowed(*names);
        else
            ui_->cardList->followFolder();
    });
    poll->start();
}

MainWindow::~MainWindow() {
    core_.detachEditor();
}

void MainWindow::connectCommands() {
    const std::pair<QAction*, void (MainWindow::*)()> actions[] = {
        {ui_->newCardAction, &MainWindow::showNewCardDialog},
        {ui_->deleteCardAction, &MainWindow::showDeleteCardDialog},
        {ui_->saveAction, &MainWindow::saveCard},
        {ui_->renameAction, &MainWindow::renameCard},
        {ui_->searchAction, &MainWindow::showSearchDialog},
        {ui_->openCardFolderAction, &MainWindow::openCardFolder},
        {ui_->lastCardFolderAction, &MainWindow::openLastCardFolder},
        {ui_->quitAction, &MainWindow::quit},
        {ui_->revertAction, &MainWindow::revertCard},
        {ui_->addLineAction, &MainWindow::addLine},
        {ui_->removeLineAction, &MainWindow::removeLine},
        {ui_->choosePictureAction, &MainWindow::choosePicture},
        {ui_->removePictureAction, &MainWindow::removePicture},
        {ui_->printCardAction, &MainWindow::printSelectedCard},
        {ui_->printCardListAction, &MainWindow::printCardList},
        {ui_->printerSetupAction, &MainWindow::printerSetup},
        {ui_->settingsAction, &MainWindow::showSettingsDialog},
        {ui_->webPageAction, &MainWindow::openWebPage},
        {ui_->helpAction, &MainWindow::openHelp},
        {ui_->checkForUpdatesAction, &MainWindow::checkForUpdates},
        {ui_->aboutAction, &MainWindow::showAboutDialog},
        {ui_->popupChoosePictureAction, &MainWindow::choosePicture},
        {ui_->popupRemovePictureAction, &MainWindow::removePicture}};
    // The commands that open no window of their own to stay open: after their menus, dialogs and
    // boxes the keyboard goes back where it was.
    const auto focusReturns = [this](void (MainWindow::*command)()) {
        return command != &MainWindow::showNewCardDialog &&
               command != &MainWindow::printSelectedCard && command != &MainWindow::printCardList &&
               command != &MainWindow::quit;
    };
    const auto connectCommand = [this, &focusReturns](auto* sender, auto signal,
                                                      void (MainWindow::*command)()) {
        if (!focusReturns(command)) {
            connect(sender, signal, this, command);
            return;
        }
        connect(sender, signal, this, [this, command]() {
            focusReturn_->run([this, command]() { (this->*command)(); });
        });
    };
    for (const auto& [action, command] : actions)
        connectCommand(action, &QAction::triggered, command);
    connect(ui_->cardFolderMenu, &QMenu::aboutToShow, this, &MainWindow::refreshLastCardFolderItem);

    const std::pair<QToolButton*, void (MainWindow::*)()> buttons[] = {
        {ui_->newCardButton, &MainWindow::showNewCardDialog},
        {ui_->deleteCardButton, &MainWindow::showDeleteCardDialog},
        {ui_->searchButton, &MainWindow::showSearchDialog},
        {ui_->addLineButton, &MainWindow::addLine},
        {ui_->removeLineButton, &MainWindow::removeLine},
        {ui_->saveButton, &MainWindow::saveCard},
        {ui_->quitButton, &MainWindow::quit},
        {ui_->previousButton, &MainWindow::previousCard},
        {ui_->nextButton, &MainWindow::nextCard}};
    for (const auto& [button, command] : buttons)
        connectCommand(button, &QToolButton::clicked, command);
    followPointerAfterDialogs(*ui_->searchButton);

    const std::pair<ClickableLabel*, void (MainWindow::*)()> links[] = {
        {ui_->webAddressLink, &MainWindow::openWebPage},
        {ui_->addCardLink, &MainWindow::showNewCardDialog},
        {ui_->helpLink, &MainWindow::openHelp},
        {ui_->updatesLink, &MainWindow::checkForUpdates},
        {ui_->aboutLink, &MainWindow::showAboutDialog},
        {ui_->picture, &MainWindow::choosePicture}};
    for (const auto& [link, command] : links)
        connectCommand(link, &ClickableLabel::clicked, command);

    connect(ui_->cardList, &CardList::listChanged, this, &MainWindow::showCardCount);
    connect(ui_->cardList, &CardList::entryDoubleClicked, this, &MainWindow::openSelectedCard);
    connect(ui_->cardList, &CardList::keyReleased, this, [this](int key) {
        if (key == Qt::Key_Delete && state_.cardOpen)
            showDeleteCardDialog();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ui_->cardList->selectedIndex() >= 0)
            openSelectedCard();
    });
    connect(ui_->cardTable, &CardTable::enterTyped, ui_->cardTable, &CardTable::addLine);
    // Every change of the note or the table, and scrolling the table, marks the card modified.
    auto markModified = [this]() { state_.modified = true; };
    connect(ui_->noteEditor, &QPlainTextEdit::textChanged, this, markModified);
    connect(ui_->cardTable, &CardTable::linesChanging, this, markModified);
    connect(ui_->cardTable, &CardTable::linesChanged, this, markModified);
    connect(ui_->cardTable, &CardTable::topLeftChanged, this, markModified);
}

void MainWindow::applyCardUiState() {
    showCardUiState();
    // An open print dialog follows the card, so that it never prints another one than it names.
    dialogs_->print.openCardChanged();
}

void MainWindow::keepCardListIn(const SavedCardList& saved) const {
    ui_->cardList->keepListIn(saved);
}

void MainWindow::showCardCount() {
    ui_->cardList->setToolTip(QStringLiteral("Celkem ") + QString::number(ui_->cardList->count()) +
                              QStringLiteral(" záznamů."));
}

void MainWindow::previousCard() {
    const int index = ui_->cardList->selectedIndex();
    if (index <= 0)
        return;
    ui_->cardList->selectIndex(index - 1);
    openSelectedCard();
}

void MainWindow::nextCard() {
    const int index = ui_->cardList->selectedIndex();
    if (index + 1 >= ui_->cardList->count())
        return;
    ui_->cardList->selectIndex(index + 1);
    openSelectedCard();
}

// Commands

void MainWindow::openSelectedCard() {
    guard_.run([this]() { core_.workspace().openSelectedCard(); });
}

void MainWindow::saveCard() {
    guard_.run([this]() { core_.workspace().saveCard(); });
}

void MainWindow::quit() {
    guard_.run([this]() { core_.quit(); });
}

void MainWindow::revertCard() {
    guard_.run([this]() { core_.workspace().revertCard(); });
}

void MainWindow::addLine() {
    ui_->cardTable->addLine();
}

void MainWindow::removeLine() {
    ui_->cardTable->removeLine();
}

void MainWindow::choosePicture() {
    guard_.run([this]() { core_.pictures().choosePicture(); });
}

void MainWindow::removePicture() {
    core_.pictures().removePicture();
}

void MainWindow::handleDroppedFiles(const QStringList& paths) {
    guard_.run([this, &paths]() { core_.takeDroppedFiles(paths); });
}

void MainWindow::renameCard() {
    guard_.run([this]() { core_.management().renameCard(); });
}

void MainWindow::showNewCardDialog() {
    dialogs_->newCard.showEmpty();
}

void MainWindow::showDeleteCardDialog() {
    if (!QFileInfo(state_.currentCardPath).fileName().isEmpty())
        dialogs_->deleteCard.showForCurrentCard();
}

void MainWindow::printSelectedCard() {
    dialogs_->print.showForCard();
}

void MainWindow::printCardList() {
    dialogs_->print.showForCardList();
}

void MainWindow::printerSetup() {
    showPrinterSetup(core_.platform().printers, core_.platform().prompts);
}

void MainWindow::showSearchDialog() {
    dialogs_->search.showForSearch();
    forgetHoverUnlessUnderPointer(*ui_->searchButton);
}

void MainWindow::showSettingsDialog() {
    dialogs_->settings.showSettings();
}

void MainWindow::showAboutDialog() {
    dialogs_->about.showAbout();
}

void MainWindow::openCardFolder() {
    guard_.run([this]() { core_.folderSwitch().openCardFolder(); });
}

void MainWindow::openLastCardFolder() {
    guard_.run([this]() { core_.folderSwitch().openLastCardFolder(); });
}

void MainWindow::openCardFile(const QString& cardPath) {
    guard_.run([this, &cardPath]() { core_.folderSwitch().openCardFile(cardPath); });
}

void MainWindow::refreshLastCardFolderItem() {
    // Runs inside the menu's own showing, where a box would pull the menu away under Qt's feet:
    // nothing here may ask or report.
    if (const std::optional<QString> folder = core_.folderSwitch().refreshLastCardFolder()) {
        // A "&" in a folder's name is a letter, not a mnemonic.
        QString caption = *folder;
        caption.replace(u'&', QStringLiteral("&&"));
        ui_->lastCardFolderAction->setText(caption);
    }
}

void MainWindow::openWebPage() {
    help_.openWebPage();
}

void MainWindow::openHelp() {
    help_.openHelp();
}

void MainWindow::checkForUpdates() {
    help_.checkForUpdates();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the window in any way is the exit command; it ends the process itself, so the
    // window only closes through it.
    event->ignore();
    quit();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    // The file manager gets its answer first: the question box and the picture dialog that the
    // handling may show must not hold it up while it waits for the drop to finish.
    QMetaObject::invokeMethod(
        this, [this, paths]() { handleDroppedFiles(paths); }, Qt::QueuedConnection);
}
