#pragma once

#include "app/help_commands.h"
#include "cards/card_editor.h"
#include "dialogs/searched_card_list.h"
#include "platform/command_guard.h"
#include "settings/settings_apply.h"

#include <QMainWindow>
#include <memory>

class CardFilesReadAhead;
class FocusReturn;
class ProgramCore;
class SavedCardList;
class WindowDialogs;
class WindowPrintSource;
struct AppState;
struct StartUp;

namespace Ui {
class MainWindow;
}

// The main window: the card list on the left, the open card's editor (or the welcome text) on
// the right, the tool bars and the menus. The controls, menus and shortcuts come from
// main_window.ui, kept private; the window shows what the program core holds, wires its
// controls to the core's operations, and makes the dialogs that stand over it.
class MainWindow : public QMainWindow,
                   public CardEditor,
                   public SettingsTarget,
                   public SearchedCardList {
    Q_OBJECT
public:
    // Attaches itself to the core as its editor until it goes. readAhead, when given, holds the
    // usual card folder's list read while the program started.
    explicit MainWindow(ProgramCore& core, CardFilesReadAhead* readAhead = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // The card list kept in saved for the next start, when the program changed the folder or saw
    // it change (see CardList::keepListIn).
    void keepCardListIn(const SavedCardList& saved) const;

    void showCardCount();
    void previousCard();
    void nextCard();

    // Files dropped on the window: text files into the note, pictures through the picture dialog.
    void handleDroppedFiles(const QStringList& paths);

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

    // Commands reached from the window's controls, menus and keys.
    void openSelectedCard() override;
    void saveCard();
    void quit();
    void revertCard();
    void addLine();
    void removeLine();
    void choosePicture();
    void removePicture();
    void renameCard();
    void showNewCardDialog();
    void showDeleteCardDialog();
    void showSearchDialog();
    void printSelectedCard();
    void printCardList();
    void printerSetup();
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

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What the form cannot say (main_window_form.cpp): the fixed frame and its place on the
    // screen, drawn images, texts from the program's facts, the placing of the in-sentence
    // links, the menus' keys and the picture's context menu.
    void completeForm();
    void connectCommands();
    // Shows what the core read as the program started.
    void showStartUp(const StartUp& start);
    // Start-up showed a card list kept before the folder last changed: the folder's names as
    // readAhead reads them again replace it once they are there, as when the folder changes.
    // readAhead outlives the window.
    void followFreshCardList(CardFilesReadAhead& readAhead);
    void applyBackgroundColor(const QColor& color);
    // The editor and the card commands by cardOpen, without the dialogs that follow the card.
    void showCardUiState();

    ProgramCore& core_;
    AppState& state_;
    CommandGuard guard_;
    HelpCommands help_;
    std::unique_ptr<Ui::MainWindow> ui_;
    std::unique_ptr<WindowPrintSource> printSource_;
    FocusReturn* focusReturn_ = nullptr;
    // Made once the window and the configuration are there: each takes the colour read.
    std::unique_ptr<WindowDialogs> dialogs_;
};
