#include "app/main_window.h"

#include "app/button_images.h"
#include "app/card_list.h"
#include "app/card_table.h"
#include "app/clickable_label.h"
#include "cards/card_format.h"
#include "cards/card_management.h"
#include "cards/card_workspace.h"
#include "dialogs/add_form.h"
#include "dialogs/del_form.h"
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

TForm1::TForm1(const Platform& platform, AppState& state, QWidget* parent)
    : QMainWindow(parent), platform_(platform), state_(state), guard_(platform.prompts) {
    setObjectName(QStringLiteral("Form1"));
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
    QWidget::setTabOrder(List, ListB);
    QWidget::setTabOrder(ListB, Memo1);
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

    FormCreate();
    List->setFocus();
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
    delete management_;
    delete workspace_;
}

QToolButton* TForm1::makeToolButton(QWidget* panel, const QString& name, const QString& text,
                                    const QString& hint, const QIcon& icon, const QRect& geometry) {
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

void TForm1::createControls() {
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

    Panel2 = makePanel(QStringLiteral("Panel2"), QRect(0, 0, 329, 41));
    SpeedButton4 = makeToolButton(Panel2, QStringLiteral("SpeedButton4"), QStringLiteral("Nový"),
                                  QStringLiteral("Nový soubor (F7)"), ButtonImages::newCard(),
                                  QRect(0, 2, 105, 36));
    SpeedButton6 =
        makeToolButton(Panel2, QStringLiteral("SpeedButton6"), QStringLiteral("Odstranit"),
                       QStringLiteral("Odstranit soubor (F8)"), ButtonImages::deleteCard(),
                       QRect(112, 2, 105, 36));
    SpeedButton7 = makeToolButton(Panel2, QStringLiteral("SpeedButton7"), QStringLiteral("Najít"),
                                  QStringLiteral("Najít soubor (F5)"), ButtonImages::findCard(),
                                  QRect(224, 2, 105, 36));
    Bevel1 = makeBevel(QStringLiteral("Bevel1"), QRect(337, 4, 1, 31));

    Panel3 = makePanel(QStringLiteral("Panel3"), QRect(347, 0, 329, 41));
    SpeedButton1 = makeToolButton(
        Panel3, QStringLiteral("SpeedButton1"), QStringLiteral("Přidat řádek"),
        QStringLiteral("Přidat řádek (Ctrl+A)"), ButtonImages::addLine(), QRect(0, 2, 105, 36));
    SpeedButton2 =
        makeToolButton(Panel3, QStringLiteral("SpeedButton2"), QStringLiteral("Odebrat řádek"),
                       QStringLiteral("Odebrat řádek (Ctrl+D)"), ButtonImages::removeLine(),
                       QRect(111, 2, 107, 36));
    SpeedButton3 = makeToolButton(
        Panel3, QStringLiteral("SpeedButton3"), QStringLiteral("Uložit soubor"),
        QStringLiteral("Uložit soubor (F2)"), ButtonImages::saveCard(), QRect(224, 2, 105, 36));
    Bevel2 = makeBevel(QStringLiteral("Bevel2"), QRect(685, 4, 1, 31));

    Panel1 = makePanel(QStringLiteral("Panel1"), QRect(694, 0, 97, 41));
    SpeedButton5 = makeToolButton(Panel1, QStringLiteral("SpeedButton5"), QStringLiteral("Konec"),
                                  QStringLiteral("Konec (F10)"), ButtonImages::exitProgram(),
                                  QRect(0, 2, 97, 36));

    List = new CardList(client);
    List->setObjectName(QStringLiteral("List"));
    List->setGeometry(4, 48, 201, 441);
    SpeedButton8 = makeToolButton(client, QStringLiteral("SpeedButton8"), QString(),
                                  QStringLiteral("Předchozí"), ButtonImages::previousCard(),
                                  QRect(4, 497, 97, 22));
    SpeedButton9 =
        makeToolButton(client, QStringLiteral("SpeedButton9"), QString(), QStringLiteral("Další"),
                       ButtonImages::nextCard(), QRect(108, 497, 97, 22));
    SpeedButton8->setIconSize(QSize(16, 16));
    SpeedButton9->setIconSize(QSize(16, 16));

    ListB = new CardTable(client);
    ListB->setObjectName(QStringLiteral("ListB"));
    ListB->setGeometry(211, 48, 574, 233);
    ListB->setContextMenuPolicy(Qt::CustomContextMenu);

    Memo1 = new QPlainTextEdit(client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(211, 280, 253, 240);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setTabChangesFocus(true);
    // Files dropped on the note are the window's to handle, not text to insert.
    Memo1->setAcceptDrops(false);

    Panel4 = new QFrame(client);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(463, 280, 322, 240);
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel4->setAutoFillBackground(true);
    QPalette white = Panel4->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel4->setPalette(white);
    Panel4->setContextMenuPolicy(Qt::CustomContextMenu);

    Image1 = new ClickableLabel(Panel4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 320, 240);
    Image1->setScaledContents(true);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("Klikněte pro vybrání obrázku. (Nejlépe 4:3)"));
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::showAddForm);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm1::showDelForm);
    connect(SpeedButton7, &QToolButton::clicked, this, &TForm1::showFindForm);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::Addline1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::Delete2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TForm1::SpeedButton8Click);
    connect(SpeedButton9, &QToolButton::clicked, this, &TForm1::SpeedButton9Click);
    connect(List, &CardList::listChanged, this, &TForm1::ListChange);
    connect(List, &CardList::entryDoubleClicked, this, &TForm1::ListDblClick);
    connect(List, &CardList::keyReleased, this, [this](int key) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            ListKeyUp(13);
        else if (key == Qt::Key_Delete)
            ListKeyUp(46);
    });
    connect(ListB, &CardTable::enterTyped, this, [this]() { ListBKeyPress(QChar(13)); });
    // Every change of the note or the table, and scrolling the table, marks the card modified.
    auto markModified = [this]() { state_.Modified = 1; };
    connect(Memo1, &QPlainTextEdit::textChanged, this, markModified);
    connect(ListB, &CardTable::linesChanging, this, markModified);
    connect(ListB, &CardTable::linesChanged, this, markModified);
    connect(ListB, &CardTable::topLeftChanged, this, markModified);
    connect(Image1, &ClickableLabel::clicked, this, &TForm1::Image1Click);
}

