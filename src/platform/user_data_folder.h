#pragma once

#include <QString>
#include <sys/types.h>

// Where an installed program keeps each user's files: "$XDG_DATA_HOME/kartoteka", by default
// "~/.local/share/kartoteka". A place is taken only when the user owns it, so a HOME or
// XDG_DATA_HOME left over from another account (sudo -E, su without "-") can never send one
// user's cards into another user's folder: such a value is passed over for the next one.
struct UserDataFolder {
    QString folder;  // the per-user folder with a trailing "/", made and usable; empty on failure
    QString problem; // a Czech sentence saying why no folder could be made; empty when none
};

// What the choice depends on, read from the environment and the user database by the caller.
struct UserDataPlaces {
    QString xdgDataHome; // $XDG_DATA_HOME, maybe empty or relative (then passed over)
    QString home;        // $HOME
    QString accountHome; // the home folder the user database gives for the user
    uid_t user = 0;      // the user who must own the folder
};

// The places of the running process: its environment, its user's database entry and its user.
UserDataPlaces currentUserDataPlaces();

// Chooses the first of $XDG_DATA_HOME, $HOME/.local/share and the account's home/.local/share
// whose nearest existing folder belongs to the user, and makes "kartoteka" there (missing
// parents too, readable by the user alone). The folder must be a folder the user owns and can
// write, or nothing is returned.
UserDataFolder prepareUserDataFolder(const UserDataPlaces& places);
