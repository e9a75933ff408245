#include "app/main_window.h"

#include "app/button_images.h"
#include "app/card_list.h"
#include "app/card_table.h"
#include "app/clickable_label.h"
#include "cards/card_format.h"
#include "cards/card_management.h"
#include "cards/card_workspace.h"
#include "dialogs/delete_card_dialog.h"
#include "dialogs/new_card_dialog.h"
#include "picture/bmp_file.h"
#include "picture/card_picture.h"
#include "picture/placeholder_picture.h"
#include "platform/ansi_text_file.h"
#include "platform/app_error.h"
#include "platform/program_info.h"
#include "settings/color_value.h"
#include "settings/config_file.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <system_error>

namespace {

constexpr int clientWidth = 787;
constexpr int clientHeight = 520;

// Creates a folder of the program when it is missing; a folder that cannot be made is an error.
void ensureFolder(const QString& folder) {
    std::error_code error;
    const std::filesystem::path path(folder.toStdString());
    if (std::filesystem::is_directory(path, error))
        return;
    std::filesystem::create_directory(path, error);
    if (error)
        throw AppError(error.message());
}

QFont pixelFont(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

MainWindow::MainWindow(const Platform& platform, AppState& state, QWidget* parent)
    : QMainWindow(parent), platform_(platform), state_(state), guard_(platform.prompts) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(ProgramInfo::title());
    setWindowIcon(ButtonImages::windowIcon());
    // Fixed size: minimise and close only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(pixelFont(12));
    workspace_ = new CardWorkspace(state_, platform_.prompts, platform_.processEnd, *this,
                                   platform_.programFolder);
    management_ = new CardManagement(state_, platform_.prompts, *this, *workspace_);
    createControls();
    createWelcomeText();
    createMenus();
    QWidget::setTabOrder(cardList, cardTable);
    QWidget::setTabOrder(cardTable, noteEditor);
    adjustSize();
    setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    qApp->installEventFilter(this);

    pictureDialog_.title = QStringLiteral("Vyberte obrázek");
    pictureDialog_.filters = {
        {QStringLiteral("Obrázky JPG, BMP"),
         QStringLiteral("*.bmp;*.BMP;*.JPG;*.jpg;*.JPEG;*.jpeg")},
        {QStringLiteral("JPEG Obrázky"), QStringLiteral("*.JPG;*.jpg;*.JPEG;*.jpeg")},
        {QStringLiteral("BMP Obrázky"), QStringLiteral("*.bmp;*.BMP")},
        {QStringLiteral("Všechny soubory"), QStringLiteral("*.*")}};

    // The design colour (0xC0DCC0, pale green) shows until the configuration says otherwise.
    applyBackgroundColor(colorFromValue(12639424));

    startUp();
    cardList->setFocus();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    delete management_;
    delete workspace_;
}

QToolButton* MainWindow::makeToolButton(QWidget* panel, const QString& name, const QString& text,
                                        const QString& hint, const QIcon& icon,
                                        const QRect& geometry) {
    auto* button = new QToolButton(panel);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(18, 18));
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly
                                              : Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(geometry);
    button->setFont(pixelFont(10, true));
    // Long Czech captions need the whole width of the button.
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 0px 1px; }"));
    return button;
}

