#pragma once

#include <QString>

// Called inside a catch block: rethrows the AppError being handled with the card named before
// its reason ("Kartu "Plný" nelze otevřít: Na disku není dost místa"), since a system reason
// alone does not say what failed. A reason that names the card already is rethrown unchanged,
// as is any other exception.
[[noreturn]] void rethrowNamingCard(const QString& cardName, const QString& whatFailed);
