#pragma once

#include <QString>

// The configuration files in the program folder (which ends in "/").
inline QString configFilePath(const QString& programFolder) {
    return programFolder + QStringLiteral("config.ini");
}
inline QString columnWidthsPath(const QString& programFolder) {
    return programFolder + QStringLiteral("colw.ini");
}
