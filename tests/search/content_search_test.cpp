#include "search/content_search.h"

#include "../cards/foreign_card_files.h"
#include "card_files.h"
#include "cards/dos_entry_names.h"
#include "hostile_cards.h"
#include "many_cards.h"
#include "peak_memory.h"
#include "platform/ansi_text_file.h"
#include "stalled_worker.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A finding as the test compares it: the card's file name, its matching lines, whether it was
// unreadable.
using Found = std::tuple<std::string, int, bool>;

QImage smallPicture() {
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    return picture;
}

QString q(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The CP852 bytes of a name, as Windows tools store entry names.
std::string dos852(const QString& name) {
    std::string bytes;
    for (const QChar c : name)
        for (int byte = 0; byte < 256; ++byte)
            if (decodeDos852(QByteArray(1, static_cast<char>(byte))).front() == c) {
                bytes += static_cast<char>(byte);
                break;
            }
    return bytes;
}

class ContentSearchTest : public ::testing::Test {
protected:
    QString folder() const { return QString::fromStdString(cards.withSlash()); }
    QString path(const QString& entry) const { return folder() + entry; }
    // The real engine, as the program shares it with a search.
    static std::shared_ptr<ArchiveEngine> engine() {
        return std::make_shared<ArchiveEngine>(engineSearch());
    }

    void writeCard(const QString& entry, const CardContent& content) const {
        writeCardFile(path(entry), entry.chopped(4), content);
    }

    // Runs a search to its end and gives every finding.
    std::vector<Found> search(const QStringList& entries, const QString& text,
                              Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive,
                              int threads = 2) const {
        ContentSearch run({folder(), entries, text, sensitivity}, engine(), threads);
        run.start();
        run.wait();
        EXPECT_TRUE(run.isFinished());
        EXPECT_FALSE(run.failure());
        std::vector<Found> found;
        for (const CardFindings& card : run.takeFindings()) {
            found.emplace_back(entries[card.entry].toStdString(), card.matchingLines,
                               !card.error.isEmpty());
            if (!card.error.isEmpty())
                reasons[entries[card.entry]] = card.error;
        }
        return found;
    }

    // The names and contents of every file below the card folder.
    std::map<std::string, std::string> folderFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(cards.path()))
            files[entry.path().string()] =
                entry.is_regular_file() ? TempFolder::read(entry.path()) : "";
        return files;
    }

    TempFolder cards;
    mutable std::map<QString, QString> reasons;
};

TEST_F(ContentSearchTest, CountsEveryMatchingLineOfNoteAndTableInListOrder) {
    writeCard(q(u"Praha.krt"), {{{q(u"Město"), q(u"Praha")}, {q(u"Řeka"), q(u"Vltava")}},
                                q(u"Praha\nPraha je krásná, PRAHA!\nv Brně\nmám rád praha"),
                                smallPicture()});
    writeCard(q(u"Brno.krt"), {{{q(u"Řeka"), q(u"Svratka")}}, q(u"Brno\nřeka"), std::nullopt});
    writeCard(q(u"Prázdná.krt"), {});
    // From another tool: a table without a note, its name stored in CP852 without the UTF-8 flag.
    card_files::writeForeignZip(
        cards.path() / q(u"Přítel.krt").toStdString(),
        {{dos852(q(u"Přítel.tbl")),
          encodeAnsi(q(u"Bydliště=praha\r\nŘEKA=Labe\r\n")).toStdString()}});
    // From another tool: the picture packed before the text members.
    card_files::writeForeignZip(cards.path() / "Foto.krt", {{"Foto1.bmp", std::string(20000, 'p')},
                                                            {"Foto.txt", "Praha\r\nPRAHA"},
                                                            {"Foto.tbl", "Praha=Brno\r\n"}});
    // A card file renamed outside the program: its members keep the old name.
    card_files::writeForeignZip(cards.path() / "Nová.krt",
                                {{"Stará.tbl", "Kde=Praha\r\n"}, {"Stará.txt", "praha"}});
    const QStringList entries{q(u"Brno.krt"),   q(u"Praha.krt"), q(u"Prázdná.krt"),
                              q(u"Přítel.krt"), q(u"Foto.krt"),  q(u"Nová.krt")};
    const auto before = folderFiles();

    const struct {
        const char16_t* text;
        Qt::CaseSensitivity sensitivity;
        std::vector<int> lines; // for each entry
    } cases[] = {
        // clang-format off
        {u"praha", Qt::CaseInsensitive, {0, 4, 0, 1, 3, 2}},
        {u"praha", Qt::CaseSensitive,   {0, 1, 0, 1, 0, 1}},
        {u"Praha", Qt::CaseSensitive,   {0, 3, 0, 0, 2, 1}},
        {u"ŘEKA",  Qt::CaseInsensitive, {2, 1, 0, 1, 0, 0}},
        {u"řeka",  Qt::CaseSensitive,   {1, 0, 0, 0, 0, 0}},
        {u"o=V",   Qt::CaseInsensitive, {0, 0, 0, 0, 0, 0}},
        {u"a=V",   Qt::CaseInsensitive, {0, 1, 0, 0, 0, 0}},
        {u"a=B",   Qt::CaseInsensitive, {0, 0, 0, 0, 1, 0}},
        {u"",      Qt::CaseInsensitive, {0, 0, 0, 0, 0, 0}},
        // clang-format on
    };
    for (int threads : {1, 2}) {
        for (const auto& c : cases) {
            std::vector<Found> expected;
            for (qsizetype i = 0; i < entries.size(); ++i)
                expected.emplace_back(entries[i].toStdString(), c.lines[i], false);
            EXPECT_EQ(search(entries, q(c.text), c.sensitivity, threads), expected)
                << q(c.text).toStdString() << ", " << threads << " threads";
        }
    }
    EXPECT_EQ(folderFiles(), before) << "the search wrote into the card folder";
}