ClickableLabel* TForm1::makeLabel(const QString& name, const QString& text, QPoint position,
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

void TForm1::createWelcomeText() {
    const int text = 12;
    makeLabel(QStringLiteral("Label1"), QStringLiteral("Vítejte v Vorkelund Kartotéce!"),
              {392, 128}, 16, true, false);
    makeLabel(QStringLiteral("Label2"), ProgramInfo::versionText(), {440, 160}, 10, false, false);
    ClickableLabel* label5 = makeLabel(QStringLiteral("Label5"), ProgramInfo::webAddressText(),
                                       {480, 160}, 10, false, true);
    makeLabel(QStringLiteral("Label3"), QStringLiteral("Nemáte vybraný žádný soubor."), {432, 232},
              text, false, false);
    makeLabel(QStringLiteral("Label4"), QStringLiteral("Vyberte jeden ze seznamu na levo, nebo"),
              {400, 250}, text, false, false);
    ClickableLabel* label6 =
        makeLabel(QStringLiteral("Label6"), QStringLiteral("můžete přidat nový."), {464, 268}, text,
                  false, false);
    ClickableLabel* label7 = makeLabel(
        QStringLiteral("Label7"), QStringLiteral("Pokud si nevíte rady, podívejte se do nápovědy."),
        {382, 304}, text, false, false);
    // The two in-sentence links sit exactly over their word, whatever the font's widths are.
    const QFontMetrics metrics(label6->font());
    ClickableLabel* label9 = makeLabel(
        QStringLiteral("Label9"), QStringLiteral("přidat"),
        {464 + metrics.horizontalAdvance(QStringLiteral("můžete ")), 268}, text, false, true);
    ClickableLabel* label10 = makeLabel(
        QStringLiteral("Label10"), QStringLiteral("nápovědy."),
        {382 + metrics.horizontalAdvance(QStringLiteral("Pokud si nevíte rady, podívejte se do ")),
         304},
        text, false, true);
    ClickableLabel* label11 =
        makeLabel(QStringLiteral("Label11"), QStringLiteral("Zkontrolovat aktualizace."),
                  {448, 336}, text, false, true);
    ClickableLabel* label8 = makeLabel(QStringLiteral("Label8"), QStringLiteral("O Kartotéce."),
                                       {488, 368}, text, false, true);
    // Over their sentences, yet under the editor, which hides the whole welcome text.
    label9->stackUnder(ListB);
    label10->stackUnder(ListB);
    Q_UNUSED(label7);
    connect(label5, &ClickableLabel::clicked, this, &TForm1::openWebPage);
    connect(label9, &ClickableLabel::clicked, this, &TForm1::showAddForm);
    connect(label10, &ClickableLabel::clicked, this, &TForm1::openHelp);
    connect(label11, &ClickableLabel::clicked, this, &TForm1::checkForUpdates);
    connect(label8, &ClickableLabel::clicked, this, &TForm1::showAboutForm);
}

QAction* TForm1::makeAction(QMenu* menu, const QString& name, const QString& text,
                            const QKeySequence& shortcut, void (TForm1::*handler)()) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TForm1::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);

    Program1 = bar->addMenu(QStringLiteral("Soubor"));
    Program1->setObjectName(QStringLiteral("Program1"));
    Add1 = makeAction(Program1, QStringLiteral("Add1"), QStringLiteral("Nový soubor"), Qt::Key_F7,
                      &TForm1::showAddForm);
    Delete1 = makeAction(Program1, QStringLiteral("Delete1"), QStringLiteral("Odstranit soubor"),
                         Qt::Key_F8, &TForm1::showDelForm);
    Save1 = makeAction(Program1, QStringLiteral("Save1"), QStringLiteral("Uložit soubor"),
                       Qt::Key_F2, &TForm1::SpeedButton3Click);
    Pejmenovat1 = makeAction(Program1, QStringLiteral("Pejmenovat1"), QStringLiteral("Přejmenovat"),
                             {}, &TForm1::Pejmenovat1Click);
    Program1->addSeparator();
    Find1 = makeAction(Program1, QStringLiteral("Find1"), QStringLiteral("Najít soubor"),
                       Qt::Key_F3, &TForm1::showFindForm);
    Program1->addSeparator();
    Zmnitkartotku1 = Program1->addMenu(QStringLiteral("Změnit kartotéku"));
    Zmnitkartotku1->setObjectName(QStringLiteral("Zmnitkartotku1"));
    connect(Zmnitkartotku1, &QMenu::aboutToShow, this, &TForm1::refreshLastCardFolderItem);
    Otevt1 = makeAction(Zmnitkartotku1, QStringLiteral("Otevt1"), QStringLiteral("Otevřít"), {},
                        &TForm1::openCardFolder);
    Zmnitkartotku1->addSeparator();
    Posledn11 = makeAction(Zmnitkartotku1, QStringLiteral("Posledn11"),
                           QStringLiteral("Žádný záznam"), {}, &TForm1::openLastCardFolder);
    Program1->addSeparator();
    Konec1 = makeAction(Program1, QStringLiteral("Konec1"), QStringLiteral("Konec"), Qt::Key_F10,
                        &TForm1::SpeedButton5Click);

    Edit1 = bar->addMenu(QStringLiteral("Úpravy"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Undo1 = makeAction(Edit1, QStringLiteral("Undo1"), QStringLiteral("Vrátit změny"), Qt::Key_F11,
                       &TForm1::Undo1Click);
    Edit1->addSeparator();
    Addline1 = makeAction(Edit1, QStringLiteral("Addline1"), QStringLiteral("Přidat řádek"),
                          QKeySequence(Qt::CTRL | Qt::Key_A), &TForm1::Addline1Click);
    Deleteline1 =
        makeAction(Edit1, QStringLiteral("Deleteline1"), QStringLiteral("Odstranit řádek"),
                   QKeySequence(Qt::CTRL | Qt::Key_D), &TForm1::Delete2Click);
    Edit1->addSeparator();
    Vybratobrzek1 = makeAction(Edit1, QStringLiteral("Vybratobrzek1"),
                               QStringLiteral("Vybrat obrázek"), Qt::Key_F9, &TForm1::Image1Click);
    Odstranitobrzek2 =
        makeAction(Edit1, QStringLiteral("Odstranitobrzek2"), QStringLiteral("Odstranit obrázek"),
                   {}, &TForm1::Odstranitobrzek1Click);

    Print1 = bar->addMenu(QStringLiteral("Tisk"));
    Print1->setObjectName(QStringLiteral("Print1"));
    Selecteditem1 =
        makeAction(Print1, QStringLiteral("Selecteditem1"), QStringLiteral("Vybraný soubor"),
                   Qt::Key_F5, &TForm1::printSelectedCard);
    Listofitems1 = makeAction(Print1, QStringLiteral("Listofitems1"),
                              QStringLiteral("Seznam všech"), {}, &TForm1::printCardList);
    Print1->addSeparator();
    Printsettings1 = makeAction(Print1, QStringLiteral("Printsettings1"),
                                QStringLiteral("Nastavení tisku"), {}, &TForm1::printerSetup);

    Language1 = bar->addAction(QStringLiteral("Nastavení"));
    Language1->setObjectName(QStringLiteral("Language1"));
    connect(Language1, &QAction::triggered, this, &TForm1::showSetForm);

    Pomoc1 = bar->addMenu(QStringLiteral("Pomoc"));
    Pomoc1->setObjectName(QStringLiteral("Pomoc1"));
    Internetovstrnky1 = makeAction(Pomoc1, QStringLiteral("Internetovstrnky1"),
                                   QStringLiteral("Internetové stránky"), {}, &TForm1::openWebPage);
    Npovda1 = makeAction(Pomoc1, QStringLiteral("Npovda1"), QStringLiteral("Nápověda"), Qt::Key_F1,
                         &TForm1::openHelp);
    Pomoc1->addSeparator();
    Zkontrolovataktualizace1 =
        makeAction(Pomoc1, QStringLiteral("Zkontrolovataktualizace1"),
                   QStringLiteral("Zkontrolovat aktualizace"), {}, &TForm1::checkForUpdates);
    Pomoc1->addSeparator();
    About1 = makeAction(Pomoc1, QStringLiteral("About1"), QStringLiteral("O Kartotéce"),
                        Qt::Key_F12, &TForm1::showAboutForm);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Pidatobrzek1 = makeAction(PopupMenu3, QStringLiteral("Pidatobrzek1"),
                              QStringLiteral("Vybrat obrázek"), {}, &TForm1::Image1Click);
    Odstranitobrzek1 =
        makeAction(PopupMenu3, QStringLiteral("Odstranitobrzek1"),
                   QStringLiteral("Odstranit obrázek"), {}, &TForm1::Odstranitobrzek1Click);
    for (QWidget* owner : {static_cast<QWidget*>(ListB), static_cast<QWidget*>(Panel4),
                           static_cast<QWidget*>(Image1)}) {
        connect(owner, &QWidget::customContextMenuRequested, this,
                [this, owner](QPoint at) { PopupMenu3->popup(owner->mapToGlobal(at)); });
    }
}

void TForm1::FormCreate() {
    const QString programFolder = platform_.programFolder;
    // Steps up to the column widths stop at their first error, as the configuration files are
    // trusted; the no-card state is set whatever happened, so an editor never shows without a
    // card behind it.
    guard_.run([&]() {
        ensureFolder(programFolder + QStringLiteral("FILES/"));
        state_.CardFolder = programFolder + QStringLiteral("FILES/");
        ensureFolder(programFolder + QStringLiteral("TEMP/"));
        state_.WorkFolder = programFolder + QStringLiteral("TEMP/");
        List->setFolder(state_.CardFolder);
        List->setMask(QStringLiteral("*.krt"));
        Edit1->menuAction()->setEnabled(false);

        const QString configPath = programFolder + QStringLiteral("config.ini");
        if (QFileInfo::exists(configPath)) {
            const ConfigFile config = readConfigFile(configPath);
            ListB->setTitles(config.titles);
            state_.BackgroundColor = config.backgroundColor;
            applyBackgroundColor(colorFromText(state_.BackgroundColor));
            state_.AutoSave = config.autoSave;
        } else {
            state_.AutoSave = true;
            state_.BackgroundColor = QStringLiteral("12639424");
        }

        const QString widthsPath = programFolder + QStringLiteral("/colw.ini");
        if (QFileInfo::exists(widthsPath)) {
            readColumnWidths(
                widthsPath, static_cast<int>(ListB->titles().size()),
                [this](int column, int width) { ListB->setColumnWidth(column, width); });
        }
    });
    state_.CardOpen = false;
    SetCardUiState();
    setAcceptDrops(true);
}

void TForm1::applyBackgroundColor(const QColor& color) {
    for (QWidget* widget : {centralWidget(), Panel1, Panel2, Panel3}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, color);
        widget->setPalette(palette);
    }
    // The links hide the word below them with the window's own colour.
    for (const char* name : {"Label5", "Label8", "Label9", "Label10", "Label11"}) {
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name))) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, color);
            label->setPalette(palette);
        }
    }
}

