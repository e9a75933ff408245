#pragma once

#include <QString>

// Fixed facts about the program that several windows show.
namespace ProgramInfo {
inline QString title() {
    return QStringLiteral("Vorkelund Kartotéka");
}
inline QString versionText() {
    return QStringLiteral("v 0.7.3");
}
// The version as the updater takes it on its command line.
inline QString updaterVersion() {
    return QStringLiteral("073");
}
inline QString webAddressText() {
    return QStringLiteral("www.vorkelund.cz");
}
inline QString webPage() {
    return QStringLiteral("https://www.vorkelund.cz/kartoteka/");
}
inline QString helpPage() {
    return webPage() + QStringLiteral("help/index.html");
}
} // namespace ProgramInfo
