#pragma once

#include <QString>
#include <QStringList>

// The names of the plain files (and links to them) in folderWithSlash that match mask, in the
// card list's order: Czech order, letter case ignored; nothing when the folder is empty or
// cannot be read. "*" in the mask stands for any run of characters, "?" for one, and letter
// case is ignored, as on the system the cards come from.
QStringList listCardFiles(const QString& folderWithSlash, const QString& mask);

// The list of folderWithSlash's card files brought up to date after the folder changed: shown,
// the names as listCardFiles gave them before, loses the names that are gone and takes the new
// ones in their places. The same as listCardFiles now, at the cost of reading the folder and
// placing the new names: the names kept are not sorted again.
QStringList relistCardFiles(const QStringList& shown, const QString& folderWithSlash,
                            const QString& mask);

// What start-up does with a card folder: removes what saves killed half way left there, then
// lists its card files ("*.krt"). Nothing for a folder that is not an absolute path.
QStringList tidyAndListCardFolder(const QString& folderWithSlash);
// The same without the list.
void tidyCardFolder(const QString& folderWithSlash);