void TForm1::SetCardUiState() {
    const bool open = state_.CardOpen;
    Panel4->setVisible(open);
    ListB->setVisible(open);
    Memo1->setVisible(open);
    Selecteditem1->setEnabled(open);
    Panel3->setEnabled(open);
    // A disabled menu keeps its items' shortcuts from running too.
    Edit1->menuAction()->setEnabled(open);
    for (QAction* action : Edit1->actions())
        action->setEnabled(open);
    Save1->setEnabled(open);
    Pejmenovat1->setEnabled(open);
    SpeedButton1->setEnabled(open);
    SpeedButton2->setEnabled(open);
    SpeedButton3->setEnabled(open);
    SpeedButton6->setEnabled(open);
    Delete1->setEnabled(open);
    // The context menu of the editor only exists while the editor shows.
    Pidatobrzek1->setEnabled(open);
    Odstranitobrzek1->setEnabled(open);
    if (!open)
        setWindowTitle(ProgramInfo::title());
}

void TForm1::ListChange() {
    List->setToolTip(QStringLiteral("Celkem ") + QString::number(List->count()) +
                     QStringLiteral(" záznamů."));
}

void TForm1::ListKeyUp(int key) {
    if (key == 46 && state_.CardOpen)
        showDelForm();
    if (key == 13 && List->selectedIndex() >= 0)
        ListDblClick();
}

