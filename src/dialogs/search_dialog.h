#pragma once

#include "dialogs/app_dialog.h"

#include <memory>

#include <QStringList>
#include <QTimer>

#include <memory>

class ContentSearch;
class SearchResults;
class SearchedCardList;
class ArchiveEngine;
class TextCache;

namespace Ui {
class SearchDialog;
}

// The search dialog: finds cards of the card list by name, by whole name (selecting the card in
// the list) or by the text of their tables and notes; a double-click on a result opens that
// card. Modal. A content search runs on worker threads while the dialog stays responsive;
// closing the dialog stops it.
class SearchDialog : public AppDialog {
    Q_OBJECT
public:
    SearchDialog(ProgramCore& core, QWidget* mainWindow, SearchedCardList& cards,
                 std::shared_ptr<ArchiveEngine> engine);
    ~SearchDialog() override;

    // Empties the search field and shows the dialog modally.
    void showForSearch();
    // Prepares the dialog for showing: the search field emptied, the dialog centred.
    void prepare();

    // The "Hledat" button and Enter anywhere in the dialog.
    void search();
    // A double-click on a result: opens that card and closes the dialog.
    void openSelectedResult();
    // A search is running.
    bool isSearching() const { return searching_; }
    SearchResults& results() { return *results_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Closing in any way stops a running search and returns to the input view.
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Ui::SearchDialog> ui_;
    void applyOptionStates();
    void showResultView();
    void searchWholeName(const QStringList& entries);
    void searchNames(const QStringList& entries);
    void startContentSearch(const QStringList& entries);
    // Lists what the content search found since the last look; ends the search when it is done.
    void takeFindings();
    void stopContentSearch();
    void finish();

    SearchedCardList& cards_;
    std::shared_ptr<ArchiveEngine> engine_;
    std::shared_ptr<TextCache> textCache_;
    SearchResults* results_;
    bool searching_ = false;
    std::unique_ptr<ContentSearch> contentSearch_;
    QStringList searchedEntries_;
    QStringList unreadable_;
    QStringList unreadableReasons_;
    QTimer findingsTimer_;
};
