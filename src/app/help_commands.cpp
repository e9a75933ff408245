#include "app/help_commands.h"

#include "platform/program_info.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

void HelpCommands::openWebPage() {
    // What the browser makes of the address is its own affair: nothing is reported.
    platform_.shell.openAddress(ProgramInfo::webPage());
}

QString HelpCommands::localHelpPath() const {
    // The package puts the executable in <prefix>/lib/kartoteka and the help page in
    // <prefix>/share/kartoteka, whatever the prefix (an unpacked package too).
    if (!platform_.installFolder.isEmpty())
        return QDir::cleanPath(platform_.installFolder +
                               QStringLiteral("../../share/kartoteka/help/index.html"));
    return platform_.programFolder + QStringLiteral("help/index.html");
}

void HelpCommands::openHelp() {
    const QString local = localHelpPath();
    platform_.shell.openAddress(QFileInfo(local).isFile()
                                    ? QUrl::fromLocalFile(local).toString(QUrl::FullyEncoded)
                                    : ProgramInfo::helpPage());
}

QString HelpCommands::updaterPath() const {
    return platform_.programFolder + QStringLiteral("qvupdt.exe");
}

void HelpCommands::checkForUpdates() {
    const QString updater = updaterPath();
    if (QFileInfo(updater).isFile()) {
        // The updater runs on its own; the card index goes on beside it.
        platform_.shell.startProgram(updater, {ProgramInfo::updaterVersion()});
        return;
    }
    platform_.prompts.showMessage(
        QStringLiteral("Aplikace \"qvupdt.exe\" nebyla nalezena. Zkontrolujte verzi na ") +
        ProgramInfo::webAddressText());
}
