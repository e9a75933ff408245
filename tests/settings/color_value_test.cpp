/*
 * Checks how integer colour values map to QColor. Non-negative values are read as red in the low
 * byte, green in the next byte and blue above that. Negative values name a screen element, whose
 * colour comes from the application palette at the time of the call. A fixture installs a palette
 * where every role and group has its own colour, so each expected result points at exactly one
 * role, and it restores the previous palette afterwards. The chooser list from colorBoxEntries is
 * checked for size, order, distinct names and values, and for round-tripping its plain entries.
 */
#include "settings/color_value.h"

#include "platform/app_error.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Builds the negative value that names screen element index; for example, systemColor(15) is
// -16777201, the value the tests treat as the button face.
constexpr qint32 systemColor(int index) {
    return -16777216 + index;
}

// Worked example: 12639424 is 0xC0DCC0, so the low byte 0xC0 gives red 192, the next byte 0xDC
// gives green 220 and the top byte 0xC0 gives blue 192; 16711680 is 0xFF0000 and so is pure blue.
TEST(ColorValue, PlainValuesAreRedGreenBlueFromTheLowByte) {
    EXPECT_EQ(colorFromValue(12639424), QColor(192, 220, 192));
    EXPECT_EQ(colorFromValue(255), QColor(255, 0, 0));
    EXPECT_EQ(colorFromValue(16711680), QColor(0, 0, 255));
    EXPECT_EQ(colorFromValue(15780518), QColor(166, 202, 240));
    EXPECT_EQ(colorFromValue(0), QColor(0, 0, 0));
}

TEST(ColorValue, PlainColoursOfTheChooserRoundTrip) {
    for (const NamedColorValue& entry : colorBoxEntries()) {
        // Negative entries resolve through the current palette, so only plain values are expected
        // to survive colorToValue unchanged.
        if (entry.value >= 0) {
            EXPECT_EQ(colorToValue(colorFromValue(entry.value)), entry.value)
                << entry.name.toStdString();
        }
    }
}

// A palette whose roles all differ shows which role a system colour was taken from.
class SystemColors : public ::testing::Test {
protected:
    // The palette is saved first so TearDown can put it back and the palette set here does not
    // leak into other tests.
    void SetUp() override {
        saved_ = QGuiApplication::palette();
        QPalette palette;
        // Red starts at 10 and grows by 9 per role, so it tells roles apart, while the green and
        // blue pairs 1,2 / 3,4 / 5,6 tell the active, inactive and disabled groups apart.
        int shade = 10;
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            palette.setColor(QPalette::Active, r, QColor(shade, 1, 2));
            palette.setColor(QPalette::Inactive, r, QColor(shade, 3, 4));
            palette.setColor(QPalette::Disabled, r, QColor(shade, 5, 6));
            shade += 9;
        }
        QGuiApplication::setPalette(palette);
    }
    void TearDown() override { QGuiApplication::setPalette(saved_); }

    // Reads from the live application palette, so it reflects any change a test made after SetUp.
    static QColor role(QPalette::ColorRole r, QPalette::ColorGroup g = QPalette::Active) {
        return QGuiApplication::palette().color(g, r);
    }

private:
    QPalette saved_;
};

TEST_F(SystemColors, NamedScreenElementsTakeTheirPaletteRole) {
    // -16777201 equals systemColor(15); the other lines use the helper to spell their index.
    EXPECT_EQ(colorFromValue(-16777201), role(QPalette::Button));
    EXPECT_EQ(colorFromValue(systemColor(5)), role(QPalette::Base));
    EXPECT_EQ(colorFromValue(systemColor(8)), role(QPalette::Text));
    EXPECT_EQ(colorFromValue(systemColor(13)), role(QPalette::Highlight));
    EXPECT_EQ(colorFromValue(systemColor(14)), role(QPalette::HighlightedText));
    // Index 17 is the only one here whose colour comes from the disabled group rather than the
    // active one.
    EXPECT_EQ(colorFromValue(systemColor(17)), role(QPalette::Text, QPalette::Disabled));
    EXPECT_EQ(colorFromValue(systemColor(18)), role(QPalette::ButtonText));
    EXPECT_EQ(colorFromValue(systemColor(24)), role(QPalette::ToolTipBase));
}

TEST_F(SystemColors, EverySystemEntryOfTheChooserIsAPaletteColour) {
    // Every colour of every group and role is collected; because SetUp made them all distinct,
    // membership shows that a system entry resolves to some palette role rather than to a fixed
    // colour.
    QSet<QRgb> paletteColors;
    const QPalette palette = QGuiApplication::palette();
    for (int g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            paletteColors.insert(palette
                                     .color(static_cast<QPalette::ColorGroup>(g),
                                            static_cast<QPalette::ColorRole>(r))
                                     .rgb());
    for (const NamedColorValue& entry : colorBoxEntries()) {
        if (entry.value < 0) {
            EXPECT_TRUE(paletteColors.contains(colorFromValue(entry.value).rgb()))
                << entry.name.toStdString();
        }
    }
}

// colorFromValue must read the palette at call time: changing the active button colour after SetUp
// changes what -16777201 gives.
TEST_F(SystemColors, FollowThePaletteWhenItChanges) {
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    QGuiApplication::setPalette(palette);
    EXPECT_EQ(colorFromValue(-16777201), QColor(1, 2, 3));
}

TEST_F(SystemColors, OnlyTheLowByteNamesTheElementAndUnknownIndicesAreBlack) {
    // 0x8000000F differs from -16777201 (0xFF00000F) only in its top byte, yet gives the same
    // button colour, so only the low byte picks the element.
    EXPECT_EQ(colorFromValue(static_cast<qint32>(0x8000000Fu)), role(QPalette::Button));
    // Indices 25 and 31 come out black, and so does -1, whose low byte is 255.
    EXPECT_EQ(colorFromValue(systemColor(25)), QColor(0, 0, 0));
    EXPECT_EQ(colorFromValue(systemColor(31)), QColor(0, 0, 0));
    EXPECT_EQ(colorFromValue(-1), QColor(0, 0, 0));
}

TEST(ColorValue, TextIsConvertedAsAnInteger) {
    EXPECT_EQ(colorFromText(QStringLiteral("12639424")), QColor(192, 220, 192));
    // The exact message is compared, including the input quoted in single quotes.
    try {
        colorFromText(QStringLiteral("zelená"));
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_STREQ(error.what(), "'zelená' is not a valid integer value");
    }
}

TEST(ColorValue, ChooserOffersFiftyDistinctColoursInTheGivenOrder) {
    const QList<NamedColorValue>& entries = colorBoxEntries();
    // ASSERT stops the test here, so the indexed checks below never read past a shorter list.
    ASSERT_EQ(entries.size(), 50);
    QSet<QString> names;
    QSet<qint32> values;
    for (const NamedColorValue& entry : entries) {
        names.insert(entry.name);
        values.insert(entry.value);
    }
    EXPECT_EQ(names.size(), 50);
    EXPECT_EQ(values.size(), 50);
    EXPECT_EQ(entries[0].name, QStringLiteral("Black"));
    EXPECT_EQ(entries[9].name, QStringLiteral("Red"));
    // Entry 16 holds the same value that the plain-value test maps to (192, 220, 192).
    EXPECT_EQ(entries[16].value, 12639424);
    EXPECT_EQ(entries[20].name, QStringLiteral("Active Border"));
    EXPECT_EQ(entries[24].value, -16777201);
    EXPECT_EQ(entries[49].name, QStringLiteral("Window Text"));
}

} // namespace
