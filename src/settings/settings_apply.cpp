/*
 * Carries out the settings dialog's choice: it checks the typed titles against Windows-1250, then
 * hands titles and colour to a SettingsTarget and writes config.ini, with integerValue turning a
 * failed parse into an absent value instead of a throw.
 */
#include "settings/settings_apply.h"

#include "platform/ansi_text_file.h"
#include "platform/app_error.h"
#include "settings/color_value.h"
#include "settings/config_file.h"
#include "settings/delimited_titles.h"

namespace {

std::optional<qint32> integerValue(const QString& text) {
    try {
        return parseInteger(text);
    } catch (const AppError&) {
        return std::nullopt;
    }
}

} // namespace

qint32 colorToApply(const std::optional<qint32>& chosen, const QString& backgroundColor) {
    if (chosen)
        return *chosen;
    // With no choice and an unparsable backgroundColor such as "abc", the result is
    // defaultBackgroundColor, 12639424.
    return integerValue(backgroundColor).value_or(defaultBackgroundColor);
}

void applySettings(const SettingsChoice& choice, const QString& configPath, SettingsTarget& target,
                   QString& backgroundColor, bool& autoSave) {
    // config.ini holds Windows-1250: a letter outside it would come back as "?" at the next
    // start. Refused before anything is applied, so the user can mend the text.
    const QString refusal = charactersOutsideAnsiRefusal(
        choice.titlesText, QStringLiteral("obsahují"), QStringLiteral("soubor config.ini"));
    if (!refusal.isEmpty())
        throw AppError(
            QString(QStringLiteral("Nastavení nebylo uloženo: nadpisy ") + refusal).toStdString());
    target.setColumnTitles(splitDelimitedTitles(choice.titlesText));
    const qint32 color = colorToApply(choice.color, backgroundColor);
    if (!integerValue(backgroundColor))
        backgroundColor = QString::number(color);
    target.setBackgroundColor(colorFromValue(color));
    // Writes the typed text rather than joining the split titles, so the user's own quoting and
    // spacing reach the next start unchanged.
    writeConfigFile(configPath, choice.titlesText, QString::number(color), choice.autoSave);
    autoSave = choice.autoSave;
}