void MainWindow::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(clientWidth, clientHeight);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    auto makePanel = [client](const QString& name, const QRect& geometry) {
        auto* panel = new QWidget(client);
        panel->setObjectName(name);
        panel->setGeometry(geometry);
        panel->setAutoFillBackground(true);
        return panel;
    };
    auto makeBevel = [client](const QString& name, const QRect& geometry) {
        auto* bevel = new QFrame(client);
        bevel->setObjectName(name);
        bevel->setFrameShape(QFrame::VLine);
        bevel->setFrameShadow(QFrame::Sunken);
        bevel->setGeometry(geometry.adjusted(-1, 0, 1, 0));
        return bevel;
    };

    cardButtonPanel = makePanel(QStringLiteral("cardButtonPanel"), QRect(0, 0, 329, 41));
    newCardButton = makeToolButton(cardButtonPanel, QStringLiteral("newCardButton"),
                                   QStringLiteral("Nový"), QStringLiteral("Nový soubor (F7)"),
                                   ButtonImages::newCard(), QRect(0, 2, 105, 36));
    deleteCardButton =
        makeToolButton(cardButtonPanel, QStringLiteral("deleteCardButton"),
                       QStringLiteral("Odstranit"), QStringLiteral("Odstranit soubor (F8)"),
                       ButtonImages::deleteCard(), QRect(112, 2, 105, 36));
    searchButton = makeToolButton(cardButtonPanel, QStringLiteral("searchButton"),
                                  QStringLiteral("Najít"), QStringLiteral("Najít soubor (F5)"),
                                  ButtonImages::findCard(), QRect(224, 2, 105, 36));
    cardButtonSeparator = makeBevel(QStringLiteral("cardButtonSeparator"), QRect(337, 4, 1, 31));

    editButtonPanel = makePanel(QStringLiteral("editButtonPanel"), QRect(347, 0, 329, 41));
    addLineButton = makeToolButton(
        editButtonPanel, QStringLiteral("addLineButton"), QStringLiteral("Přidat řádek"),
        QStringLiteral("Přidat řádek (Ctrl+A)"), ButtonImages::addLine(), QRect(0, 2, 105, 36));
    removeLineButton =
        makeToolButton(editButtonPanel, QStringLiteral("removeLineButton"),
                       QStringLiteral("Odebrat řádek"), QStringLiteral("Odebrat řádek (Ctrl+D)"),
                       ButtonImages::removeLine(), QRect(111, 2, 107, 36));
    saveButton = makeToolButton(
        editButtonPanel, QStringLiteral("saveButton"), QStringLiteral("Uložit soubor"),
        QStringLiteral("Uložit soubor (F2)"), ButtonImages::saveCard(), QRect(224, 2, 105, 36));
    editButtonSeparator = makeBevel(QStringLiteral("editButtonSeparator"), QRect(685, 4, 1, 31));

    quitButtonPanel = makePanel(QStringLiteral("quitButtonPanel"), QRect(694, 0, 97, 41));
    quitButton = makeToolButton(quitButtonPanel, QStringLiteral("quitButton"),
                                QStringLiteral("Konec"), QStringLiteral("Konec (F10)"),
                                ButtonImages::exitProgram(), QRect(0, 2, 97, 36));

    cardList = new CardList(client);
    cardList->setObjectName(QStringLiteral("cardList"));
    cardList->setGeometry(4, 48, 201, 441);
    previousButton = makeToolButton(client, QStringLiteral("previousButton"), QString(),
                                    QStringLiteral("Předchozí"), ButtonImages::previousCard(),
                                    QRect(4, 497, 97, 22));
    nextButton =
        makeToolButton(client, QStringLiteral("nextButton"), QString(), QStringLiteral("Další"),
                       ButtonImages::nextCard(), QRect(108, 497, 97, 22));
    previousButton->setIconSize(QSize(16, 16));
    nextButton->setIconSize(QSize(16, 16));

    cardTable = new CardTable(client);
    cardTable->setObjectName(QStringLiteral("cardTable"));
    cardTable->setGeometry(211, 48, 574, 233);
    cardTable->setContextMenuPolicy(Qt::CustomContextMenu);

    noteEditor = new QPlainTextEdit(client);
    noteEditor->setObjectName(QStringLiteral("noteEditor"));
    noteEditor->setGeometry(211, 280, 253, 240);
    noteEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    noteEditor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    noteEditor->setTabChangesFocus(true);
    // Files dropped on the note are the window's to handle, not text to insert.
    noteEditor->setAcceptDrops(false);

    pictureFrame = new QFrame(client);
    pictureFrame->setObjectName(QStringLiteral("pictureFrame"));
    pictureFrame->setGeometry(463, 280, 322, 240);
    pictureFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pictureFrame->setAutoFillBackground(true);
    QPalette white = pictureFrame->palette();
    white.setColor(QPalette::Window, Qt::white);
    pictureFrame->setPalette(white);
    pictureFrame->setContextMenuPolicy(Qt::CustomContextMenu);

    picture = new ClickableLabel(pictureFrame);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(0, 0, 320, 240);
    picture->setScaledContents(true);
    picture->setCursor(Qt::PointingHandCursor);
    picture->setToolTip(QStringLiteral("Klikněte pro vybrání obrázku. (Nejlépe 4:3)"));
    picture->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(newCardButton, &QToolButton::clicked, this, &MainWindow::showNewCardDialog);
    connect(deleteCardButton, &QToolButton::clicked, this, &MainWindow::showDeleteCardDialog);
    connect(searchButton, &QToolButton::clicked, this, &MainWindow::showSearchDialog);
    connect(addLineButton, &QToolButton::clicked, this, &MainWindow::addLine);
    connect(removeLineButton, &QToolButton::clicked, this, &MainWindow::removeLine);
    connect(saveButton, &QToolButton::clicked, this, &MainWindow::saveCard);
    connect(quitButton, &QToolButton::clicked, this, &MainWindow::quit);
    connect(previousButton, &QToolButton::clicked, this, &MainWindow::previousCard);
    connect(nextButton, &QToolButton::clicked, this, &MainWindow::nextCard);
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
    connect(picture, &ClickableLabel::clicked, this, &MainWindow::choosePicture);
}