// A search keeps the first lines of its findings in list order, as many as a result list shows;
// a card after them carries its count alone, and no card before them lacks a line.
TEST_F(ContentSearchTest, LinesAreKeptForTheFirstLinesFoundInListOrderOnly) {
    // Six cards of 17,000 lines each (a note may hold 128 kB), then cards of three lines.
    constexpr int ManyLines = 17000;
    QStringList entries;
    for (int i = 0; i < 24; ++i) {
        const std::string name =
            QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')).toStdString();
        card_files::writeForeignZip(
            cards.path() / (name + ".krt"),
            {{name + ".txt", i < 6 ? QByteArray("praha\r\n").repeated(ManyLines).toStdString()
                                   : "praha 1\r\npraha 2\r\nBrno\r\npraha 3"}});
        entries << QString::fromStdString(name + ".krt");
    }
    for (const int threads : {1, 2}) {
        ContentSearch run({folder(), entries, QStringLiteral("praha"), Qt::CaseInsensitive},
                          engine(), threads);
        run.start();
        run.wait();
        const QList<CardFindings> found = run.takeFindings();
        ASSERT_EQ(found.size(), entries.size());
        int keptBefore = 0;
        for (const CardFindings& card : found) {
            EXPECT_EQ(card.matchingLines, card.entry < 6 ? ManyLines : 3)
                << card.error.toStdString();
            if (keptBefore < CardFindings::MaxKeptLines) {
                ASSERT_EQ(card.lines.size(), card.matchingLines) << card.entry;
            }
            keptBefore += static_cast<int>(card.lines.size());
        }
        // One worker hands its cards over a run at a time; the runs after the first lines of
        // all keep none.
        if (threads == 1) {
            EXPECT_TRUE(found.back().lines.isEmpty());
        }
    }
}

TEST_F(ContentSearchTest, AnUnreadableCardIsReportedAndTheSearchGoesOn) {
    for (const char16_t* name : {u"A.krt", u"C.krt", u"E.krt"})
        writeCard(q(name), {{{q(u"Klíč"), q(u"hledaný text")}}, q(u"hledaný text"), {}});
    card_files::writeFile(cards.path() / "B.krt", "not a zip archive at all");
    std::string cut = TempFolder::read(cards.path() / "A.krt");
    card_files::writeFile(cards.path() / "D.krt", cut.substr(0, cut.size() / 2));
    const QStringList entries{q(u"A.krt"), q(u"B.krt"),     q(u"C.krt"),
                              q(u"D.krt"), q(u"Chybí.krt"), q(u"E.krt")};

    const std::vector<Found> expected{{"A.krt", 2, false},    {"B.krt", 0, true},
                                      {"C.krt", 2, false},    {"D.krt", 0, true},
                                      {"Chybí.krt", 0, true}, {"E.krt", 2, false}};
    EXPECT_EQ(search(entries, q(u"HLEDANÝ")), expected);
    for (const char16_t* name : {u"B.krt", u"D.krt", u"Chybí.krt"})
        EXPECT_FALSE(reasons[q(name)].isEmpty()) << q(name).toStdString();
}

