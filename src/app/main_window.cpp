#include "app/main_window.h"

#include "app/alt_keys_type_nothing.h"
#include "app/button_images.h"
#include "app/card_list.h"
#include "app/card_table.h"
#include "app/clickable_label.h"
#include "app/focus_return.h"
#include "app/hover_after_dialog.h"
#include "app/long_lines.h"
#include "app/menu_shortcuts_first.h"
#include "app/window_print_source.h"
#include "cards/card_files_read_ahead.h"
#include "cards/card_folder_listing.h"
#include "cards/card_folder_switch.h"
#include "cards/card_format.h"
#include "cards/card_management.h"
#include "cards/card_workspace.h"
#include "cards/program_folders.h"
#include "dialogs/about_dialog.h"
#include "dialogs/delete_card_dialog.h"
#include "dialogs/new_card_dialog.h"
#include "dialogs/print_dialog.h"
#include "dialogs/search_dialog.h"
#include "dialogs/settings_dialog.h"
#include "picture/bmp_file.h"
#include "picture/card_picture.h"
#include "picture/picture_dialog_filters.h"
#include "picture/placeholder_picture.h"
#include "platform/ansi_text_file.h"
#include "platform/app_error.h"
#include "platform/home_folder.h"
#include "platform/program_info.h"
#include "platform/qt/window_font.h"
#include "printing/printer_setup.h"
#include "settings/color_value.h"
#include "settings/config_file.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QUrl>

namespace {

constexpr int clientWidth = 787;
constexpr int clientHeight = 520;

} // namespace

MainWindow::MainWindow(const Platform& platform, AppState& state, CardFilesReadAhead* readAhead,
                       QWidget* parent)
    : QMainWindow(parent), platform_(platform), state_(state), guard_(platform.prompts),
      readAhead_(readAhead), help_(platform) {
    // The window's font first: the form's style sheets size their text relative to it.
    setFont(windowFont());
    setupUi(this);
    setWindowIcon(ButtonImages::windowIcon());
    // Fixed size: minimise and close only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    workspace_ = new CardWorkspace(state_, platform_.prompts, platform_.processEnd, *this,
                                   platform_.programFolder);
    management_ = new CardManagement(state_, platform_.prompts, *this, *workspace_);
    printSource_ =
        std::make_unique<WindowPrintSource>(state_, *cardTable, *noteEditor, *picture, *cardList);
    folderSwitch_ = new CardFolderSwitch(state_, platform_.prompts, *this, *workspace_,
                                         platform_.programFolder);
    focusReturn_ = new FocusReturn(this);
    completeForm();
    connectCommands();
    QWidget::setTabOrder(cardList, cardTable);
    QWidget::setTabOrder(cardTable, noteEditor);
    client->setFixedSize(clientWidth, clientHeight);
    setFixedSize(clientWidth, clientHeight + mainMenuBar->sizeHint().height());
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    qApp->installEventFilter(new MenuShortcutsFirst(this));
    qApp->installEventFilter(new AltKeysTypeNothing(this));

    pictureDialog_.title = QStringLiteral("Vyberte obrázek");
    // The first choice starts in the user's home folder, never in wherever the program was
    // started from.
    pictureDialog_.folder = userHomeFolder();
    pictureDialog_.filters = pictureDialogFilters();

    // The design colour (0xC0DCC0, pale green) shows until the configuration says otherwise.
    applyBackgroundColor(colorFromValue(12639424));

    startUp();
    cardList->setFocus();
}

MainWindow::~MainWindow() {
    printSource_.reset();
    delete folderSwitch_;
    delete management_;
    delete workspace_;
}

const PrintSource& MainWindow::printSource() const {
    return *printSource_;
}

