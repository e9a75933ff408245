/*
 * Reads and writes the two small settings files beside the executable, config.ini and colw.ini, as
 * lines of 8-bit text through AnsiLineReader and writeAnsiLines, falling back to the built-in
 * defaults when config.ini is absent.
 */
#include "settings/config_file.h"

#include "platform/ansi_text_file.h"
#include "settings/delimited_titles.h"

#include <QFileInfo>

namespace {

// A folder of that name counts as no file, as it does for the program's other existence tests.
bool fileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace

ConfigFile defaultConfigFile() {
    return ConfigFile{{QStringLiteral("Předmět"), QStringLiteral("Hodnota")},
                      QString::number(defaultBackgroundColor),
                      true};
}

ConfigFile readConfigFile(const QString& path) {
    if (!fileExists(path))
        return defaultConfigFile();
    AnsiLineReader reader(path);
    ConfigFile config;
    config.titles = splitDelimitedTitles(reader.readLine());
    config.backgroundColor = reader.readLine();
    // Only the exact text "1" turns it on; "true", " 1" or an empty line all read as off.
    config.autoSave = reader.readLine() == u"1";
    return config;
}

void writeConfigFile(const QString& path, const ConfigFile& config) {
    writeConfigFile(path, joinDelimitedTitles(config.titles), config.backgroundColor,
                    config.autoSave);
}

void writeConfigFile(const QString& path, const QString& titlesText, const QString& backgroundColor,
                     bool autoSave) {
    writeAnsiLines(
        path, {titlesText, backgroundColor, autoSave ? QStringLiteral("1") : QStringLiteral("0")});
}

bool readColumnWidths(const QString& path, int count,
                      const std::function<void(int column, int width)>& apply) {
    if (!fileExists(path))
        return false;
    AnsiLineReader reader(path);
    // apply runs between reads, so a throw from parseInteger at column 2 leaves columns 0 and 1
    // already set; lines past count are never read.
    for (int column = 0; column < count; ++column)
        apply(column, parseInteger(reader.readLine()));
    return true;
}

void writeColumnWidths(const QString& path, const QList<int>& widths) {
    QStringList lines;
    lines.reserve(widths.size());
    for (int width : widths)
        lines.append(QString::number(width));
    writeAnsiLines(path, lines);
}
