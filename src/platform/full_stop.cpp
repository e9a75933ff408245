#include "platform/full_stop.h"

QString withFullStop(const QString& text) {
    // An empty text stays empty: there is no last character to judge.
    if (text.isEmpty() || text.back().unicode() <= u'.')
        return text;
    return text + u'.';
}