void MainWindow::completeForm() {
    const std::pair<QToolButton*, QIcon> images[] = {{newCardButton, ButtonImages::newCard()},
                                                     {deleteCardButton, ButtonImages::deleteCard()},
                                                     {searchButton, ButtonImages::findCard()},
                                                     {addLineButton, ButtonImages::addLine()},
                                                     {removeLineButton, ButtonImages::removeLine()},
                                                     {saveButton, ButtonImages::saveCard()},
                                                     {quitButton, ButtonImages::exitProgram()},
                                                     {previousButton, ButtonImages::previousCard()},
                                                     {nextButton, ButtonImages::nextCard()}};
    for (const auto& [button, image] : images)
        button->setIcon(image);

    versionLabel->setText(ProgramInfo::versionText());
    webAddressLink->setText(ProgramInfo::webAddressText());
    for (QLabel* label : client->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        label->adjustSize();
    // The two in-sentence links sit exactly over their word, whatever the font's widths are.
    const QFontMetrics metrics(addCardSentence->font());
    addCardLink->move(addCardSentence->x() + metrics.horizontalAdvance(QStringLiteral("můžete ")),
                      addCardSentence->y());
    helpLink->move(helpSentence->x() + metrics.horizontalAdvance(QStringLiteral(
                                           "Pokud si nevíte rady, podívejte se do ")),
                   helpSentence->y());

    // "Úpravy" underlines its Ú, which Alt+Ú opens on a Czech keyboard; Alt+U opens it from
    // any keyboard. A disabled menu stays shut, as its own access key leaves it.
    auto* editMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_U), this);
    connect(editMenuKey, &QShortcut::activated, this, [this]() {
        if (editMenu->menuAction()->isEnabled())
            mainMenuBar->setActiveAction(editMenu->menuAction());
    });

    pictureMenu = new QMenu(this);
    pictureMenu->setObjectName(QStringLiteral("pictureMenu"));
    pictureMenu->addActions({popupChoosePictureAction, popupRemovePictureAction});
    for (QWidget* owner : {static_cast<QWidget*>(cardTable), static_cast<QWidget*>(pictureFrame),
                           static_cast<QWidget*>(picture)}) {
        connect(owner, &QWidget::customContextMenuRequested, this,
                [this, owner](QPoint at) { pictureMenu->popup(owner->mapToGlobal(at)); });
    }
}

void MainWindow::connectCommands() {
    const std::pair<QAction*, void (MainWindow::*)()> actions[] = {
        {newCardAction, &MainWindow::showNewCardDialog},
        {deleteCardAction, &MainWindow::showDeleteCardDialog},
        {saveAction, &MainWindow::saveCard},
        {renameAction, &MainWindow::renameCard},
        {searchAction, &MainWindow::showSearchDialog},
        {openCardFolderAction, &MainWindow::openCardFolder},
        {lastCardFolderAction, &MainWindow::openLastCardFolder},
        {quitAction, &MainWindow::quit},
        {revertAction, &MainWindow::revertCard},
        {addLineAction, &MainWindow::addLine},
        {removeLineAction, &MainWindow::removeLine},
        {choosePictureAction, &MainWindow::choosePicture},
        {removePictureAction, &MainWindow::removePicture},
        {printCardAction, &MainWindow::printSelectedCard},
        {printCardListAction, &MainWindow::printCardList},
        {printerSetupAction, &MainWindow::printerSetup},
        {settingsAction, &MainWindow::showSettingsDialog},
        {webPageAction, &MainWindow::openWebPage},
        {helpAction, &MainWindow::openHelp},
        {checkForUpdatesAction, &MainWindow::checkForUpdates},
        {aboutAction, &MainWindow::showAboutDialog},
        {popupChoosePictureAction, &MainWindow::choosePicture},
        {popupRemovePictureAction, &MainWindow::removePicture}};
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
    connect(cardFolderMenu, &QMenu::aboutToShow, this, &MainWindow::refreshLastCardFolderItem);

    const std::pair<QToolButton*, void (MainWindow::*)()> buttons[] = {
        {newCardButton, &MainWindow::showNewCardDialog},
        {deleteCardButton, &MainWindow::showDeleteCardDialog},
        {searchButton, &MainWindow::showSearchDialog},
        {addLineButton, &MainWindow::addLine},
        {removeLineButton, &MainWindow::removeLine},
        {saveButton, &MainWindow::saveCard},
        {quitButton, &MainWindow::quit},
        {previousButton, &MainWindow::previousCard},
        {nextButton, &MainWindow::nextCard}};
    for (const auto& [button, command] : buttons)
        connectCommand(button, &QToolButton::clicked, command);
    followPointerAfterDialogs(*searchButton);

    const std::pair<ClickableLabel*, void (MainWindow::*)()> links[] = {
        {webAddressLink, &MainWindow::openWebPage}, {addCardLink, &MainWindow::showNewCardDialog},
        {helpLink, &MainWindow::openHelp},          {updatesLink, &MainWindow::checkForUpdates},
        {aboutLink, &MainWindow::showAboutDialog},  {picture, &MainWindow::choosePicture}};
    for (const auto& [link, command] : links)
        connectCommand(link, &ClickableLabel::clicked, command);

    connect(cardList, &CardList::listChanged, this, &MainWindow::showCardCount);
    connect(cardList, &CardList::entryDoubleClicked, this, &MainWindow::openSelectedCard);
    connect(cardList, &CardList::keyReleased, this, [this](int key) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            listKeyReleased(13);
        else if (key == Qt::Key_Delete)
            listKeyReleased(46);
    });
    connect(cardTable, &CardTable::enterTyped, this, [this]() { tableCharacterTyped(QChar(13)); });
    // Every change of the note or the table, and scrolling the table, marks the card modified.
    auto markModified = [this]() { state_.modified = true; };
    connect(noteEditor, &QPlainTextEdit::textChanged, this, markModified);
    connect(cardTable, &CardTable::linesChanging, this, markModified);
    connect(cardTable, &CardTable::linesChanged, this, markModified);
    connect(cardTable, &CardTable::topLeftChanged, this, markModified);
}

