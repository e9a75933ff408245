#include "../cards/foreign_card_files.h"
#include "app/card_list.h"
#include "app/note_editor.h"
#include "cards/card_workspace.h"
#include "control.h"
#include "dialogs/result_row_layout.h"
#include "dialogs/search_dialog.h"
#include "dialogs/search_result_delegate.h"
#include "dialogs/search_results.h"
#include "main_window_fixture.h"
#include "many_cards.h"
#include "open_card.h"
#include "platform/ansi_text_file.h"
#include "search/content_search.h"
#include "stalled_worker.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QListView>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

QString q(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The main window with the real search dialog, as the program makes them, over cards written
// through the real engine.
class SearchDialogTest : public MainWindowTest {
protected:
    MainWindow& createWindowWithDialog() {
        MainWindow& form = createWindow();
        dialog = &dialogOf<SearchDialog>(form);
        showActive(form);
        return form;
    }

    // Writes the card NAME.krt into the card folder, before or after the window is made.
    void writeCard(const QString& name, const CardContent& content) {
        fs::create_directories(programPath("FILES"));
        writeCardFile(programFolder + QStringLiteral("FILES/") + name + QStringLiteral(".krt"),
                      name, content);
    }

    enum class In { Names, WholeName, Contents, ContentsCaseSensitive };

    // Shows the dialog as F3 does (without its modal loop), enters the text, sets the options
    // with the mouse and presses Enter; waits for the search to end.
    void search(const QString& text, In in) {
        dialog->prepare();
        dialog->show();
        // Typed as an input method gives it: QTest types ASCII only.
        control<QLineEdit>(*dialog, "searchEdit")->insert(text);
        const bool names = in == In::Names || in == In::WholeName;
        QTest::mouseClick(names ? control<QRadioButton>(*dialog, "inNamesRadio")
                                : control<QRadioButton>(*dialog, "inContentsRadio"),
                          Qt::LeftButton, {}, QPoint(4, 8));
        QCheckBox* option = names ? control<QCheckBox>(*dialog, "wholeNameCheck")
                                  : control<QCheckBox>(*dialog, "caseSensitiveCheck");
        if (option->isChecked() != (in == In::WholeName || in == In::ContentsCaseSensitive))
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(4, 8));
        QTest::keyClick(control<QLineEdit>(*dialog, "searchEdit"), Qt::Key_Return);
        waitForTheSearch();
    }

    void waitForTheSearch() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog->isSearching(); }, 20000));
    }

    // The rows of the result list as it shows them.
    QStringList listed() const {
        QStringList rows;
        const QAbstractItemModel* model = control<QListView>(*dialog, "resultList")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString();
        return rows;
    }

    // The rows as they read with their lines: "name | line", the match in brackets (in the name
    // when the row has no line).
    QStringList shown() const {
        QStringList rows;
        const QAbstractItemModel* model = control<QListView>(*dialog, "resultList")->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const QString line = index.data(SearchResults::LineRole).toString();
            QString text = line.isNull() ? index.data().toString() : line;
            if (index.data(SearchResults::MatchStartRole).isValid()) {
                const int start = index.data(SearchResults::MatchStartRole).toInt();
                const int length = index.data(SearchResults::MatchLengthRole).toInt();
                text = text.left(start) + u'[' + text.mid(start, length) + u']' +
                       text.mid(start + length);
            }
            rows << (line.isNull() ? text : index.data().toString() + QStringLiteral(" | ") + text);
        }
        return rows;
    }

    QString status() const { return control<QLabel>(*dialog, "statusLabel")->text(); }

    SearchDialog* dialog = nullptr;
};

