#pragma once

#include <QString>

// Empties the work folder: every plain file goes, a symbolic link to a file goes as a link (its
// target stays). Hidden files (names starting with "."), subfolders with their content, links
// to folders and special files (pipes, sockets, devices) stay. A file that cannot be removed
// stays and nothing is reported, nor is a missing or unreadable folder.
void clearWorkFolder(const QString& workFolderWithSlash);

// The full path of the file in the folder whose name equals fileName without regard to letter
// case (members of cards from Windows may be stored as "NAME1.BMP"); the exact name is
// preferred, then the first match in name order. An empty string when there is none. Folders do
// not count as files.
QString findMemberFile(const QString& folderWithSlash, const QString& fileName);

// A member's path as every operation builds it: work folder + card name + ".tbl", ".txt" or
// "1.bmp".
QString memberPath(const QString& workFolder, const QString& cardName, const QString& suffix);
