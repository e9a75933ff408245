#pragma once

#include <QString>

// The user's home folder as the system's user database gives it (not from the environment);
// empty when the database has no entry for the user.
QString userHomeFolder();
