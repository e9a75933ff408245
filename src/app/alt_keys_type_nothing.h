#pragma once

#include <QObject>

// Keeps Alt+letter from typing its letter into a text field anywhere in the program (the card's
// table cell, the note, the dialogs' fields). Qt's text fields take a key with Alt as text when
// no shortcut wants it, so a missed menu key would put a stray letter into the card. Installed on
// the application: shortcuts and access keys come first and still work; only the letter a field
// would type is dropped. AltGr, which Czech keyboards type letters with, is not Alt.
class AltKeysTypeNothing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
