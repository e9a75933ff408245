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
class NewCardDialog;
class DeleteCardDialog;
class AboutDialog;
class SearchDialog;
class PrintDialog;
class SettingsDialog;

// The main window: the card list on the left, the open card's editor (or the welcome text) on
// the right, the tool bars and the menus. It wires controls to operations and keeps no logic of
// its own beyond that wiring.
class MainWindow : public QMainWindow, public CardEditor {
    Q_OBJECT
public:
    MainWindow(const Platform& platform, AppState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The dialogs are created after the main window; it learns of them here.
    struct Dialogs {
        SettingsDialog* settingsDialog = nullptr;
        AboutDialog* aboutDialog = nullptr;
        NewCardDialog* newCardDialog = nullptr;
        DeleteCardDialog* deleteCardDialog = nullptr;
        SearchDialog* searchDialog = nullptr;
        PrintDialog* printDialog = nullptr;
    };
    void setDialogs(const Dialogs& dialogs) { dialogs_ = dialogs; }

    void showCardCount();
    // Windows key codes: 13 Enter, 46 Delete.
    void listKeyReleased(int key);
    void tableCharacterTyped(QChar character);
    void previousCard();
    void nextCard();

    // Files dropped on the window: text files into the note, pictures through the picture dialog.
    void handleDroppedFiles(const QStringList& paths);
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
    // Shows or hides the editor and enables or disables the card commands by cardOpen.
    void applyCardUiState() override;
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
    void startUp();
    void applyBackgroundColor(const QColor& color);
    QToolButton* makeToolButton(QWidget* panel, const QString& name, const QString& text,
                                const QString& hint, const QIcon& icon, const QRect& geometry);
    QAction* makeAction(QMenu* menu, const QString& name, const QString& text,
                        const QKeySequence& shortcut, void (MainWindow::*handler)());
    ClickableLabel* makeLabel(const QString& name, const QString& text, QPoint position,
                              int pixelSize, bool bold, bool link);

public:
    // Commands reached from the window's controls, menus and keys.
    void openSelectedCard();
    void saveCard();
    void quit();
    void revertCard();
    void addLine();
    void removeLine();
    void choosePicture();
    void pickAndStorePicture();
    void removePicture();
    void renameCard();
    void showNewCardDialog();
    void showDeleteCardDialog();
    void showSearchDialog();
    void showSettingsDialog();
    void showAboutDialog();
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
    QWidget* quitButtonPanel = nullptr;
    QWidget* cardButtonPanel = nullptr;
    QWidget* editButtonPanel = nullptr;
    QFrame* pictureFrame = nullptr;
    QFrame* cardButtonSeparator = nullptr;
    QFrame* editButtonSeparator = nullptr;
    QToolButton* addLineButton = nullptr;
    QToolButton* removeLineButton = nullptr;
    QToolButton* saveButton = nullptr;
    QToolButton* newCardButton = nullptr;
    QToolButton* quitButton = nullptr;
    QToolButton* deleteCardButton = nullptr;
    QToolButton* searchButton = nullptr;
    QToolButton* previousButton = nullptr;
    QToolButton* nextButton = nullptr;
    CardList* cardList = nullptr;
    CardTable* cardTable = nullptr;
    QPlainTextEdit* noteEditor = nullptr;
    ClickableLabel* picture = nullptr;

    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* printMenu = nullptr;
    QAction* settingsAction = nullptr;
    QMenu* helpMenu = nullptr;
    QMenu* cardFolderMenu = nullptr;
    QMenu* pictureMenu = nullptr;
    QAction* newCardAction = nullptr;
    QAction* deleteCardAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* renameAction = nullptr;
    QAction* searchAction = nullptr;
    QAction* openCardFolderAction = nullptr;
    QAction* lastCardFolderAction = nullptr;
    QAction* quitAction = nullptr;
    QAction* revertAction = nullptr;
    QAction* addLineAction = nullptr;
    QAction* removeLineAction = nullptr;
    QAction* choosePictureAction = nullptr;
    QAction* removePictureAction = nullptr;
    QAction* printCardAction = nullptr;
    QAction* printCardListAction = nullptr;
    QAction* printerSetupAction = nullptr;
    QAction* webPageAction = nullptr;
    QAction* helpAction = nullptr;
    QAction* checkForUpdatesAction = nullptr;
    QAction* aboutAction = nullptr;
    QAction* popupChoosePictureAction = nullptr;
    QAction* popupRemovePictureAction = nullptr;
};