ClickableLabel* MainWindow::makeLabel(const QString& name, const QString& text, QPoint position,
                                      int pixelSize, bool bold, bool link) {
    auto* label = new ClickableLabel(text, centralWidget());
    label->setObjectName(name);
    QFont font = pixelFont(pixelSize, bold);
    font.setUnderline(link);
    label->setFont(font);
    if (link) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(palette);
        label->setCursor(Qt::PointingHandCursor);
        // A link lies over a word of a sentence label and hides that word.
        label->setAutoFillBackground(true);
    }
    label->adjustSize();
    label->move(position);
    label->lower();
    return label;
}

void MainWindow::createWelcomeText() {
    const int text = 12;
    makeLabel(QStringLiteral("welcomeLabel"), QStringLiteral("Vítejte v Vorkelund Kartotéce!"),
              {392, 128}, 16, true, false);
    makeLabel(QStringLiteral("versionLabel"), ProgramInfo::versionText(), {440, 160}, 10, false,
              false);
    ClickableLabel* label5 = makeLabel(QStringLiteral("webAddressLink"),
                                       ProgramInfo::webAddressText(), {480, 160}, 10, false, true);
    makeLabel(QStringLiteral("noCardLabel"), QStringLiteral("Nemáte vybraný žádný soubor."),
              {432, 232}, text, false, false);
    makeLabel(QStringLiteral("chooseCardLabel"),
              QStringLiteral("Vyberte jeden ze seznamu na levo, nebo"), {400, 250}, text, false,
              false);
    ClickableLabel* label6 =
        makeLabel(QStringLiteral("addCardSentence"), QStringLiteral("můžete přidat nový."),
                  {464, 268}, text, false, false);
    ClickableLabel* label7 =
        makeLabel(QStringLiteral("helpSentence"),
                  QStringLiteral("Pokud si nevíte rady, podívejte se do nápovědy."), {382, 304},
                  text, false, false);
    // The two in-sentence links sit exactly over their word, whatever the font's widths are.
    const QFontMetrics metrics(label6->font());
    ClickableLabel* label9 = makeLabel(
        QStringLiteral("addCardLink"), QStringLiteral("přidat"),
        {464 + metrics.horizontalAdvance(QStringLiteral("můžete ")), 268}, text, false, true);
    ClickableLabel* label10 = makeLabel(
        QStringLiteral("helpLink"), QStringLiteral("nápovědy."),
        {382 + metrics.horizontalAdvance(QStringLiteral("Pokud si nevíte rady, podívejte se do ")),
         304},
        text, false, true);
    ClickableLabel* label11 =
        makeLabel(QStringLiteral("updatesLink"), QStringLiteral("Zkontrolovat aktualizace."),
                  {448, 336}, text, false, true);
    ClickableLabel* label8 = makeLabel(QStringLiteral("aboutLink"), QStringLiteral("O Kartotéce."),
                                       {488, 368}, text, false, true);
    // Over their sentences, yet under the editor, which hides the whole welcome text.
    label9->stackUnder(cardTable);
    label10->stackUnder(cardTable);
    Q_UNUSED(label7);
    connect(label5, &ClickableLabel::clicked, this, &MainWindow::openWebPage);
    connect(label9, &ClickableLabel::clicked, this, &MainWindow::showNewCardDialog);
    connect(label10, &ClickableLabel::clicked, this, &MainWindow::openHelp);
    connect(label11, &ClickableLabel::clicked, this, &MainWindow::checkForUpdates);
    connect(label8, &ClickableLabel::clicked, this, &MainWindow::showAboutDialog);
}

