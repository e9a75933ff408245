/*
 * Turns "key=value" UTF-8 literals into table lines, split at the first "=": "a=b=c" gives key "a"
 * and value "b=c".
 */
#pragma once

#include "cards/card_format.h"

#include <QList>
#include <QString>
#include <initializer_list>

// "key=value" texts (UTF-8) as table lines.
inline QList<TableLine> tableOf(std::initializer_list<const char*> texts) {
    QList<TableLine> lines;
    for (const char* text : texts) {
        const QString line = QString::fromUtf8(text);
        const qsizetype equals = line.indexOf(u'=');
        lines.append({line.left(equals), line.mid(equals + 1)});
    }
    return lines;
}