void MainWindow::startUp() {
    const QString programFolder = platform_.programFolder;
    // Folders that cannot be made are reported once and the rest still runs, so the colour and
    // the titles are read; nothing is ever built from a folder that is not there.
    const ProgramFolders folders = prepareProgramFolders(programFolder);
    state_.cardFolder = folders.cardFolder;
    state_.workFolder = folders.workFolder;
    if (!folders.problem.isEmpty())
        platform_.prompts.showError(folders.problem);
    // Steps up to the column widths stop at their first error, as the configuration files are
    // trusted; the no-card state is set whatever happened, so an editor never shows without a
    // card behind it.
    guard_.run([&]() {
        // The folder is gone through here unless that was done while the program started.
        cardList->setMask(QStringLiteral("*.krt"));
        std::optional<QStringList> names =
            readAhead_ ? readAhead_->take(state_.cardFolder) : std::nullopt;
        if (!names)
            names = tidyAndListCardFolder(state_.cardFolder);
        cardList->setFolderListed(state_.cardFolder, *names);
        editMenu->menuAction()->setEnabled(false);

        // A program folder that could not be found has no files: never read the current one's.
        const bool hasProgramFolder = isAbsoluteFolderPath(programFolder);
        const QString configPath = programFolder + QStringLiteral("config.ini");
        if (hasProgramFolder && QFileInfo::exists(configPath)) {
            const ConfigFile config = readConfigFile(configPath);
            cardTable->setTitles(config.titles);
            state_.backgroundColor = config.backgroundColor;
            applyBackgroundColor(colorFromText(state_.backgroundColor));
            state_.autoSave = config.autoSave;
        } else {
            state_.autoSave = true;
            state_.backgroundColor = QStringLiteral("12639424");
        }

        const QString widthsPath = programFolder + QStringLiteral("/colw.ini");
        if (hasProgramFolder && QFileInfo::exists(widthsPath)) {
            readColumnWidths(
                widthsPath, static_cast<int>(cardTable->titles().size()),
                [this](int column, int width) { cardTable->setColumnWidth(column, width); });
        }
    });
    state_.cardOpen = false;
    applyCardUiState();
    setAcceptDrops(true);
}

void MainWindow::applyBackgroundColor(const QColor& color) {
    for (QWidget* widget : {centralWidget(), quitButtonPanel, cardButtonPanel, editButtonPanel}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, color);
        widget->setPalette(palette);
    }
    // The links hide the word below them with the window's own colour.
    for (const char* name :
         {"webAddressLink", "aboutLink", "addCardLink", "helpLink", "updatesLink"}) {
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name))) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, color);
            label->setPalette(palette);
        }
    }
}

