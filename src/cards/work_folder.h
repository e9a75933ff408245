#pragma once

#include <QString>

// Empties the work folder: every plain file goes, whatever its name ("." at the start included),
// and a symbolic link to a file goes as a link (its target stays). Subfolders with their
// content, links to folders and special files (pipes, sockets, devices) stay. A file that
// cannot be removed stays and nothing is reported.
// Only a real folder at an absolute path without "." or ".." parts is emptied: an empty or
// relative path (which would mean the current directory), a link in the folder's place, a
// missing or unreadable folder are left alone, and false comes back.
bool clearWorkFolder(const QString& workFolderWithSlash);

// The full path of the file in the folder whose name equals fileName without regard to letter
// case (members of cards from Windows may be stored as "NAME1.BMP"); the exact name is
// preferred, then the first match in name order. An empty string when there is none, and when
// the folder is not an absolute path. Folders do not count as files.
QString findMemberFile(const QString& folderWithSlash, const QString& fileName);

// A member's path as every operation builds it: work folder + card name + ".tbl", ".txt" or
// "1.bmp".
QString memberPath(const QString& workFolder, const QString& cardName, const QString& suffix);
