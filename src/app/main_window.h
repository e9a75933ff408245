#pragma once

#include "app/help_commands.h"
#include "cards/app_state.h"
#include "cards/card_editor.h"
#include "dialogs/searched_card_list.h"
#include "platform/command_guard.h"
#include "platform/platform.h"
#include "settings/settings_apply.h"

#include "ui_main_window.h"

#include <QMainWindow>
#include <memory>

class CardFilesReadAhead;
class FocusReturn;
class CardFolderSwitch;
class CardManagement;
class CardWorkspace;
class NewCardDialog;
class DeleteCardDialog;
class AboutDialog;
class SearchDialog;
class PrintDialog;
class PrintSource;
class WindowPrintSource;
class SettingsDialog;

// The main window: the card list on the left, the open card's editor (or the welcome text) on
// the right, the tool bars and the menus. The controls, menus and shortcuts come from
// main_window.ui, whose widgets are members under their object names; the class wires them to
// operations and keeps no logic of its own beyond that wiring.
class MainWindow : public QMainWindow,
                   public CardEditor,
                   public SettingsTarget,
                   public SearchedCardList,
                   public Ui::MainWindow {
    Q_OBJECT
public:
    // readAhead, when given, holds the usual card folder's list read while the program started.
    MainWindow(const Platform& platform, AppState& state, CardFilesReadAhead* readAhead = nullptr,
               QWidget* parent = nullptr);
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
    // What the print dialog reads of the window.
    const PrintSource& printSource() const;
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

    // SettingsTarget
    QStringList columnTitles() const override;
    void setColumnTitles(const QStringList& titles) override;
    void setBackgroundColor(const QColor& color) override;
    // SearchedCardList
    QStringList cardEntries() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What the form cannot say: drawn images, fonts, texts from the program's facts, the
    // picture's context menu, and the connections of controls to commands.
    void completeForm();
    void connectCommands();
    // The steps of the window's creation: folders, state, configuration, no-card state.
    void startUp();
    void applyBackgroundColor(const QColor& color);

public:
    // Commands reached from the window's controls, menus and keys.
    void openSelectedCard() override;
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

    void printSelectedCard();
    void printCardList();
    void printerSetup();

    // Commands whose features are still to be built; each does nothing until then.
    void showSettingsDialog();
    void showAboutDialog();
    void openCardFolder();
    void openLastCardFolder();
    // A card file named from outside (the command line): its folder is listed and remembered
    // as "Otevřít" does, and the card opens.
    void openCardFile(const QString& cardPath);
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
    std::unique_ptr<WindowPrintSource> printSource_;
    CardFolderSwitch* folderSwitch_ = nullptr;
    CardFilesReadAhead* readAhead_ = nullptr;
    FocusReturn* focusReturn_ = nullptr;
    HelpCommands help_;

public:
    // The context menu of the table and the picture.
    QMenu* pictureMenu = nullptr;
};