void MainWindow::applyCardUiState() {
    const bool open = state_.cardOpen;
    pictureFrame->setVisible(open);
    cardTable->setVisible(open);
    noteEditor->setVisible(open);
    printCardAction->setEnabled(open);
    editButtonPanel->setEnabled(open);
    // A disabled menu keeps its items' shortcuts from running too.
    editMenu->menuAction()->setEnabled(open);
    for (QAction* action : editMenu->actions())
        action->setEnabled(open);
    saveAction->setEnabled(open);
    renameAction->setEnabled(open);
    addLineButton->setEnabled(open);
    removeLineButton->setEnabled(open);
    saveButton->setEnabled(open);
    deleteCardButton->setEnabled(open);
    deleteCardAction->setEnabled(open);
    // The context menu of the editor only exists while the editor shows.
    popupChoosePictureAction->setEnabled(open);
    popupRemovePictureAction->setEnabled(open);
    if (!open)
        setWindowTitle(ProgramInfo::title());
    // An open print dialog follows the card, so that it never prints another one than it names.
    if (dialogs_.printDialog)
        dialogs_.printDialog->openCardChanged();
}

void MainWindow::showCardCount() {
    cardList->setToolTip(QStringLiteral("Celkem ") + QString::number(cardList->count()) +
                         QStringLiteral(" záznamů."));
}

void MainWindow::listKeyReleased(int key) {
    if (key == 46 && state_.cardOpen)
        showDeleteCardDialog();
    if (key == 13 && cardList->selectedIndex() >= 0)
        openSelectedCard();
}

void MainWindow::tableCharacterTyped(QChar character) {
    if (character == QChar(13))
        addLine();
}

void MainWindow::previousCard() {
    const int index = cardList->selectedIndex();
    if (index <= 0)
        return;
    cardList->selectIndex(index - 1);
    openSelectedCard();
}

void MainWindow::nextCard() {
    const int index = cardList->selectedIndex();
    if (index + 1 >= cardList->count())
        return;
    cardList->selectIndex(index + 1);
    openSelectedCard();
}

// CardEditor

QList<TableLine> MainWindow::tableLines() const {
    return cardTable->lines();
}

void MainWindow::setTableLines(const QList<TableLine>& lines) {
    cardTable->setLines(lines);
}

QString MainWindow::noteText() const {
    return shownNote(*noteEditor);
}

void MainWindow::setNoteText(const QString& text) {
    showNote(*noteEditor, text);
}

void MainWindow::showPictureFile(const QString& path) {
    // Decoded at the size it is shown: a card's bitmap may claim any size.
    picture->setPixmap(QPixmap::fromImage(loadBitmapForPictureBox(path)));
}

void MainWindow::showPlaceholderPicture() {
    picture->setPixmap(QPixmap::fromImage(nselectPlaceholder()));
}

void MainWindow::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

QList<int> MainWindow::columnWidths() const {
    // One width per title: a table without titles stores no width.
    return cardTable->columnWidths().mid(0, cardTable->titles().size());
}

QString MainWindow::selectedCardPath() const {
    return cardList->selectedPath();
}

bool MainWindow::selectCardEntry(const QString& fileName) {
    return cardList->selectName(fileName);
}

void MainWindow::rereadCardList() {
    cardList->setFolder(state_.cardFolder);
    // A rename changes the open card's name.
    if (dialogs_.printDialog)
        dialogs_.printDialog->openCardChanged();
}

// SettingsTarget

QStringList MainWindow::columnTitles() const {
    return cardTable->titles();
}

void MainWindow::setColumnTitles(const QStringList& titles) {
    cardTable->setTitles(titles);
}

void MainWindow::setBackgroundColor(const QColor& color) {
    applyBackgroundColor(color);
    // The print dialog takes the colour each time it shows.
    for (AppDialog* dialog : std::initializer_list<AppDialog*>{
             dialogs_.aboutDialog, dialogs_.newCardDialog, dialogs_.settingsDialog,
             dialogs_.deleteCardDialog, dialogs_.searchDialog}) {
        if (dialog)
            dialog->setBackgroundColor(color);
    }
}

QStringList MainWindow::cardEntries() const {
    return cardList->names();
}

// Commands

void MainWindow::openSelectedCard() {
    guard_.run([this]() { workspace_->openSelectedCard(); });
}

void MainWindow::saveCard() {
    guard_.run([this]() { workspace_->saveCard(); });
}

void MainWindow::quit() {
    guard_.run([this]() { workspace_->quit(); });
}

void MainWindow::revertCard() {
    guard_.run([this]() { workspace_->revertCard(); });
}

