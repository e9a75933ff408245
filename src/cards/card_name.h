#pragma once

#include <QString>

// The card's name from its file's path or bare file name: the file name without its last four
// characters (".krt"), whatever their letter case.
QString cardNameOf(const QString& cardPath);