void TForm1::ListBKeyPress(QChar character) {
    if (character == QChar(13))
        Addline1Click();
}

void TForm1::SpeedButton8Click() {
    const int index = List->selectedIndex();
    if (index <= 0)
        return;
    List->selectIndex(index - 1);
    ListDblClick();
}

void TForm1::SpeedButton9Click() {
    const int index = List->selectedIndex();
    if (index + 1 >= List->count())
        return;
    List->selectIndex(index + 1);
    ListDblClick();
}

// CardEditor

QList<TableLine> TForm1::tableLines() const {
    return ListB->lines();
}

void TForm1::setTableLines(const QList<TableLine>& lines) {
    ListB->setLines(lines);
}

QString TForm1::noteText() const {
    return Memo1->toPlainText();
}

void TForm1::setNoteText(const QString& text) {
    Memo1->setPlainText(text);
}

void TForm1::showPictureFile(const QString& path) {
    Image1->setPixmap(QPixmap::fromImage(loadBitmapFile(path)));
}

void TForm1::showPlaceholderPicture() {
    Image1->setPixmap(QPixmap::fromImage(nselectPlaceholder()));
}

void TForm1::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

QList<int> TForm1::columnWidths() const {
    // One width per title: a table without titles stores no width.
    return ListB->columnWidths().mid(0, ListB->titles().size());
}

