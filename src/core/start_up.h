#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <optional>

class CardFilesReadAhead;
class CommandGuard;
class Prompts;
struct AppState;

// What the program reads as it starts, for the main window to show: each part is there when it
// was read. The steps run in order and stop at the first error, as the configuration files are
// trusted; the error is shown by then.
struct StartUp {
    std::optional<QStringList> cardNames; // the card folder's cards, in the list's order
    // The names were kept before the folder last changed; readAhead is reading it again.
    bool cardNamesStale = false;
    std::optional<QStringList> titles; // config.ini's column titles, when it exists
    std::optional<QColor> backgroundColor;
    QList<int> columnWidths; // colw.ini's widths up to its first bad line
};

// Makes FILES and TEMP (a folder that cannot be made is reported once and the rest still runs),
// lists the card folder (readAhead, when given, may hold that list already), then reads
// config.ini and colw.ini into state and the answer. designColumns is the number of columns the
// table has when config.ini gives none. A program folder that could not be found has no files:
// nothing is read from the current one.
StartUp startProgram(AppState& state, const QString& programFolder, int designColumns,
                     CardFilesReadAhead* readAhead, Prompts& prompts, const CommandGuard& guard);