TEST_F(ContentSearchTest, ANamedPipeInACardsPlaceIsListedUnreadableWithoutWaiting) {
    for (const char16_t* name : {u"A.krt", u"C.krt"})
        writeCard(q(name), {{{q(u"Klíč"), q(u"hledaný")}}, QString(), {}});
    // Listed as a card, then replaced by a pipe that nobody writes to (as a stalled share
    // behaves), and a folder of a card's name.
    const std::string pipe = (cards.path() / "B.krt").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(cards.path() / "D.krt");
    const QStringList entries{q(u"A.krt"), q(u"B.krt"), q(u"C.krt"), q(u"D.krt")};

    ContentSearch run({folder(), entries, q(u"hledaný"), Qt::CaseInsensitive}, engine());
    run.start();
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!run.isFinished() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    const bool finished = run.isFinished();
    if (!finished) {
        // A worker waits for a writer: let it go, so that the test ends.
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
        ::close(reader);
    }
    ASSERT_TRUE(finished) << "the search waits at the pipe";
    std::vector<Found> found;
    for (const CardFindings& card : run.takeFindings()) {
        found.emplace_back(entries[card.entry].toStdString(), card.matchingLines,
                           !card.error.isEmpty());
        if (!card.error.isEmpty())
            reasons[entries[card.entry]] = card.error;
    }
    const std::vector<Found> expected{
        {"A.krt", 1, false}, {"B.krt", 0, true}, {"C.krt", 1, false}, {"D.krt", 0, true}};
    EXPECT_EQ(found, expected);
    for (const char16_t* name : {u"B.krt", u"D.krt"})
        EXPECT_EQ(reasons[q(name)], QStringLiteral("Cannot open file \"") + path(q(name)) +
                                        q(u"\". Nejde o obyčejný soubor (ale například o "
                                          u"pojmenovanou rouru, zařízení nebo složku), proto "
                                          u"se nečte"));
}

TEST_F(ContentSearchTest, AWorkerStuckInTheKernelIsLeftBehindAndEndsSafelyLater) {
    writeCard(q(u"A.krt"), {});
    StalledWorker stall;
    auto run = std::make_unique<ContentSearch>(
        ContentSearch::Request{folder(), {q(u"A.krt"), q(u"A.krt")}, q(u"x"), Qt::CaseInsensitive},
        std::make_shared<ArchiveEngine>(ArchiveLibrarySearch::exactFile(StalledWorker::library())),
        2);
    run->start();
    std::this_thread::sleep_for(200ms);
    ASSERT_FALSE(run->isFinished()) << "the workers did not get stuck";
    EXPECT_TRUE(run->takeFindings().isEmpty());

    // Ending the search returns at once though the workers cannot notice the stop.
    const auto ending = std::chrono::steady_clock::now();
    run.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - ending, 1s);

    // Woken, the left workers finish their card and end, touching nothing that is gone (the
    // sanitizer build sees every use of freed memory).
    EXPECT_GT(threadsNamed(ContentSearch::WorkerName), 0) << "no worker was left behind";
    stall.release();
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (threadsNamed(ContentSearch::WorkerName) > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(threadsNamed(ContentSearch::WorkerName), 0);
}

