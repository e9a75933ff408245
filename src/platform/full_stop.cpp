#include "platform/full_stop.h"

QString withFullStop(const QString& text) {
    if (!text.isEmpty() && text.back().unicode() <= u'.')
        return text;
    return text + u'.';
}
