#include "dialogs/search_dialog.h"

#include "archive/engine_library.h"
#include "core/program_core.h"
#include "dialogs/dialog_button.h"
#include "dialogs/search_result_delegate.h"
#include "dialogs/search_results.h"
#include "dialogs/searched_card_list.h"
#include "platform/app_error.h"
#include "search/card_names.h"
#include "search/content_search.h"
#include "ui_search_dialog.h"

#include <QKeyEvent>

namespace {

const QString AskText = QStringLiteral("Hledat:");
const QString SearchingText = QStringLiteral("Probíhá vyhledávání...");

// How often a running content search's findings are listed: often enough for the progress bar to
// move smoothly, seldom enough to cost nothing.
constexpr int FindingsInterval = 30; // milliseconds

} // namespace

SearchDialog::SearchDialog(ProgramCore& core, QWidget* mainWindow, SearchedCardList& cards,
                           std::shared_ptr<ArchiveEngine> engine)
    : AppDialog(core, mainWindow), ui_(std::make_unique<Ui::SearchDialog>()), cards_(cards),
      engine_(std::move(engine)), textCache_(core.textCache()), results_(new SearchResults(this)) {
    ui_->setupUi(this);
    fixFormSize();
    setModal(true);
    ui_->resultList->setModel(results_);
    ui_->resultList->setItemDelegate(new SearchResultDelegate(ui_->resultList));
    showNoDot(ui_->cancelButton);
    showYesDot(ui_->searchButton);
    connect(ui_->cancelButton, &QToolButton::clicked, this, &QDialog::reject);
    connect(ui_->searchButton, &QToolButton::clicked, this, &SearchDialog::search);
    connect(ui_->inNamesRadio, &QRadioButton::toggled, this, &SearchDialog::applyOptionStates);
    // Queued: opening a card may ask or report, and no box may open inside the list's own
    // handling of the click.
    connect(ui_->resultList, &QListView::doubleClicked, this, &SearchDialog::openSelectedResult,
            Qt::QueuedConnection);
    findingsTimer_.setInterval(FindingsInterval);
    connect(&findingsTimer_, &QTimer::timeout, this, &SearchDialog::takeFindings);
}

SearchDialog::~SearchDialog() {
    stopContentSearch();
}

void SearchDialog::prepare() {
    ui_->searchEdit->clear();
    centreOnMainWindow();
    ui_->searchEdit->setFocus();
}

void SearchDialog::showForSearch() {
    prepare();
    exec();
}

// Each option counts only for its kind of search, and is offered only with it.
void SearchDialog::applyOptionStates() {
    const bool names = ui_->inNamesRadio->isChecked();
    ui_->wholeNameCheck->setEnabled(names);
    ui_->caseSensitiveCheck->setEnabled(!names);
}

// The results take the place of the options, which are hidden too, so that no covered option
// can take the keyboard.
void SearchDialog::showResultView() {
    ui_->statusLabel->setText(SearchingText);
    ui_->searchEdit->hide();
    ui_->optionsPanel->hide();
    ui_->resultsPanel->show();
    ui_->resultList->setFocus();
}

void SearchDialog::search() {
    // A search again (Enter in the results) starts over with the text the field still holds.
    stopContentSearch();
    const QStringList entries = cards_.cardEntries();
    searching_ = true;
    ui_->progressBar->setMaximum(static_cast<int>(entries.size()));
    ui_->progressBar->setValue(0);
    results_->clear();
    unreadable_.clear();
    unreadableReasons_.clear();
    showResultView();
    if (ui_->inContentsRadio->isChecked())
        startContentSearch(entries);
    else if (ui_->wholeNameCheck->isChecked())
        searchWholeName(entries);
    else
        searchNames(entries);
}

void SearchDialog::searchWholeName(const QStringList& entries) {
    const QString name = asCardFileName(ui_->searchEdit->text());
    if (name != ui_->searchEdit->text())
        ui_->searchEdit->setText(name);
    const int row = entryNamed(entries, name);
    if (row < 0) {
        ui_->progressBar->setValue(ui_->progressBar->maximum());
        finish();
        return;
    }
    // Found: the card is selected in the list, not opened, and the dialog closes.
    cards_.selectCardEntry(entries[row]);
    accept();
}

void SearchDialog::searchNames(const QStringList& entries) {
    results_->setNameMatches(entries, entryMatches(entries, ui_->searchEdit->text()));
    ui_->progressBar->setValue(ui_->progressBar->maximum());
    finish();
}

void SearchDialog::startContentSearch(const QStringList& entries) {
    searchedEntries_ = entries;
    contentSearch_ = std::make_unique<ContentSearch>(
        ContentSearch::Request{state_.cardFolder, entries, ui_->searchEdit->text(),
                               ui_->caseSensitiveCheck->isChecked() ? Qt::CaseSensitive
                                                                    : Qt::CaseInsensitive,
                               textCache_},
        engine_);
    contentSearch_->start();
    findingsTimer_.start();
}

void SearchDialog::takeFindings() {
    if (!contentSearch_)
        return;
    // Whether it had finished is asked first, so the findings taken next are all there are.
    const bool finished = contentSearch_->isFinished();
    QList<CardFindings> findings = contentSearch_->takeFindings();
    for (CardFindings& card : findings) {
        const QString& name = searchedEntries_[card.entry];
        if (card.error.isEmpty()) {
            results_->addMatches(name, card.matchingLines, std::move(card.lines));
        } else {
            unreadable_ << name;
            unreadableReasons_ << card.error;
        }
    }
    ui_->progressBar->setValue(ui_->progressBar->value() + static_cast<int>(findings.size()));
    if (!finished)
        return;
    findingsTimer_.stop();
    const std::optional<QString> failure = contentSearch_->failure();
    contentSearch_.reset();
    if (failure) {
        // The search could not run (no engine library): said as any command's error; the
        // results so far stay and the status line keeps saying that it searched.
        searching_ = false;
        guard_.run([&failure]() { throw AppError(failure->toStdString()); });
        return;
    }
    // Cards that could not be read do not end the search: they are listed after the results.
    for (qsizetype i = 0; i < unreadable_.size(); ++i)
        results_->addUnreadable(unreadable_[i], unreadableReasons_[i]);
    finish();
}

void SearchDialog::finish() {
    searching_ = false;
    ui_->statusLabel->setText(QStringLiteral("Nalezeno ") +
                              QString::number(results_->matchCount()) +
                              QStringLiteral(" výsledků."));
}

void SearchDialog::stopContentSearch() {
    findingsTimer_.stop();
    contentSearch_.reset();
    searching_ = false;
}

void SearchDialog::openSelectedResult() {
    const QModelIndexList selected = ui_->resultList->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const QString fileName = selected.front().data(SearchResults::FileNameRole).toString();
    cards_.selectCardEntry(fileName);
    cards_.openSelectedCard();
    accept();
}

void SearchDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        search();
        return;
    }
    AppDialog::keyPressEvent(event); // Escape closes
}

void SearchDialog::hideEvent(QHideEvent* event) {
    stopContentSearch();
    results_->clear();
    ui_->statusLabel->setText(AskText);
    ui_->resultsPanel->hide();
    ui_->optionsPanel->show();
    ui_->searchEdit->show();
    AppDialog::hideEvent(event);
}
