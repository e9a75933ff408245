#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Cards written on Windows name their entries in the DOS code page (CP852 for Czech) without the
// Zip UTF-8 flag. The engine turns such bytes into text by the process locale, so "Přítel.tbl"
// arrives as one of several garbled names; these helpers undo that.

// CP852 bytes -> text.
QString decodeDos852(const QByteArray& bytes);

// The byte strings the entry name could have been stored as, one for each way the engine
// decodes names without the UTF-8 flag: byte by byte (in the C locale), UTF-8 with every byte
// that is not UTF-8 kept as U+EF00 + byte (in a UTF-8 locale), or the current locale's own
// multibyte conversion. A way that cannot have produced the name gives nothing.
QList<QByteArray> possibleStoredNames(const QString& engineName);

// Whether an entry that the engine calls engineName was stored without the UTF-8 flag as the
// CP852 bytes of wantedName (Windows), or as its UTF-8 bytes (some Linux tools); letter case
// ignored.
bool isUnflaggedNameOf(const QString& engineName, const QString& wantedName);