TEST_F(SearchDialogTest, FormOptionsAndTheResetOnClosing) {
    createWindowWithDialog();
    EXPECT_EQ(dialog->windowTitle(), q(u"Najít soubor"));
    EXPECT_EQ(dialog->size(), QSize(270, 223));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    const std::map<QWidget*, QRect> places{
        {control<QLabel>(*dialog, "statusLabel"), {8, 8, 257, 20}},
        {control<QLineEdit>(*dialog, "searchEdit"), {72, 8, 193, 21}},
        {control<QFrame>(*dialog, "optionsPanel"), {8, 40, 257, 137}},
        {control<QRadioButton>(*dialog, "inNamesRadio"), {8, 16, 113, 17}},
        {control<QRadioButton>(*dialog, "inContentsRadio"), {124, 16, 131, 17}},
        {control<QCheckBox>(*dialog, "wholeNameCheck"), {56, 64, 180, 17}},
        {control<QCheckBox>(*dialog, "caseSensitiveCheck"), {56, 88, 190, 17}},
        {control<QWidget>(*dialog, "resultsPanel"), {8, 40, 257, 137}},
        {control<QListView>(*dialog, "resultList"), {0, 0, 257, 121}},
        {control<QProgressBar>(*dialog, "progressBar"), {0, 120, 257, 17}},
        {control<QToolButton>(*dialog, "cancelButton"), {96, 188, 81, 30}},
        {control<QToolButton>(*dialog, "searchButton"), {192, 188, 73, 30}}};
    for (const auto& [widget, place] : places)
        EXPECT_EQ(widget->geometry(), place) << widget->objectName().toStdString();

    // Each option is offered only with its kind of search and keeps its state meanwhile.
    dialog->prepare();
    dialog->show();
    EXPECT_TRUE(control<QRadioButton>(*dialog, "inNamesRadio")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*dialog, "wholeNameCheck")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(*dialog, "caseSensitiveCheck")->isEnabled());
    QTest::mouseClick(control<QCheckBox>(*dialog, "wholeNameCheck"), Qt::LeftButton, {},
                      QPoint(4, 8));
    QTest::mouseClick(control<QRadioButton>(*dialog, "inContentsRadio"), Qt::LeftButton, {},
                      QPoint(4, 8));
    EXPECT_FALSE(control<QCheckBox>(*dialog, "wholeNameCheck")->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(*dialog, "wholeNameCheck")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*dialog, "caseSensitiveCheck")->isEnabled());
    QTest::mouseClick(control<QCheckBox>(*dialog, "caseSensitiveCheck"), Qt::LeftButton, {},
                      QPoint(4, 8));

    // A search shows the results; Escape closes and returns to the input view; the options
    // stay for the next showing, whose field is empty.
    QTest::keyClicks(control<QLineEdit>(*dialog, "searchEdit"), QStringLiteral("x"));
    QTest::keyClick(control<QLineEdit>(*dialog, "searchEdit"), Qt::Key_Return);
    waitForTheSearch();
    EXPECT_FALSE(control<QLineEdit>(*dialog, "searchEdit")->isVisible());
    EXPECT_TRUE(control<QWidget>(*dialog, "resultsPanel")->isVisible());
    QTest::keyClick(control<QListView>(*dialog, "resultList"), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    dialog->prepare();
    dialog->show();
    EXPECT_EQ(status(), q(u"Hledat:"));
    EXPECT_TRUE(control<QLineEdit>(*dialog, "searchEdit")->isVisible());
    EXPECT_TRUE(control<QLineEdit>(*dialog, "searchEdit")->text().isEmpty());
    EXPECT_FALSE(control<QWidget>(*dialog, "resultsPanel")->isVisible());
    EXPECT_EQ(control<QListView>(*dialog, "resultList")->model()->rowCount(), 0);
    EXPECT_TRUE(control<QRadioButton>(*dialog, "inContentsRadio")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*dialog, "wholeNameCheck")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*dialog, "caseSensitiveCheck")->isChecked());
    QTest::mouseClick(control<QToolButton>(*dialog, "cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SearchDialogTest, F3AndTheFindButtonOpenTheDialogModally) {
    MainWindow& form = createWindowWithDialog();
    for (const auto& open : std::vector<std::function<void()>>{
             [&form] { QTest::keyClick(control<CardList>(form, "cardList"), Qt::Key_F3); },
             [&form] {
                 QTest::mouseClick(control<QToolButton>(form, "searchButton"), Qt::LeftButton);
             }}) {
        bool shown = false;
        QTimer::singleShot(0, dialog, [this, &shown] {
            shown = dialog->isVisible() && dialog->isModal();
            QTest::keyClick(control<QLineEdit>(*dialog, "searchEdit"), Qt::Key_Escape);
        });
        open();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(SearchDialogTest, NameSearches) {
    for (const char16_t* name : {u"Recept", u"Řeka", u"Auto"})
        writeCard(q(name), {});
    folder.write("FILES/Kolo.KRT", "");
    MainWindow& form = createWindowWithDialog();
    const QStringList all = control<CardList>(form, "cardList")->names();
    ASSERT_EQ(all.size(), 4);

    const struct {
        const char16_t* text;
        QStringList found;
    } cases[] = {
        {u"KRT", all},
        {u"ŘEK", {q(u"Řeka.krt")}},
        {u"o", {q(u"Auto.krt"), q(u"Kolo.KRT")}},
        {u"", {}},
        {u"chybí", {}},
    };
    for (const auto& c : cases) {
        search(q(c.text), In::Names);
        EXPECT_EQ(listed(), c.found) << q(c.text).toStdString();
        EXPECT_EQ(status(), QStringLiteral("Nalezeno %1 výsledků.").arg(c.found.size()));
        EXPECT_EQ(control<QProgressBar>(*dialog, "progressBar")->maximum(), 4);
        EXPECT_EQ(control<QProgressBar>(*dialog, "progressBar")->value(), 4);
        dialog->reject();
    }
}

TEST_F(SearchDialogTest, AWholeNameSelectsTheCardAndCloses) {
    writeCard(q(u"Recept"), {});
    writeCard(q(u"Auto"), {});
    MainWindow& form = createWindowWithDialog();

    const struct {
        const char16_t* typed;
        const char16_t* field;
        int selected; // -1: not found, the dialog stays with no results
    } cases[] = {
        {u"recept", u"recept.krt", 1},          {u"recept.KRT", u"recept.KRT", 1},
        {u"AUTO.krt", u"AUTO.krt", 0},          {u"chybí", u"chybí.krt", -1},
        {u"Recept.txt", u"Recept.txt.krt", -1},
    };
    for (const auto& c : cases) {
        control<CardList>(form, "cardList")->selectIndex(-1);
        search(q(c.typed), In::WholeName);
        EXPECT_EQ(control<QLineEdit>(*dialog, "searchEdit")->text(), q(c.field))
            << q(c.typed).toStdString();
        EXPECT_EQ(control<CardList>(form, "cardList")->selectedIndex(), c.selected)
            << q(c.typed).toStdString();
        EXPECT_EQ(dialog->isVisible(), c.selected < 0);
        if (c.selected < 0) {
            EXPECT_TRUE(listed().isEmpty());
            EXPECT_EQ(control<QProgressBar>(*dialog, "progressBar")->value(),
                      control<QProgressBar>(*dialog, "progressBar")->maximum());
            EXPECT_EQ(status(), q(u"Nalezeno 0 výsledků."));
            dialog->reject();
        }
    }
    // Selected, not opened.
    EXPECT_FALSE(state.cardOpen);
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

TEST_F(SearchDialogTest, ContentSearches) {
    writeCard(q(u"Praha"), {{{q(u"Město"), q(u"Praha")}, {q(u"Řeka"), q(u"Vltava")}},
                            q(u"Praha\nPraha je krásná, PRAHA!\nv Brně\nmám rád praha"),
                            std::nullopt});
    writeCard(q(u"Brno"), {{{q(u"Řeka"), q(u"Svratka")}}, q(u"řeka"), std::nullopt});
    // A card without a note, and a damaged card between the others.
    card_files::writeForeignZip(programPath("FILES/Bez.krt"), {{"Bez.tbl", "Kde=praha\r\n"}});
    folder.write("FILES/Cizí.krt", "no zip");
    MainWindow& form = createWindowWithDialog();
    ASSERT_EQ(control<CardList>(form, "cardList")->names(),
              (QStringList{q(u"Bez.krt"), q(u"Brno.krt"), q(u"Cizí.krt"), q(u"Praha.krt")}));
    const QString unreadable = q(u"Cizí.krt (nelze přečíst)");

    const struct {
        const char16_t* text;
        In in;
        QStringList found;
    } cases[] = {
        {u"praha",
         In::Contents,
         {q(u"Bez.krt"), q(u"Praha.krt"), q(u"Praha.krt"), q(u"Praha.krt"), q(u"Praha.krt")}},
        {u"praha", In::ContentsCaseSensitive, {q(u"Bez.krt"), q(u"Praha.krt")}},
        {u"ŘEKA", In::Contents, {q(u"Brno.krt"), q(u"Brno.krt"), q(u"Praha.krt")}},
        {u"řeka", In::ContentsCaseSensitive, {q(u"Brno.krt")}},
        {u"", In::Contents, {}},
    };
    for (const auto& c : cases) {
        search(q(c.text), c.in);
        EXPECT_EQ(listed(), c.found + QStringList{unreadable}) << q(c.text).toStdString();
        EXPECT_EQ(status(), QStringLiteral("Nalezeno %1 výsledků.").arg(c.found.size()));
        EXPECT_EQ(control<QProgressBar>(*dialog, "progressBar")->value(), 4);
        dialog->reject();
    }
    // The reason is the unreadable row's tip; no box interrupted the search.
    search(q(u"praha"), In::Contents);
    const QAbstractItemModel* model = control<QListView>(*dialog, "resultList")->model();
    EXPECT_FALSE(model->index(model->rowCount() - 1, 0).data(Qt::ToolTipRole).isNull());
    EXPECT_TRUE(scripted.prompts.allBoxes().isEmpty());
}

// Each row shows the line it matched beside the card's name, with the match marked on the letters
// as stored; the rows, their count and their order stay one for every matching line.
TEST_F(SearchDialogTest, EachResultShowsItsLineWithTheMatchMarked) {
    writeCard(q(u"Praha"), {{{q(u"Město"), q(u"Praha")}, {q(u"Řeka"), q(u"Vltava")}},
                            q(u"Praha\nPraha je krásná, PRAHA!\nv Brně\nmám rád praha"),
                            std::nullopt});
    writeCard(q(u"Brno"), {{{q(u"Řeka"), q(u"Svratka")}}, q(u"řeka"), std::nullopt});
    writeCard(q(u"Kůň"), {{}, q(u"Příliš ŽLUŤOUČKÝ kůň"), std::nullopt});
    folder.write("FILES/Cizí.krt", "no zip");
    createWindowWithDialog();

    const struct {
        const char16_t* text;
        In in;
        QList<const char16_t*> rows;
    } cases[] = {
        {u"praha",
         In::Contents,
         {u"Praha.krt | [Praha]", u"Praha.krt | [Praha] je krásná, PRAHA!",
          u"Praha.krt | mám rád [praha]", u"Praha.krt | Město=[Praha]"}},
        {u"ŘEKA",
         In::Contents,
         {u"Brno.krt | [řeka]", u"Brno.krt | [Řeka]=Svratka", u"Praha.krt | [Řeka]=Vltava"}},
        {u"řeka", In::ContentsCaseSensitive, {u"Brno.krt | [řeka]"}},
        {u"žluťoučký", In::Contents, {u"Kůň.krt | Příliš [ŽLUŤOUČKÝ] kůň"}},
        {u"KŮ", In::Names, {u"[Ků]ň.krt"}},
        {u"RN", In::Names, {u"B[rn]o.krt"}},
    };
    for (const auto& c : cases) {
        search(q(c.text), c.in);
        QStringList rows;
        for (const char16_t* row : c.rows)
            rows << q(row);
        if (c.in != In::Names)
            rows << q(u"Cizí.krt (nelze přečíst)");
        EXPECT_EQ(shown(), rows) << q(c.text).toStdString();
        EXPECT_EQ(status(), QStringLiteral("Nalezeno %1 výsledků.").arg(c.rows.size()));
        if (c.in == In::Contents && q(c.text) == QStringLiteral("praha")) {
            // Read out as seen: the card, then its line.
            const QAbstractItemModel* model = control<QListView>(*dialog, "resultList")->model();
            EXPECT_EQ(model->index(3, 0).data(Qt::AccessibleTextRole).toString(),
                      q(u"Praha.krt: Město=Praha"));
        }
        dialog->reject();
    }
}

// A line too long for the narrow list is cut around its match, so the match stays in sight
// between "…" on either side, and the row fits its width.
TEST_F(SearchDialogTest, ALongLineIsCutAroundItsMatchToFitTheRow) {
    const QString before = QStringLiteral("Na začátku byla dlouhá věta o všem možném, ");
    const QString after = QStringLiteral(" a pak ještě dlouho pokračovala až do konce.");
    writeCard(q(u"Dlouhá"), {{}, before + q(u"HLEDANÉ") + after, std::nullopt});
    createWindowWithDialog();
    search(q(u"hledané"), In::Contents);
    QListView* list = control<QListView>(*dialog, "resultList");
    ASSERT_EQ(list->model()->rowCount(), 1);
    ASSERT_NE(dynamic_cast<SearchResultDelegate*>(list->itemDelegate()), nullptr);

    const QModelIndex row = list->model()->index(0, 0);
    const int width = list->visualRect(row).width();
    const ResultRowLayout layout = SearchResultDelegate::layoutOf(row, list->font(), width);
    EXPECT_EQ(layout.name, (QList<RowPiece>{{q(u"Dlouhá.krt"), false}}));
    ASSERT_EQ(layout.line.size(), 3);
    const QString ellipsis(QChar(0x2026));
    EXPECT_FALSE(layout.line[0].marked);
    EXPECT_TRUE(layout.line[0].text.startsWith(ellipsis));
    EXPECT_TRUE(before.endsWith(layout.line[0].text.mid(1)));
    EXPECT_EQ(layout.line[1], (RowPiece{q(u"HLEDANÉ"), true}));
    EXPECT_FALSE(layout.line[2].marked);
    EXPECT_TRUE(layout.line[2].text.endsWith(ellipsis));
    EXPECT_TRUE(after.startsWith(layout.line[2].text.chopped(1)));
    QFont bold = list->font();
    bold.setBold(true);
    EXPECT_LE(layout.lineLeft +
                  piecesWidth(layout.line, QFontMetrics(list->font()), QFontMetrics(bold)),
              width);
    // The whole line is the row's tip.
    EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), before + q(u"HLEDANÉ") + after);

    // Drawn, the row shows some bold text: its pixels differ from the same row drawn plain.
    const QImage drawn = list->viewport()->grab(list->visualRect(row)).toImage();
    list->setItemDelegate(new QStyledItemDelegate(list));
    const QImage plain = list->viewport()->grab(list->visualRect(row)).toImage();
    EXPECT_NE(drawn, plain);
}

// A card with more matching lines than the list keeps lines for is still listed once for every
// line: the rows past the kept lines name the card only.
TEST(SearchResults, RowsPastTheKeptLinesNameTheirCardOnly) {
    SearchResults results;
    results.addMatches(QStringLiteral("A.krt"), 3, {{QStringLiteral("a x"), 2, 1}});
    results.addMatches(
        QStringLiteral("B.krt"), SearchResults::MaxLineRows,
        FoundLines(QList<MatchingLine>(SearchResults::MaxLineRows, {QStringLiteral("x"), 0, 1})));
    results.addUnreadable(QStringLiteral("C.krt"), QStringLiteral("poškozený"));
    ASSERT_EQ(results.rowCount(), SearchResults::MaxLineRows + 4);
    EXPECT_EQ(results.matchCount(), SearchResults::MaxLineRows + 3);
    const auto line = [&results](int row) {
        return results.index(row).data(SearchResults::LineRole).toString();
    };
    EXPECT_EQ(line(0), QStringLiteral("a x"));
    EXPECT_TRUE(line(1).isNull());
    EXPECT_EQ(results.index(1).data().toString(), QStringLiteral("A.krt"));
    EXPECT_EQ(line(3), QStringLiteral("x"));
    EXPECT_EQ(line(SearchResults::MaxLineRows + 1), QStringLiteral("x"));
    EXPECT_TRUE(line(SearchResults::MaxLineRows + 2).isNull());
    EXPECT_EQ(results.index(SearchResults::MaxLineRows + 2).data().toString(),
              QStringLiteral("B.krt"));
    EXPECT_EQ(results.index(SearchResults::MaxLineRows + 3).data(Qt::ToolTipRole).toString(),
              QStringLiteral("poškozený"));
}

TEST_F(SearchDialogTest, AnEmptyFolderEndsAtOnce) {
    createWindowWithDialog();
    for (const In in : {In::Contents, In::Names}) {
        search(QStringLiteral("a"), in);
        EXPECT_EQ(control<QProgressBar>(*dialog, "progressBar")->maximum(), 0);
        EXPECT_TRUE(listed().isEmpty());
        EXPECT_EQ(status(), q(u"Nalezeno 0 výsledků."));
        dialog->reject();
    }
}

TEST_F(SearchDialogTest, EnterInTheResultsSearchesAgainAndADoubleClickOpens) {
    writeCard(q(u"Auto"), {{{q(u"a"), q(u"hledaný text")}}, QString(), std::nullopt});
    writeCard(q(u"Kolo"), {{}, q(u"hledaný text"), std::nullopt});
    MainWindow& form = createWindowWithDialog();
    search(q(u"hledaný"), In::Contents);
    const QStringList found{q(u"Auto.krt"), q(u"Kolo.krt")};
    ASSERT_EQ(listed(), found);

    control<QListView>(*dialog, "resultList")
        ->setCurrentIndex(control<QListView>(*dialog, "resultList")->model()->index(1, 0));
    dialog->results().clear(); // so that only a new search can list them again
    control<QListView>(*dialog, "resultList")->setFocus();
    QTest::keyClick(control<QListView>(*dialog, "resultList"), Qt::Key_Return);
    waitForTheSearch();
    EXPECT_EQ(listed(), found);
    EXPECT_FALSE(state.cardOpen);

    // A double-click with nothing selected does nothing; on a result it opens that card.
    const QRect second =
        control<QListView>(*dialog, "resultList")
            ->visualRect(control<QListView>(*dialog, "resultList")->model()->index(1, 0));
    control<QListView>(*dialog, "resultList")->clearSelection();
    QTest::mouseDClick(control<QListView>(*dialog, "resultList")->viewport(), Qt::LeftButton, {},
                       QPoint(200, 110));
    // The card opens once the list's own handling of the click is over.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(control<QListView>(*dialog, "resultList")->viewport(), Qt::LeftButton, {},
                      second.center());
    QTest::mouseDClick(control<QListView>(*dialog, "resultList")->viewport(), Qt::LeftButton, {},
                       second.center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(state.cardOpen);
    EXPECT_EQ(state.currentCardName, q(u"Kolo"));
    EXPECT_EQ(control<CardList>(form, "cardList")->selectedPath(), cardPath(q(u"Kolo")));
}

// Opened by a click on "Najít" and closed by a double-click on a result, the dialog leaves the
// button drawn as the pointer finds it: not hovered, since the pointer is on the card by then.
TEST_F(SearchDialogTest, AResultOpenedByDoubleClickLeavesTheFindButtonNotHovered) {
    writeCard(q(u"Kolo"), {{}, q(u"hledaný text"), std::nullopt});
    MainWindow& form = createWindowWithDialog();
    // The pointer on the button, which knows it is under the mouse as the window system told it
    // (the offscreen platform sends no crossing events, so the test says it in the X server's
    // place).
    QCursor::setPos(control<QToolButton>(form, "searchButton")
                        ->mapToGlobal(control<QToolButton>(form, "searchButton")->rect().center()));
    control<QToolButton>(form, "searchButton")->setAttribute(Qt::WA_UnderMouse, true);
    QTimer::singleShot(0, dialog, [this] {
        control<QLineEdit>(*dialog, "searchEdit")->insert(q(u"hledaný"));
        QTest::mouseClick(control<QRadioButton>(*dialog, "inContentsRadio"), Qt::LeftButton, {},
                          QPoint(4, 8));
        QTest::keyClick(control<QLineEdit>(*dialog, "searchEdit"), Qt::Key_Return);
        waitForTheSearch();
        QWidget* results = control<QListView>(*dialog, "resultList")->viewport();
        const QPoint first =
            control<QListView>(*dialog, "resultList")
                ->visualRect(control<QListView>(*dialog, "resultList")->model()->index(0, 0))
                .center();
        QCursor::setPos(results->mapToGlobal(first));
        QTest::mouseMove(results, first);
        QTest::mouseClick(results, Qt::LeftButton, {}, first);
        QTest::mouseDClick(results, Qt::LeftButton, {}, first);
    });
    QTest::mouseClick(control<QToolButton>(form, "searchButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(state.cardOpen);
    QApplication::processEvents();
    EXPECT_FALSE(control<QToolButton>(form, "searchButton")->underMouse());

    // The window system's enter that follows the closing, at the place the pointer was last seen
    // in the main window: the pointer is elsewhere, so the button stays as it is.
    control<QToolButton>(form, "searchButton")->setAttribute(Qt::WA_UnderMouse, true);
    const QPointF onButton = control<QToolButton>(form, "searchButton")->rect().center();
    QEnterEvent enter(onButton, onButton,
                      control<QToolButton>(form, "searchButton")->mapToGlobal(onButton));
    QApplication::sendEvent(control<QToolButton>(form, "searchButton"), &enter);
    EXPECT_FALSE(control<QToolButton>(form, "searchButton")->underMouse());
}

// Opening a result leaves the open card: when its file was changed elsewhere meanwhile, Escape to
// the question keeps the user on it with the edits; keeping both versions stores them beside it.
TEST_F(SearchDialogTest, OpeningAResultNeverDropsTheEditsOfACardChangedElsewhere) {
    writeCard(q(u"Kolo"), {{}, q(u"hledaný text"), std::nullopt});
    MainWindow& form = createWindowWithDialog();
    state.autoSave = true;
    openNewCard(form, state, q(u"Jan"), {{}, q(u"stará"), std::nullopt});
    control<NoteEditor>(form, "noteEditor")->selectAll();
    QTest::keyClicks(control<NoteEditor>(form, "noteEditor"), QStringLiteral("nova"));
    const std::string jan = cardPath(q(u"Jan")).toStdString();
    writeCardFile(cardPath(q(u"Jan")) + QStringLiteral(".new"), q(u"Jan"),
                  {{}, q(u"jejich"), std::nullopt});
    fs::rename(jan + ".new", jan);
    const std::string theirs = TempFolder::read(jan);

    for (const int answer : {2, 1}) {
        scripted.prompts.choiceAnswers = {answer};
        search(q(u"hledaný"), In::Contents);
        ASSERT_EQ(listed(), QStringList{q(u"Kolo.krt")});
        const QRect first =
            control<QListView>(*dialog, "resultList")
                ->visualRect(control<QListView>(*dialog, "resultList")->model()->index(0, 0));
        QTest::mouseClick(control<QListView>(*dialog, "resultList")->viewport(), Qt::LeftButton, {},
                          first.center());
        QTest::mouseDClick(control<QListView>(*dialog, "resultList")->viewport(), Qt::LeftButton,
                           {}, first.center());
        // The result opens once the list has handled the double-click.
        QApplication::processEvents();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(TempFolder::read(jan), theirs);
        if (answer == 2) {
            EXPECT_EQ(state.currentCardName, q(u"Jan"));
            EXPECT_TRUE(state.modified);
            EXPECT_EQ(control<NoteEditor>(form, "noteEditor")->toPlainText(),
                      QStringLiteral("nova"));
            EXPECT_EQ(control<CardList>(form, "cardList")->selectedPath(), cardPath(q(u"Jan")));
        } else {
            EXPECT_EQ(state.currentCardName, q(u"Kolo"));
            EXPECT_TRUE(fs::exists(programPath("FILES/Jan (moje změny).krt")));
        }
    }
    EXPECT_EQ(scripted.prompts.choices.size(), 2);
}

TEST_F(SearchDialogTest, TheOpenCardsWorkFilesStayAsTheyWere) {
    MainWindow& form = createWindowWithDialog();
    writeCard(q(u"Jiná"), {{{q(u"Jan"), q(u"hledaný")}}, q(u"hledaný"), std::nullopt});
    QImage saved(8, 6, QImage::Format_RGB32);
    saved.fill(Qt::darkGreen);
    openNewCard(form, state, q(u"Jan"), {{{q(u"a"), q(u"hledaný")}}, q(u"hledaný"), saved});
    // A picture chosen since the last save waits in the work folder.
    QImage chosen(320, 240, QImage::Format_RGB32);
    chosen.fill(Qt::darkRed);
    scripted.prompts.fileAnswers.push_back(sourceFile("nový.bmp", bmpBytes(chosen)));
    form.choosePicture();
    const auto workFiles = [this] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(state.workFolder.toStdString()))
            files[entry.path().filename().string()] = TempFolder::read(entry.path());
        return files;
    };
    const auto before = workFiles();
    ASSERT_EQ(before.size(), 3);

    search(q(u"hledaný"), In::Contents);
    EXPECT_EQ(listed().size(), 4);
    EXPECT_EQ(workFiles(), before);
    EXPECT_TRUE(state.modified);
}

TEST_F(SearchDialogTest, EscapeStopsALongSearchAtOnce) {
    fs::create_directories(programPath("FILES"));
    ASSERT_TRUE(writeManySmallCards(programPath("FILES/"), 3000));
    createWindowWithDialog();
    // Searched to its end first: the stop is measured against this machine's reading time.
    const auto started = std::chrono::steady_clock::now();
    search(q(u"x"), In::Contents);
    const auto whole = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(status(), q(u"Nalezeno 0 výsledků."));
    dialog->reject();

    dialog->prepare();
    dialog->show();
    QTest::keyClicks(control<QLineEdit>(*dialog, "searchEdit"), q(u"x"));
    QTest::keyClick(control<QLineEdit>(*dialog, "searchEdit"), Qt::Key_Return);
    QTest::qWait(static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(whole).count() / 10));
    ASSERT_TRUE(dialog->isSearching());
    EXPECT_EQ(status(), q(u"Probíhá vyhledávání..."));
    const auto escaped = std::chrono::steady_clock::now();
    QTest::keyClick(control<QListView>(*dialog, "resultList"), Qt::Key_Escape);
    // Without the stop the rest of the search, nine tenths of it, would still be to come.
    EXPECT_LT(std::chrono::steady_clock::now() - escaped, whole / 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isSearching());
    EXPECT_EQ(status(), q(u"Hledat:"));
}

TEST_F(SearchDialogTest, EscapeClosesAtOnceWhileAWorkerIsStuckInTheKernel) {
    writeCard(q(u"A"), {});
    StalledWorker stall;
    const auto stalling =
        std::make_shared<ArchiveEngine>(ArchiveLibrarySearch::exactFile(StalledWorker::library()));
    MainWindow& form = createWindow();
    // A search dialog over the window whose searches load the stalling library.
    auto stalled = std::make_unique<SearchDialog>(core, &form, form, stalling);
    dialog = stalled.get();
    showActive(form);

    dialog->prepare();
    dialog->show();
    QTest::keyClicks(control<QLineEdit>(*dialog, "searchEdit"), QStringLiteral("x"));
    QTest::mouseClick(control<QRadioButton>(*dialog, "inContentsRadio"), Qt::LeftButton, {},
                      QPoint(4, 8));
    QTest::keyClick(control<QLineEdit>(*dialog, "searchEdit"), Qt::Key_Return);
    QTest::qWait(200);
    ASSERT_TRUE(dialog->isSearching()) << "the worker did not get stuck";
    const auto escaped = std::chrono::steady_clock::now();
    QTest::keyClick(control<QListView>(*dialog, "resultList"), Qt::Key_Escape);
    EXPECT_LT(std::chrono::steady_clock::now() - escaped, 1s);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isSearching());

    // The dialog goes, as at the end of the program, while the worker is still stuck; woken
    // later, it ends without touching the dialog's state (the sanitizer build sees any such use).
    stalled.reset();
    EXPECT_GT(threadsNamed(ContentSearch::WorkerName), 0) << "no worker was left behind";
    stall.release();
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (threadsNamed(ContentSearch::WorkerName) > 0 && std::chrono::steady_clock::now() < until)
        QTest::qWait(1);
    EXPECT_EQ(threadsNamed(ContentSearch::WorkerName), 0);
}

} // namespace
