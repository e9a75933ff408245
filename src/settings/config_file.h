#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// config.ini beside the executable: line 1 the column titles in delimited form, line 2 the
// background colour as decimal text, line 3 "1" when cards are saved without asking.
struct ConfigFile {
    QStringList titles;
    QString backgroundColor;
    bool autoSave = false;
};

// The windows' design colour, pale green (0xC0DCC0): the colour until config.ini gives another.
constexpr qint32 defaultBackgroundColor = 12639424;

// What the program runs with when config.ini is missing: the table's design titles, the pale
// green defaultBackgroundColor and saving without asking.
ConfigFile defaultConfigFile();

// Reads config.ini. A missing file (or a folder in its place) gives defaultConfigFile(); a
// missing line reads as empty, so a file of two lines turns saving without asking off. Line 2
// is kept as text: converting it is up to whoever applies the colour. Throws AppError when the
// file exists but cannot be read.
ConfigFile readConfigFile(const QString& path);

// Writes the three lines, line 1 joined in delimited form so that it reads back the same titles.
void writeConfigFile(const QString& path, const ConfigFile& config);
// The settings dialog's form: line 1 is the titles text exactly as the user typed it.
void writeConfigFile(const QString& path, const QString& titlesText, const QString& backgroundColor,
                     bool autoSave);

// colw.ini: one column width a line, in column order. Reads exactly `count` lines and hands each
// width to `apply` as soon as it is read, so that the columns before a bad line keep their new
// width; throws AppError("'…' is not a valid integer value") at the first line that is not an
// integer, a missing line (read as empty) included. Answers false, applying nothing, when the
// file does not exist; throws AppError when it exists but cannot be read.
bool readColumnWidths(const QString& path, int count,
                      const std::function<void(int column, int width)>& apply);
void writeColumnWidths(const QString& path, const QList<int>& widths);
