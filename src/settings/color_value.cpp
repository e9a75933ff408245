/*
 * Converts the signed colour values of config.ini and the application state into QColor and back,
 * and lists the named values the settings dialog's colour chooser offers. A non-negative value is
 * unpacked byte by byte into red, green and blue. A negative one is looked up by its low byte in
 * systemColorRoles and answered with that role's colour from the running application's palette, so
 * it follows the palette rather than a fixed RGB. colorBoxIndexOf parses text and matches it
 * against colorBoxEntries by number, so two texts for the same number pick the same entry.
 */
#include "settings/color_value.h"

#include "platform/ansi_text_file.h"
#include "platform/app_error.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace {

// One palette lookup: the colour group (active, inactive or disabled) and the role within it,
// passed as they stand to QPalette::color.
struct SystemColorRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The screen elements by their Windows index, each mapped to the palette role that plays the
// same part in a Qt application. Index 25 is not a screen element.
constexpr int systemColorCount = 31;
constexpr std::array<SystemColorRole, systemColorCount> systemColorRoles{{
    {QPalette::Active, QPalette::Button},          // 0 scroll bar
    {QPalette::Active, QPalette::Dark},            // 1 desktop background
    {QPalette::Active, QPalette::Highlight},       // 2 active caption
    {QPalette::Inactive, QPalette::Mid},           // 3 inactive caption
    {QPalette::Active, QPalette::Window},          // 4 menu background
    {QPalette::Active, QPalette::Base},            // 5 window background
    {QPalette::Active, QPalette::Shadow},          // 6 window frame
    {QPalette::Active, QPalette::WindowText},      // 7 menu text
    {QPalette::Active, QPalette::Text},            // 8 window text
    {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    {QPalette::Active, QPalette::Button},          // 10 active border
    {QPalette::Active, QPalette::Midlight},        // 11 inactive border
    {QPalette::Active, QPalette::Mid},             // 12 application workspace
    {QPalette::Active, QPalette::Highlight},       // 13 highlight background
    {QPalette::Active, QPalette::HighlightedText}, // 14 highlight text
    {QPalette::Active, QPalette::Button},          // 15 button face
    {QPalette::Active, QPalette::Dark},            // 16 button shadow
    {QPalette::Disabled, QPalette::Text},          // 17 grey text
    {QPalette::Active, QPalette::ButtonText},      // 18 button text
    {QPalette::Inactive, QPalette::WindowText},    // 19 inactive caption text
    {QPalette::Active, QPalette::Light},           // 20 button highlight
    {QPalette::Active, QPalette::Shadow},          // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 22 3D light
    {QPalette::Active, QPalette::ToolTipText},     // 23 info text
    {QPalette::Active, QPalette::ToolTipBase},     // 24 info background
    {QPalette::Active, QPalette::NoRole},          // 25 none
    {QPalette::Active, QPalette::Link},            // 26 hot light
    {QPalette::Active, QPalette::Highlight},       // 27 gradient active caption
    {QPalette::Inactive, QPalette::Highlight},     // 28 gradient inactive caption
    {QPalette::Active, QPalette::Highlight},       // 29 menu highlight
    {QPalette::Active, QPalette::Window},          // 30 menu bar
}};

} // namespace

QColor colorFromValue(qint32 value) {
    const auto bits = static_cast<quint32>(value);
    // The sign bit marks a system colour. For value = -16777216 + 15, bits is 0xFF00000F and index
    // 15 gives the active Button colour; -1 gives index 255, past the table, so black.
    if (value < 0) {
        // Only the low byte names the element, as the Windows conversion takes it; an index
        // that names no element is black there, and black here.
        const quint32 index = bits & 0xFFu;
        // The range test comes first so the table is never read past its 31 rows; index 25 is the
        // one row inside the range that still gives black.
        if (index >= systemColorCount || systemColorRoles[index].role == QPalette::NoRole)
            return QColor(0, 0, 0);
        const SystemColorRole& entry = systemColorRoles[index];
        QColor color = QGuiApplication::palette().color(entry.group, entry.role);
        // Palette colours may carry their own alpha; forcing 255 makes a system colour as opaque
        // as a plain one built by the three-argument QColor below.
        color.setAlpha(255);
        return color;
    }
    // Bits 24 to 30 of a non-negative value are ignored: 0x01000080 gives the same red 128 as 128
    // itself. Red is the low byte, so 32768 (0x8000) gives green 128.
    return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                  static_cast<int>((bits >> 16) & 0xFFu));
}

