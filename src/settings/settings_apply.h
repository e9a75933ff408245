#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

// What the settings change at once besides config.ini: the main table's column titles and the
// background of the windows.
class SettingsTarget {
public:
    virtual ~SettingsTarget() = default;
    virtual QStringList columnTitles() const = 0;
    // The main table takes these titles (and at least one column) and is redrawn.
    virtual void setColumnTitles(const QStringList& titles) = 0;
    // The main window, its tool-bar panels and the dialogs take the colour, in that order.
    virtual void setBackgroundColor(const QColor& color) = 0;
};

// The settings dialog's fields as they stand when the settings are applied.
struct SettingsChoice {
    QString titlesText;          // exactly as typed
    std::optional<qint32> color; // the chooser's entry; nothing when none is selected
    bool autoSave = false;
};

// The colour value applied: the chosen one; with none chosen the current backgroundColor when it
// is an integer (the windows already show it), otherwise the default pale green.
qint32 colorToApply(const std::optional<qint32>& chosen, const QString& backgroundColor);

// Applies the choice in order: the titles split from the text, the colour, config.ini written
// anew with its three lines, then autoSave. backgroundColor is set to the value applied when it
// did not hold an integer, so that it names what the windows show. Throws AppError when
// config.ini cannot be written: the titles and the colour stay applied and autoSave keeps its
// value. Throws AppError naming them, before anything is applied, when the titles hold letters
// that config.ini (Windows-1250) cannot hold.
void applySettings(const SettingsChoice& choice, const QString& configPath, SettingsTarget& target,
                   QString& backgroundColor, bool& autoSave);
