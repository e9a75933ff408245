#pragma once

#include <QColor>
#include <QList>
#include <QString>

// Colour values as config.ini and the application state hold them: a signed 32-bit integer, either
// a plain colour 0x00BBGGRR (red in the low byte) or, when negative, a system colour 0xFF000000 +
// the index of a screen element (15 button face, 5 window, 8 window text …), which stands for that
// element's current colour in the application palette.
QColor colorFromValue(qint32 value);
// The value of a plain colour (alpha ignored).
qint32 colorToValue(const QColor& color);
// The background colour's text converted and looked up; throws AppError
// ("'…' is not a valid integer value") when the text is not an integer.
QColor colorFromText(const QString& text);

// The settings dialog's colour chooser offers exactly these colours, in this order.
struct NamedColorValue {
    QString name;
    qint32 value;
};
const QList<NamedColorValue>& colorBoxEntries();
// The chooser's entry that backgroundColor's text names, or -1 when the text is not an integer
// or names a colour the chooser does not offer (a hand-edited config.ini).
int colorBoxIndexOf(const QString& backgroundColor);