void MainWindow::addLine() {
    cardTable->addLine();
}

void MainWindow::removeLine() {
    cardTable->removeLine();
}

void MainWindow::pickAndStorePicture() {
    if (const std::optional<QString> chosen = platform_.prompts.chooseOpenFile(pictureDialog_)) {
        const QString member = workspace_->memberPath(QStringLiteral("1.bmp"));
        if (chooseCardPictureFile(*chosen, member) == PictureChoice::Stored)
            showPictureFile(member);
    }
    // Every normal end marks the card, a cancelled dialog and an unknown extension included.
    state_.modified = true;
}

void MainWindow::choosePicture() {
    guard_.run([this]() { pickAndStorePicture(); });
}

void MainWindow::removePicture() {
    if (!state_.cardOpen)
        return;
    const QString member = workspace_->memberPath(QStringLiteral("1.bmp"));
    if (!QFileInfo::exists(member))
        return;
    if (!QFile::remove(member)) {
        platform_.prompts.showMessage(QStringLiteral("Nastala chyba při odstraňování obrázku!"));
        return;
    }
    showPlaceholderPicture();
    state_.modified = true;
}

void MainWindow::handleDroppedFiles(const QStringList& paths) {
    if (!state_.cardOpen)
        return;
    // A picture that fails to decode ends the whole drop after its error box.
    guard_.run([this, &paths]() {
        for (const QString& path : paths) {
            const QString extension = upperCaseExtension(path);
            if (extension == QStringLiteral(".TXT")) {
                if (noteEditor->toPlainText().isEmpty() ||
                    platform_.prompts.askQuestion(QStringLiteral("Vyměnit \"") +
                                                  QFileInfo(path).fileName() +
                                                  QStringLiteral("\" za dosavadní text?")))
                    setNoteText(readDroppedTextFile(path));
            }
            if (isPictureExtension(extension)) {
                pictureDialog_.folder = QFileInfo(path).absolutePath();
                pictureDialog_.fileName = path;
                pickAndStorePicture();
            }
        }
    });
}

void MainWindow::renameCard() {
    guard_.run([this]() { management_->renameCard(); });
}

void MainWindow::showNewCardDialog() {
    if (dialogs_.newCardDialog)
        dialogs_.newCardDialog->showEmpty();
}

void MainWindow::showDeleteCardDialog() {
    if (dialogs_.deleteCardDialog && !QFileInfo(state_.currentCardPath).fileName().isEmpty())
        dialogs_.deleteCardDialog->showForCurrentCard();
}

void MainWindow::printSelectedCard() {
    if (dialogs_.printDialog)
        dialogs_.printDialog->showForCard();
}

void MainWindow::printCardList() {
    if (dialogs_.printDialog)
        dialogs_.printDialog->showForCardList();
}

void MainWindow::printerSetup() {
    showPrinterSetup(platform_.printers, platform_.prompts);
}

void MainWindow::showSearchDialog() {
    if (!dialogs_.searchDialog)
        return;
    dialogs_.searchDialog->showForSearch();
    forgetHoverUnlessUnderPointer(*searchButton);
}

void MainWindow::showSettingsDialog() {
    if (dialogs_.settingsDialog)
        dialogs_.settingsDialog->showSettings();
}

void MainWindow::showAboutDialog() {
    if (dialogs_.aboutDialog)
        dialogs_.aboutDialog->showAbout();
}

void MainWindow::openCardFolder() {
    guard_.run([this]() { folderSwitch_->openCardFolder(); });
}

void MainWindow::openLastCardFolder() {
    guard_.run([this]() { folderSwitch_->openLastCardFolder(); });
}

void MainWindow::openCardFile(const QString& cardPath) {
    guard_.run([this, &cardPath]() { folderSwitch_->openCardFile(cardPath); });
}

void MainWindow::refreshLastCardFolderItem() {
    // Runs inside the menu's own showing, where a box would pull the menu away under Qt's feet:
    // nothing here may ask or report.
    if (const std::optional<QString> folder = folderSwitch_->refreshLastCardFolder()) {
        // A "&" in a folder's name is a letter, not a mnemonic.
        QString caption = *folder;
        caption.replace(u'&', QStringLiteral("&&"));
        lastCardFolderAction->setText(caption);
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
