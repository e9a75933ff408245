#pragma once

#include "platform/app_error.h"

#include <QString>

// The file errors the picture code raises, worded like those of the rest of the program:
// "Cannot open file "PATH". REASON" and "Cannot create file "PATH". REASON".
AppError cannotOpenFileError(const QString& path, int errorNumber);
AppError cannotCreateFileError(const QString& path, const QString& reason);