qint32 colorToValue(const QColor& color) {
    // toRgb first, so a colour held as HSV or another spec yields its RGB channels. Alpha is
    // dropped and the sum lies in 0 to 16777215: (192, 220, 192) gives 192 + 56320 + 12582912 =
    // 12639424.
    const QColor rgb = color.toRgb();
    return rgb.red() + 256 * rgb.green() + 65536 * rgb.blue();
}

QColor colorFromText(const QString& text) {
    // No catching here: an AppError from parseInteger reaches the caller, unlike in
    // colorBoxIndexOf, which turns it into -1.
    return colorFromValue(parseInteger(text));
}

const QList<NamedColorValue>& colorBoxEntries() {
    // system is 0xFF000000 as a signed 32-bit number, so system + n has low byte n and names row n
    // of systemColorRoles; Button Face, system + 15, is -16777201.
    constexpr qint32 system = -16777216;
    // Initialised on the first call and returned by reference from then on. The list is the
    // chooser's order, each value appears once, and system index 25 is not offered.
    static const QList<NamedColorValue> entries{
        {QStringLiteral("Black"), 0},
        {QStringLiteral("Maroon"), 128},
        {QStringLiteral("Green"), 32768},
        {QStringLiteral("Olive"), 32896},
        {QStringLiteral("Navy"), 8388608},
        {QStringLiteral("Purple"), 8388736},
        {QStringLiteral("Teal"), 8421376},
        {QStringLiteral("Gray"), 8421504},
        {QStringLiteral("Silver"), 12632256},
        {QStringLiteral("Red"), 255},
        {QStringLiteral("Lime"), 65280},
        {QStringLiteral("Yellow"), 65535},
        {QStringLiteral("Blue"), 16711680},
        {QStringLiteral("Fuchsia"), 16711935},
        {QStringLiteral("Aqua"), 16776960},
        {QStringLiteral("White"), 16777215},
        {QStringLiteral("Money Green"), 12639424},
        {QStringLiteral("Sky Blue"), 15780518},
        {QStringLiteral("Cream"), 15793151},
        {QStringLiteral("Medium Gray"), 10789024},
        {QStringLiteral("Active Border"), system + 10},
        {QStringLiteral("Active Caption"), system + 2},
        {QStringLiteral("Application Workspace"), system + 12},
        {QStringLiteral("Background"), system + 1},
        {QStringLiteral("Button Face"), system + 15},
        {QStringLiteral("Button Highlight"), system + 20},
        {QStringLiteral("Button Shadow"), system + 16},
        {QStringLiteral("Button Text"), system + 18},
        {QStringLiteral("Caption Text"), system + 9},
        {QStringLiteral("Gradient Active Caption"), system + 27},
        {QStringLiteral("Gradient Inactive Caption"), system + 28},
        {QStringLiteral("Gray Text"), system + 17},
        {QStringLiteral("Highlight Background"), system + 13},
        {QStringLiteral("Highlight Text"), system + 14},
        {QStringLiteral("Hot Light"), system + 26},
        {QStringLiteral("Inactive Border"), system + 11},
        {QStringLiteral("Inactive Caption"), system + 3},
        {QStringLiteral("Inactive Caption Text"), system + 19},
        {QStringLiteral("Info Background"), system + 24},
        {QStringLiteral("Info Text"), system + 23},
        {QStringLiteral("Menu Background"), system + 4},
        {QStringLiteral("Menu Bar"), system + 30},
        {QStringLiteral("Menu Highlight"), system + 29},
        {QStringLiteral("Menu Text"), system + 7},
        {QStringLiteral("Scroll Bar"), system + 0},
        {QStringLiteral("3D Dark Shadow"), system + 21},
        {QStringLiteral("3D Light"), system + 22},
        {QStringLiteral("Window Background"), system + 5},
        {QStringLiteral("Window Frame"), system + 6},
        {QStringLiteral("Window Text"), system + 8},
    };
    return entries;
}

int colorBoxIndexOf(const QString& backgroundColor) {
    qint32 value = 0;
    try {
        // Text that parseInteger rejects is treated like a colour the chooser lacks.
        value = parseInteger(backgroundColor);
    } catch (const AppError&) {
        return -1;
    }
    const QList<NamedColorValue>& entries = colorBoxEntries();
    // Linear search by value; with all values distinct the first match is the only one. A negative
    // value whose low byte is 25 or above 30 matches no entry, though colorFromValue still draws
    // it black.
    for (qsizetype index = 0; index < entries.size(); ++index)
        if (entries[index].value == value)
            return static_cast<int>(index);
    return -1;
}
