#pragma once

#include "platform/prompts.h"

#include <QList>

// The type list of the picture dialog: first every picture the choose-picture operation reads,
// then JPEG, PNG and BMP apart, then all files. Built from what is read, so the list never
// offers a file that would be refused for its type, nor hides one that would be read.
QList<FileFilter> pictureDialogFilters();
