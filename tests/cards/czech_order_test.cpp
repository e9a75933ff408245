#include "cards/czech_order.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The order the list had from the collator alone: Czech, case ignored, ties by the plain text.
QStringList sortedByCollator(QStringList names) {
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, QString>> keyed;
    for (const QString& name : std::as_const(names))
        keyed.emplace_back(collator.sortKey(name), name);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    QStringList sorted;
    for (auto& [key, name] : keyed)
        sorted.append(std::move(name));
    return sorted;
}

// Names as card names are, made to meet each other often: pieces of Czech and Slovak words, the
// same pieces in other letter cases and with accents, "ch" in every case and split, digits,
// spaces, hyphens and punctuation; with withOthers, now and then a character the own keys leave
// to the collator.
QStringList generatedNames(int count, bool withOthers, unsigned seed) {
    static const char16_t* const pieces[] = {
        u"ch",    u"Ch",    u"cH",    u"CH",    u"c",     u"h",     u"C",      u"H",      u"č",
        u"Č",     u"cz",    u"a",     u"á",     u"ä",     u"A",     u"Á",      u"e",      u"é",
        u"ě",     u"É",     u"Ě",     u"i",     u"í",     u"o",     u"ó",      u"ô",      u"ö",
        u"u",     u"ú",     u"ů",     u"ü",     u"Ů",     u"y",     u"ý",      u"d",      u"ď",
        u"Ď",     u"t",     u"ť",     u"n",     u"ň",     u"r",     u"ř",      u"Ř",      u"ŕ",
        u"s",     u"š",     u"Š",     u"z",     u"ž",     u"Ž",     u"l",      u"ľ",      u"ĺ",
        u"k",     u"x",     u"w",     u"q",     u"Novák", u"novak", u"Dvořák", u"dvorak", u"Chrpa",
        u"Cihla", u"Hrach", u"Černý", u"cerny", u"Karta", u"KARTA", u"0",      u"1",      u"2",
        u"9",     u"10",    u"007",   u" ",     u"  ",    u"-",     u"_",      u".",      u",",
        u"(",     u")",     u"'",     u"!",     u"&",     u"+",     u"@",      u"#",      u"~",
        u"$",     u"%",     u"=",     u"[",     u";"};
    static const char16_t* const others[] = {u"ß",      u"ø",  u"ł", u"€", u"Å",  u"e\u0301",
                                             u"\u00a0", u"日", u"ñ", u"ŭ", u"\t", u"ő"};
    std::mt19937 random(seed);
    const auto below = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    QStringList names;
    while (names.size() < count) {
        QString name;
        const std::size_t length = 1 + below(6);
        for (std::size_t i = 0; i < length; ++i)
            name +=
                QString::fromUtf16(withOthers && below(20) == 0 ? others[below(std::size(others))]
                                                                : pieces[below(std::size(pieces))]);
        names.append(name);
        // The same name once more in other letter cases: equal to the collator, so ordered by text.
        if (below(4) == 0)
            names.append(below(2) == 0 ? name.toUpper() : name.toLower());
    }
    names.removeDuplicates();
    return names;
}

TEST(CzechOrderTest, OwnKeysAreUsedForCzechNames) {
    // Else every test below would only check the collator against itself.
    std::string key;
    EXPECT_TRUE(CzechOrder::appendKey(u"Čáp chrt-12 (Ďáblice), ŽUŽLA_ůň'ľ", key));
    EXPECT_FALSE(CzechOrder::appendKey(u"Straße", key));
}

// The order must be the collator's, exactly: names that only have characters the keys know, and
// names among which some go to the collator.
TEST(CzechOrderTest, SortsAsTheCollatorDoes) {
    for (const bool withOthers : {false, true}) {
        SCOPED_TRACE(withOthers ? "with other characters" : "Czech characters only");
        QStringList names = generatedNames(20000, withOthers, withOthers ? 7u : 3u);
        std::shuffle(names.begin(), names.end(), std::mt19937(11));
        const QStringList expected = sortedByCollator(names);
        CzechOrder().sort(names);
        ASSERT_EQ(names.size(), expected.size());
        for (qsizetype i = 0; i < names.size(); ++i)
            ASSERT_EQ(names[i].toStdString(), expected[i].toStdString()) << "at " << i;
    }
}

TEST(CzechOrderTest, ComparesAsTheCollatorSorts) {
    const QStringList expected = sortedByCollator(generatedNames(3000, true, 5u));
    const CzechOrder order;
    // Neighbours are where a wrong accent, letter or tie shows; far pairs test the rest.
    for (qsizetype i = 0; i + 1 < expected.size(); ++i) {
        ASSERT_TRUE(order.before(expected[i], expected[i + 1])) << expected[i].toStdString();
        ASSERT_FALSE(order.before(expected[i + 1], expected[i])) << expected[i].toStdString();
    }
    std::mt19937 random(13);
    std::uniform_int_distribution<qsizetype> any(0, expected.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        const qsizetype a = any(random), b = any(random);
        ASSERT_EQ(order.before(expected[a], expected[b]), a < b)
            << expected[a].toStdString() << " / " << expected[b].toStdString();
    }
}

} // namespace