QString TForm1::selectedCardPath() const {
    return List->selectedPath();
}

bool TForm1::selectCardEntry(const QString& fileName) {
    return List->selectName(fileName);
}

void TForm1::rereadCardList() {
    List->reread();
}

// Commands

void TForm1::ListDblClick() {
    guard_.run([this]() { workspace_->ListDblClick(); });
}

void TForm1::SpeedButton3Click() {
    guard_.run([this]() { workspace_->SpeedButton3Click(); });
}

void TForm1::SpeedButton5Click() {
    guard_.run([this]() { workspace_->SpeedButton5Click(); });
}

void TForm1::Undo1Click() {
    guard_.run([this]() { workspace_->Undo1Click(); });
}

void TForm1::Addline1Click() {
    // A table without lines gets its first line by typing into its empty row.
    if (ListB->lineCount() == 0)
        return;
    // Line index = current grid row, so the new line shows right below the current one.
    ListB->insertLine(ListB->currentGridRow());
}

void TForm1::Delete2Click() {
    if (ListB->lineCount() == 1)
        return;
    // The first line is never removed by this command.
    if (ListB->currentGridRow() == 1)
        return;
    ListB->removeLine(ListB->currentGridRow() - 1);
}

void TForm1::choosePicture() {
    if (const std::optional<QString> chosen = platform_.prompts.chooseOpenFile(pictureDialog_)) {
        const QString member = workspace_->memberPath(QStringLiteral("1.bmp"));
        if (chooseCardPictureFile(*chosen, member) == PictureChoice::Stored)
            showPictureFile(member);
    }
    // Every normal end marks the card, a cancelled dialog and an unknown extension included.
    state_.Modified = 1;
}