QAction* MainWindow::makeAction(QMenu* menu, const QString& name, const QString& text,
                                const QKeySequence& shortcut, void (MainWindow::*handler)()) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void MainWindow::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);

    fileMenu = bar->addMenu(QStringLiteral("Soubor"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    newCardAction =
        makeAction(fileMenu, QStringLiteral("newCardAction"), QStringLiteral("Nový soubor"),
                   Qt::Key_F7, &MainWindow::showNewCardDialog);
    deleteCardAction =
        makeAction(fileMenu, QStringLiteral("deleteCardAction"), QStringLiteral("Odstranit soubor"),
                   Qt::Key_F8, &MainWindow::showDeleteCardDialog);
    saveAction = makeAction(fileMenu, QStringLiteral("saveAction"), QStringLiteral("Uložit soubor"),
                            Qt::Key_F2, &MainWindow::saveCard);
    renameAction = makeAction(fileMenu, QStringLiteral("renameAction"),
                              QStringLiteral("Přejmenovat"), {}, &MainWindow::renameCard);
    fileMenu->addSeparator();
    searchAction =
        makeAction(fileMenu, QStringLiteral("searchAction"), QStringLiteral("Najít soubor"),
                   Qt::Key_F3, &MainWindow::showSearchDialog);
    fileMenu->addSeparator();
    cardFolderMenu = fileMenu->addMenu(QStringLiteral("Změnit kartotéku"));
    cardFolderMenu->setObjectName(QStringLiteral("cardFolderMenu"));
    connect(cardFolderMenu, &QMenu::aboutToShow, this, &MainWindow::refreshLastCardFolderItem);
    openCardFolderAction = makeAction(cardFolderMenu, QStringLiteral("openCardFolderAction"),
                                      QStringLiteral("Otevřít"), {}, &MainWindow::openCardFolder);
    cardFolderMenu->addSeparator();
    lastCardFolderAction =
        makeAction(cardFolderMenu, QStringLiteral("lastCardFolderAction"),
                   QStringLiteral("Žádný záznam"), {}, &MainWindow::openLastCardFolder);
    fileMenu->addSeparator();
    quitAction = makeAction(fileMenu, QStringLiteral("quitAction"), QStringLiteral("Konec"),
                            Qt::Key_F10, &MainWindow::quit);

    editMenu = bar->addMenu(QStringLiteral("Úpravy"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    revertAction = makeAction(editMenu, QStringLiteral("revertAction"),
                              QStringLiteral("Vrátit změny"), Qt::Key_F11, &MainWindow::revertCard);
    editMenu->addSeparator();
    addLineAction =
        makeAction(editMenu, QStringLiteral("addLineAction"), QStringLiteral("Přidat řádek"),
                   QKeySequence(Qt::CTRL | Qt::Key_A), &MainWindow::addLine);
    removeLineAction =
        makeAction(editMenu, QStringLiteral("removeLineAction"), QStringLiteral("Odstranit řádek"),
                   QKeySequence(Qt::CTRL | Qt::Key_D), &MainWindow::removeLine);
    editMenu->addSeparator();
    choosePictureAction =
        makeAction(editMenu, QStringLiteral("choosePictureAction"),
                   QStringLiteral("Vybrat obrázek"), Qt::Key_F9, &MainWindow::choosePicture);
    removePictureAction =
        makeAction(editMenu, QStringLiteral("removePictureAction"),
                   QStringLiteral("Odstranit obrázek"), {}, &MainWindow::removePicture);

    printMenu = bar->addMenu(QStringLiteral("Tisk"));
    printMenu->setObjectName(QStringLiteral("printMenu"));
    printCardAction =
        makeAction(printMenu, QStringLiteral("printCardAction"), QStringLiteral("Vybraný soubor"),
                   Qt::Key_F5, &MainWindow::printSelectedCard);
    printCardListAction =
        makeAction(printMenu, QStringLiteral("printCardListAction"), QStringLiteral("Seznam všech"),
                   {}, &MainWindow::printCardList);
    printMenu->addSeparator();
    printerSetupAction =
        makeAction(printMenu, QStringLiteral("printerSetupAction"),
                   QStringLiteral("Nastavení tisku"), {}, &MainWindow::printerSetup);

    settingsAction = bar->addAction(QStringLiteral("Nastavení"));
    settingsAction->setObjectName(QStringLiteral("settingsAction"));
    connect(settingsAction, &QAction::triggered, this, &MainWindow::showSettingsDialog);

    helpMenu = bar->addMenu(QStringLiteral("Pomoc"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    webPageAction = makeAction(helpMenu, QStringLiteral("webPageAction"),
                               QStringLiteral("Internetové stránky"), {}, &MainWindow::openWebPage);
    helpAction = makeAction(helpMenu, QStringLiteral("helpAction"), QStringLiteral("Nápověda"),
                            Qt::Key_F1, &MainWindow::openHelp);
    helpMenu->addSeparator();
    checkForUpdatesAction =
        makeAction(helpMenu, QStringLiteral("checkForUpdatesAction"),
                   QStringLiteral("Zkontrolovat aktualizace"), {}, &MainWindow::checkForUpdates);
    helpMenu->addSeparator();
    aboutAction = makeAction(helpMenu, QStringLiteral("aboutAction"), QStringLiteral("O Kartotéce"),
                             Qt::Key_F12, &MainWindow::showAboutDialog);

    pictureMenu = new QMenu(this);
    pictureMenu->setObjectName(QStringLiteral("pictureMenu"));
    popupChoosePictureAction =
        makeAction(pictureMenu, QStringLiteral("popupChoosePictureAction"),
                   QStringLiteral("Vybrat obrázek"), {}, &MainWindow::choosePicture);
    popupRemovePictureAction =
        makeAction(pictureMenu, QStringLiteral("popupRemovePictureAction"),
                   QStringLiteral("Odstranit obrázek"), {}, &MainWindow::removePicture);
    for (QWidget* owner : {static_cast<QWidget*>(cardTable), static_cast<QWidget*>(pictureFrame),
                           static_cast<QWidget*>(picture)}) {
        connect(owner, &QWidget::customContextMenuRequested, this,
                [this, owner](QPoint at) { pictureMenu->popup(owner->mapToGlobal(at)); });
    }
}

void MainWindow::startUp() {
    const QString programFolder = platform_.programFolder;
    // Steps up to the column widths stop at their first error, as the configuration files are
    // trusted; the no-card state is set whatever happened, so an editor never shows without a
    // card behind it.
    guard_.run([&]() {
        ensureFolder(programFolder + QStringLiteral("FILES/"));
        state_.cardFolder = programFolder + QStringLiteral("FILES/");
        ensureFolder(programFolder + QStringLiteral("TEMP/"));
        state_.workFolder = programFolder + QStringLiteral("TEMP/");
        cardList->setFolder(state_.cardFolder);
        cardList->setMask(QStringLiteral("*.krt"));
        editMenu->menuAction()->setEnabled(false);

        const QString configPath = programFolder + QStringLiteral("config.ini");
        if (QFileInfo::exists(configPath)) {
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
        if (QFileInfo::exists(widthsPath)) {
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
    return noteEditor->toPlainText();
}

void MainWindow::setNoteText(const QString& text) {
    noteEditor->setPlainText(text);
}

void MainWindow::showPictureFile(const QString& path) {
    picture->setPixmap(QPixmap::fromImage(loadBitmapFile(path)));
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
    cardList->reread();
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
    // A table without lines gets its first line by typing into its empty row.
    if (cardTable->lineCount() == 0)
        return;
    // Line index = current grid row, so the new line shows right below the current one.
    cardTable->insertLine(cardTable->currentGridRow());
}

void MainWindow::removeLine() {
    if (cardTable->lineCount() == 1)
        return;
    // The first line is never removed by this command.
    if (cardTable->currentGridRow() == 1)
        return;
    cardTable->removeLine(cardTable->currentGridRow() - 1);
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
                    noteEditor->setPlainText(parseNote(readWholeFile(path)));
            }
            if (extension == QStringLiteral(".JPG") || extension == QStringLiteral(".JPEG") ||
                extension == QStringLiteral(".BMP")) {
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

void MainWindow::showSearchDialog() {}

void MainWindow::showSettingsDialog() {}

void MainWindow::showAboutDialog() {}

void MainWindow::printSelectedCard() {}

void MainWindow::printCardList() {}

void MainWindow::printerSetup() {}

void MainWindow::openCardFolder() {}

void MainWindow::openLastCardFolder() {}

void MainWindow::refreshLastCardFolderItem() {}

void MainWindow::openWebPage() {}

void MainWindow::openHelp() {}

void MainWindow::checkForUpdates() {}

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

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The menus' shortcuts come before the keys of the note and the table's cell editor (Ctrl+A
    // adds a line there rather than selecting all text).
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (QAction* action : findChildren<QAction*>()) {
                if (action->isEnabled() && !action->shortcut().isEmpty() &&
                    action->shortcut() == pressed) {
                    event->ignore();
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
