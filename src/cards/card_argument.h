#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the program. A file manager starts it with the one card file
// the user opened; nothing else on the command line is acted on.
struct CardArgument {
    QString cardPath; // the card file to open, absolute; empty when none
    QString message;  // a Czech sentence telling why the command line is not acted on; or empty
};

// Reads the arguments after the program's name (Qt's own options already taken out). Exactly
// one argument naming an existing card file (".krt", a plain file or a link to one) gives its
// absolute path; a relative one is taken from startFolder, the folder the command was given
// in. No argument gives nothing; anything else gives only the message. Nothing is opened or
// written here.
CardArgument readCardArgument(const QStringList& arguments, const QString& startFolder);
