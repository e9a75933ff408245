#pragma once

// A folder of typical cards for the benchmarks that measure the program at scale: each card has a
// 2 KB table, a 2 KB note and the typical 230 KB picture, packed as a save packs them (about
// 218 KB a card). Made once into a folder under /tmp and reused while its count matches.

#include "typical_card.h"

#include "archive/archive_writer.h"
#include "archive/engine_library.h"
#include "platform/ansi_text_file.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace card_folder {

namespace fs = std::filesystem;

inline const char* const EngineFile = "/usr/lib/p7zip/7z.so";

inline const char16_t* const Surnames[] = {
    u"Novák",    u"Svoboda", u"Dvořák", u"Černý",   u"Procházka", u"Kučera",
    u"Veselý",   u"Horák",   u"Němec",  u"Pokorný", u"Marek",     u"Pospíšil",
    u"Hájek",    u"Jelínek", u"Král",   u"Růžička", u"Beneš",     u"Fiala",
    u"Sedláček", u"Doležal", u"Zeman",  u"Kolář",   u"Navrátil",  u"Čermák"};
inline const char16_t* const Cities[] = {
    u"Praha",   u"Brno",    u"Ostrava",          u"Plzeň",
    u"Liberec", u"Olomouc", u"České Budějovice", u"Hradec Králové"};

template <typename T, std::size_t N> const char16_t* pick(T (&list)[N], int i) {
    return list[static_cast<std::size_t>(i) % N];
}

inline QString cardName(int i) {
    return QStringLiteral("Karta %1 %2").arg(i, 5, 10, QChar(u'0')).arg(pick(Surnames, i));
}

inline QByteArray cardTable(int i) {
    QString text = QStringLiteral("Jméno=Jan %1\r\nMěsto=%2\r\nTelefon=+420 6%3\r\n")
                       .arg(pick(Surnames, i), pick(Cities, i))
                       .arg(i, 8, 10, QChar(u'0'));
    for (int line = 0; encodeAnsi(text).size() < 2048; ++line)
        text += QStringLiteral("Předmět %1=Hodnota řádku %1, žluťoučký kůň\r\n").arg(line);
    return encodeAnsi(text);
}

inline QByteArray cardNote(int i) {
    QString text;
    for (int line = 0; encodeAnsi(text).size() < 2048; ++line)
        text += QStringLiteral("Poznámka ke kartě %1, řádek %2: schůzka v %3.\r\n")
                    .arg(i)
                    .arg(line)
                    .arg(pick(Cities, i + line * 3));
    return encodeAnsi(text);
}

// Writes the cards as a save packs them (level 2), each member from a file of a staging folder.
inline void writeCards(const fs::path& folder, int from, int to, int step,
                       const QByteArray& picture) {
    ArchiveEngine engine(ArchiveLibrarySearch::exactFile(EngineFile));
    const fs::path staging = folder / (".staging-" + std::to_string(from));
    fs::create_directories(staging);
    for (int i = from; i < to; i += step) {
        const QString name = cardName(i);
        ArchiveWriter writer(engine);
        writer.setPackLevel(2);
        const std::pair<QString, QByteArray> members[] = {{QStringLiteral(".tbl"), cardTable(i)},
                                                          {QStringLiteral(".txt"), cardNote(i)},
                                                          {QStringLiteral("1.bmp"), picture}};
        for (const auto& [suffix, bytes] : members) {
            const fs::path member = staging / (std::to_string(i) + suffix.toStdString());
            std::ofstream(member, std::ios::binary).write(bytes.constData(), bytes.size());
            writer.addFileEntry(member.string(), QString(name + suffix).toStdWString());
        }
        const fs::path target = folder / QString(name + QStringLiteral(".krt")).toStdString();
        try {
            writer.writeArchiveFile(target.string());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "cannot write %s: %s\n", target.c_str(), error.what());
            std::exit(1);
        }
        for (const auto& member : members)
            fs::remove(staging / (std::to_string(i) + member.first.toStdString()));
    }
    fs::remove(staging);
}

// Marks a folder this tool made, from the moment it is made: only such a folder is ever emptied.
inline const char* const OwnMarker = ".kartoteka-bench-cards";
// Holds the count of cards once they are all written.
inline const char* const CompleteMarker = ".complete";

// The folder of count cards, made unless a complete one is there already. The cards go only into
// a folder that is missing, empty, or one this tool made (which is emptied first); a folder that
// holds anything else (real cards, say) is refused with a message, and false comes back.
inline bool generateFolder(const fs::path& folder, int count) {
    std::error_code error;
    const bool exists = fs::exists(folder, error);
    const bool ours = exists && fs::is_regular_file(folder / OwnMarker, error);
    if (ours) {
        std::string recorded;
        std::ifstream markerFile(folder / CompleteMarker);
        markerFile >> recorded;
        if (recorded == std::to_string(count))
            return true;
    } else if (exists && (!fs::is_directory(folder, error) || !fs::is_empty(folder, error))) {
        std::fprintf(stderr,
                     "%s holds files this tool did not make (no %s in it): refused, nothing "
                     "was deleted. Name a new or empty folder.\n",
                     folder.c_str(), OwnMarker);
        return false;
    }
    std::printf("generating %d cards into %s ...\n", count, folder.c_str());
    std::fflush(stdout);
    if (ours) {
        // Only what this tool made is there: the entries of the folder go, the folder stays.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != OwnMarker)
                fs::remove_all(entry.path());
    } else {
        fs::create_directories(folder);
        std::ofstream(folder / OwnMarker) << "cards made by the Kartoteka benchmarks\n";
    }
    const QByteArray picture = typicalPicture();
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> writers;
    for (int t = 0; t < 2; ++t)
        writers.emplace_back(writeCards, folder, t, count, 2, std::cref(picture));
    for (std::thread& writer : writers)
        writer.join();
    sync();
    std::ofstream(folder / CompleteMarker) << count;
    std::printf("generated in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return true;
}

// The folder where count cards are made unless the caller names one.
inline std::string defaultFolder(int count) {
    return "/tmp/kartoteka-bench-cards-" + std::to_string(count);
}

} // namespace card_folder
