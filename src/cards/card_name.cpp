/*
 * Strips the folder and the last four characters, whatever they are.
 */
#include "cards/card_name.h"

#include <algorithm>

QString cardNameOf(const QString& cardPath) {
    const QString fileName = cardPath.mid(cardPath.lastIndexOf(u'/') + 1);
    return fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
}