TEST_F(ContentSearchTest, AMemberOverTheLimitIsNotReadWhateverSizeItClaims) {
    // A card's table may unpack to 128 kB at most, as when a card is opened.
    const auto table = [](std::size_t size) {
        return std::string(size, 'x') + encodeAnsi(q(u"=hledaný\r\n")).toStdString();
    };
    card_files::writeForeignZip(cards.path() / "Mala.krt", {{"Mala.tbl", table(100'000)}});
    card_files::writeForeignZip(
        cards.path() / "Velka.krt",
        {{"Velka.tbl", table(200'000)}, {"Velka.txt", encodeAnsi(q(u"hledaný")).toStdString()}});
    // A table whose headers claim 10 bytes: the engine is trusted with nothing.
    card_files::writeForeignZip(cards.path() / "Lze.krt", {{"Lze.tbl", table(4000)}});
    std::string lying = TempFolder::read(cards.path() / "Lze.krt");
    const auto patchSize = [&lying](std::size_t headerAt, std::size_t sizeOffset) {
        for (int i = 0; i < 4; ++i)
            lying[headerAt + sizeOffset + i] = i == 0 ? 10 : 0;
    };
    patchSize(lying.find("PK\x03\x04"), 22);
    patchSize(lying.find("PK\x01\x02"), 24);
    card_files::writeFile(cards.path() / "Lze.krt", lying);

    const QStringList entries{q(u"Velka.krt"), q(u"Lze.krt"), q(u"Mala.krt")};
    const std::vector<Found> expected{
        {"Velka.krt", 0, true}, {"Lze.krt", 0, true}, {"Mala.krt", 1, false}};
    EXPECT_EQ(search(entries, q(u"hledaný")), expected);
    EXPECT_TRUE(reasons[q(u"Velka.krt")].contains(q(u"Velka.tbl")))
        << reasons[q(u"Velka.krt")].toStdString();
}

// A table whose sizes follow its data (flag bit 3) is read no further than it declares: the
// 1 MB card below would unpack to 1 GB. Its honest neighbour, written the same way, is searched.
TEST_F(ContentSearchTest, AMemberWithItsSizesAfterItsDataIsReadNoFurtherThanItDeclares) {
    writeHostileCard("after-data:tbl:1073741824:100", cards.path() / "Dlouha.krt", "Dlouha");
    writeHostileCard("after-data-honest", cards.path() / "Poctiva.krt", "Poctiva");
    const PeakMemory memory;
    QElapsedTimer clock;
    clock.start();

    const std::vector<Found> expected{{"Dlouha.krt", 0, true}, {"Poctiva.krt", 1, false}};
    EXPECT_EQ(search({q(u"Dlouha.krt"), q(u"Poctiva.krt")}, q(u"vlk")), expected);
    EXPECT_EQ(reasons[q(u"Dlouha.krt")],
              q(u"Kartu \"Dlouha\" nelze otevřít: její tabulka \"Dlouha.tbl\" má po rozbalení "
                u"víc než 100\u00A0bajtů, které o sobě uvádí. Soubor karty je poškozený."));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_LT(memory.grownBytes(), std::int64_t{sanitizedBuild() ? 256 : 64} << 20);
}

TEST_F(ContentSearchTest, FindingsArriveInListOrderAndStopEndsTheSearchAtOnce) {
    QStringList entries;
    for (int i = 0; i < 24; ++i) {
        entries << QStringLiteral("Karta %1.krt").arg(i, 2, 10, QChar(u'0'));
        writeCard(entries.back(), {{{q(u"číslo"), QString::number(i)}}, QString(), {}});
    }
    // Taken while it runs, the findings still come in list order, each card once.
    {
        ContentSearch run({folder(), entries, q(u"číslo"), Qt::CaseInsensitive}, engine());
        run.start();
        QList<int> order;
        for (;;) {
            // Asked before taking, so the findings taken after the end are all there are.
            const bool finished = run.isFinished();
            for (const CardFindings& card : run.takeFindings())
                order << card.entry;
            if (finished)
                break;
            std::this_thread::sleep_for(1ms);
        }
        QList<int> expected;
        for (int i = 0; i < entries.size(); ++i)
            expected << i;
        EXPECT_EQ(order, expected);
    }
    // Stopped before it could examine anything: nothing is found, and it ends.
    {
        ContentSearch run({folder(), entries, q(u"číslo"), Qt::CaseInsensitive}, engine());
        run.stop();
        run.start();
        run.wait();
        EXPECT_TRUE(run.isFinished());
        EXPECT_TRUE(run.takeFindings().isEmpty());
    }
}

TEST_F(ContentSearchTest, StopEndsALongSearchAtOnce) {
    ASSERT_TRUE(writeManySmallCards(cards.withSlash(), 3000));
    const QStringList entries = QDir(folder()).entryList({QStringLiteral("*.krt")}, QDir::Files);
    const ContentSearch::Request request{folder(), entries, q(u"x"), Qt::CaseInsensitive};
    const auto timeToFinish = [](ContentSearch& run) {
        const auto from = std::chrono::steady_clock::now();
        while (!run.isFinished())
            std::this_thread::sleep_for(1ms);
        return std::chrono::steady_clock::now() - from;
    };
    // Searched to its end first, so the stop is measured against the same machine's searching
    // time rather than against a clock that other work on the machine slows.
    ContentSearch whole(request, engine());
    whole.start();
    const auto wholeTime = timeToFinish(whole);
    ASSERT_EQ(whole.takeFindings().size(), entries.size());

    ContentSearch run(request, engine());
    run.start();
    std::this_thread::sleep_for(wholeTime / 10);
    ASSERT_FALSE(run.isFinished()) << "the search ended before it could be stopped";
    run.stop();
    // Without the stop the rest of the search, nine tenths of it, would still be to come.
    EXPECT_LT(timeToFinish(run), wholeTime / 2);
    EXPECT_LT(run.takeFindings().size(), entries.size());
}

TEST_F(ContentSearchTest, WithoutTheEngineLibraryTheSearchFailsOnce) {
    writeCard(q(u"A.krt"), {});
    ContentSearch run({folder(), {q(u"A.krt"), q(u"A.krt")}, q(u"x"), Qt::CaseInsensitive},
                      std::make_shared<ArchiveEngine>(
                          ArchiveLibrarySearch::exactFile(cards.withSlash() + "7z.so")));
    run.start();
    run.wait();
    ASSERT_TRUE(run.failure());
    EXPECT_EQ(*run.failure(), q(u"Error loading library 7z.so"));
    EXPECT_TRUE(run.takeFindings().isEmpty());
}

} // namespace
