#pragma once

#include <QString>
#include <QStringList>

class MainWindow;
class Prompts;

// A card handed to the program from outside: on its command line as it starts, or by a second
// copy started with one while this copy runs.

// After the window shows: opens the card the command line names, or says in Czech why the
// command line is passed over. Nothing is written for a command line that names no card.
void openCommandLineCard(MainWindow& window, Prompts& prompts, const QStringList& arguments,
                         const QString& startFolder);

// A second start of the program: the window comes forward and opens the card, if one was
// given. While a dialog or a question is open over the window, that comes forward instead and
// the card is not opened: the dialog's work must not change under it.
void answerSecondStart(MainWindow& window, Prompts& prompts, const QString& cardPath);
