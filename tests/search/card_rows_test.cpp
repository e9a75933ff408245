#include "search/card_rows.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Every name is found by the bytes the text cache keeps it by (Qt's UTF-8), at its first row,
// whatever letters it holds; a name the list does not hold is not found.
TEST(CardRows, FindEachNameByItsUtf8AtItsFirstRow) {
    const QStringList entries = {
        QStringLiteral("Praha.krt"),
        QString::fromUtf16(u"Řeka a ČÁP.krt"),
        QString::fromUtf16(u"€ 100.krt"),              // three bytes
        QString::fromUtf16(u"\U0001F600 smajlík.krt"), // a surrogate pair
        QString::fromUtf16(u"půl \xD800 dvojice.krt"), // a lone half of one
        QString::fromUtf16(u"Řeka a ČÁP.krt"),         // the same name twice
        QString(),
    };
    const CardRows rows(entries);
    for (int row = 0; row < entries.size(); ++row)
        EXPECT_EQ(rows.find(entries[row].toUtf8()), entries.indexOf(entries[row]))
            << entries[row].toStdString();
    EXPECT_EQ(rows.find("Praha.kr"), -1);
    EXPECT_EQ(rows.find(QString::fromUtf16(u"řeka a ČÁP.krt").toUtf8()), -1);
    EXPECT_EQ(rows.find(QByteArray("Praha.krt\0", 10)), -1);
    EXPECT_EQ(CardRows({}).find("Praha.krt"), -1);
}

// A list of many names, as a large folder gives, is found whole.
TEST(CardRows, FindEveryNameOfALargeList) {
    QStringList entries;
    for (int i = 0; i < 50000; ++i)
        entries << QString::fromUtf16(u"Karta č. %1.krt").arg(i);
    const CardRows rows(entries);
    int wrong = 0;
    for (int row = 0; row < entries.size(); ++row)
        wrong += rows.find(entries[row].toUtf8()) != row ? 1 : 0;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(rows.find(QString::fromUtf16(u"Karta č. 50000.krt").toUtf8()), -1);
}

} // namespace