void TForm1::Image1Click() {
    guard_.run([this]() { choosePicture(); });
}

void TForm1::Odstranitobrzek1Click() {
    const QString member = workspace_->memberPath(QStringLiteral("1.bmp"));
    if (!QFileInfo::exists(member))
        return;
    if (!QFile::remove(member)) {
        platform_.prompts.showMessage(QStringLiteral("Nastala chyba při odstraňování obrázku!"));
        return;
    }
    showPlaceholderPicture();
    state_.Modified = 1;
}

void TForm1::HandleDroppedFiles(const QStringList& paths) {
    if (!state_.CardOpen)
        return;
    // A picture that fails to decode ends the whole drop after its error box.
    guard_.run([this, &paths]() {
        for (const QString& path : paths) {
            const QString extension = upperCaseExtension(path);
            if (extension == QStringLiteral(".TXT")) {
                if (Memo1->toPlainText().isEmpty() ||
                    platform_.prompts.askQuestion(QStringLiteral("Vyměnit \"") +
                                                  QFileInfo(path).fileName() +
                                                  QStringLiteral("\" za dosavadní text?")))
                    Memo1->setPlainText(parseNote(readWholeFile(path)));
            }
            if (extension == QStringLiteral(".JPG") || extension == QStringLiteral(".JPEG") ||
                extension == QStringLiteral(".BMP")) {
                pictureDialog_.folder = QFileInfo(path).absolutePath();
                pictureDialog_.fileName = path;
                choosePicture();
            }
        }
    });
}

void TForm1::Pejmenovat1Click() {
    guard_.run([this]() { management_->Pejmenovat1Click(); });
}

void TForm1::showAddForm() {
    if (dialogs_.addForm)
        dialogs_.addForm->showEmpty();
}

void TForm1::showDelForm() {
    if (dialogs_.delForm && !QFileInfo(state_.CurrentCardPath).fileName().isEmpty())
        dialogs_.delForm->showForCurrentCard();
}

void TForm1::showFindForm() {}

void TForm1::showSetForm() {}

void TForm1::showAboutForm() {}

void TForm1::printSelectedCard() {}

void TForm1::printCardList() {}

void TForm1::printerSetup() {}

void TForm1::openCardFolder() {}

void TForm1::openLastCardFolder() {}

void TForm1::refreshLastCardFolderItem() {}

void TForm1::openWebPage() {}

void TForm1::openHelp() {}

void TForm1::checkForUpdates() {}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the window in any way is the exit command; it ends the process itself, so the
    // window only closes through it.
    event->ignore();
    SpeedButton5Click();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    // The file manager gets its answer first: the question box and the picture dialog that the
    // handling may show must not hold it up while it waits for the drop to finish.
    QMetaObject::invokeMethod(
        this, [this, paths]() { HandleDroppedFiles(paths); }, Qt::QueuedConnection);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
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
