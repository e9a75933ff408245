#pragma once

#include "platform/app_error.h"

#include <QString>

// The error of a card operation, with the card named before its reason ("Kartu "Plný" nelze
// otevřít: Na disku není dost místa"), since a system reason alone does not say what failed.
AppError namingCard(const QString& cardName, const QString& whatFailed, const QString& reason);

// Called inside a catch block: rethrows the AppError being handled framed by namingCard. A
// reason that names the card already is rethrown unchanged, as is any other exception.
[[noreturn]] void rethrowNamingCard(const QString& cardName, const QString& whatFailed);
