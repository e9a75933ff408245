#pragma once

#include "cards/app_state.h"
#include "cards/card_editor.h"
#include "platform/command_guard.h"
#include "platform/platform.h"

#include <QMainWindow>
#include <functional>

class CardList;
class CardTable;
class CardManagement;
class CardWorkspace;
class ClickableLabel;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QWidget;
class TAddForm;
class TDelForm;
class TAboutForm;
class TFindForm;
class TPrintForm;
class TSetForm;

// The main window: the card list on the left, the open card's editor (or the welcome text) on
// the right, the tool bars and the menus. It wires controls to operations and keeps no logic of
// its own beyond that wiring.
class TForm1 : public QMainWindow, public CardEditor {
    Q_OBJECT
public:
    TForm1(const Platform& platform, AppState& state, QWidget* parent = nullptr);
    ~TForm1() override;

    // The dialogs are created after the main window; it learns of them here.
    struct Dialogs {
        TSetForm* setForm = nullptr;
        TAboutForm* aboutForm = nullptr;
        TAddForm* addForm = nullptr;
        TDelForm* delForm = nullptr;
        TFindForm* findForm = nullptr;
        TPrintForm* printForm = nullptr;
    };
    void setDialogs(const Dialogs& dialogs) { dialogs_ = dialogs; }

    // Shows or hides the editor and enables or disables the card commands by CardOpen.
    void SetCardUiState();
    void ListChange();
    // Windows key codes: 13 Enter, 46 Delete.
    void ListKeyUp(int key);
    void ListBKeyPress(QChar character);
    void SpeedButton8Click();
    void SpeedButton9Click();

    // Files dropped on the window: text files into the note, pictures through the picture dialog.
    void HandleDroppedFiles(const QStringList& paths);
    CardWorkspace& workspace() { return *workspace_; }
    CardManagement& management() { return *management_; }
    AppState& state() { return state_; }

    // CardEditor
    QList<TableLine> tableLines() const override;
    void setTableLines(const QList<TableLine>& lines) override;
    QString noteText() const override;
    void setNoteText(const QString& text) override;
    void showPictureFile(const QString& path) override;
    void showPlaceholderPicture() override;
    void setCaption(const QString& caption) override;
    void applyCardUiState() override { SetCardUiState(); }
    QList<int> columnWidths() const override;
    QString selectedCardPath() const override;
    bool selectCardEntry(const QString& fileName) override;
    void rereadCardList() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createWelcomeText();
    void createMenus();
    // The steps of the window's creation: folders, state, configuration, no-card state.
    void FormCreate();
    void applyBackgroundColor(const QColor& color);
    QToolButton* makeToolButton(QWidget* panel, const QString& name, const QString& text,
                                const QString& hint, const QIcon& icon, const QRect& geometry);
    QAction* makeAction(QMenu* menu, const QString& name, const QString& text,
                        const QKeySequence& shortcut, void (TForm1::*handler)());
    ClickableLabel* makeLabel(const QString& name, const QString& text, QPoint position,
                              int pixelSize, bool bold, bool link);

public:
    // Commands reached from the window's controls, menus and keys.
    void ListDblClick();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void Undo1Click();
    void Addline1Click();
    void Delete2Click();
    void Image1Click();
    void choosePicture();
    void Odstranitobrzek1Click();
    void Pejmenovat1Click();
    void showAddForm();
    void showDelForm();
    void showFindForm();
    void showSetForm();
    void showAboutForm();
    void printSelectedCard();
    void printCardList();
    void printerSetup();
    void openCardFolder();
    void openLastCardFolder();
    void refreshLastCardFolderItem();
    void openWebPage();
    void openHelp();
    void checkForUpdates();

private:
    Platform platform_;
    AppState& state_;
    CommandGuard guard_;
    Dialogs dialogs_;
    OpenFileDialog pictureDialog_;
    CardWorkspace* workspace_ = nullptr;
    CardManagement* management_ = nullptr;

public:
    // Controls, under the names the rest of the program knows them by.
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Bevel1 = nullptr;
    QFrame* Bevel2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton9 = nullptr;
    CardList* List = nullptr;
    CardTable* ListB = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    ClickableLabel* Image1 = nullptr;

    QMenu* Program1 = nullptr;
    QMenu* Edit1 = nullptr;
    QMenu* Print1 = nullptr;
    QAction* Language1 = nullptr;
    QMenu* Pomoc1 = nullptr;
    QMenu* Zmnitkartotku1 = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Add1 = nullptr;
    QAction* Delete1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Pejmenovat1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* Otevt1 = nullptr;
    QAction* Posledn11 = nullptr;
    QAction* Konec1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Addline1 = nullptr;
    QAction* Deleteline1 = nullptr;
    QAction* Vybratobrzek1 = nullptr;
    QAction* Odstranitobrzek2 = nullptr;
    QAction* Selecteditem1 = nullptr;
    QAction* Listofitems1 = nullptr;
    QAction* Printsettings1 = nullptr;
    QAction* Internetovstrnky1 = nullptr;
    QAction* Npovda1 = nullptr;
    QAction* Zkontrolovataktualizace1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Pidatobrzek1 = nullptr;
    QAction* Odstranitobrzek1 = nullptr;
};
