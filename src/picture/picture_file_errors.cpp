/*
 * Builds the picture code's file errors through fileError, passing the path and reason as
 * std::string.
 */
#include "picture/picture_file_errors.h"

#include "platform/file_error.h"

AppError cannotOpenFileError(const QString& path, int errorNumber) {
    return fileError("Cannot open file", path.toStdString(), errorNumber);
}

AppError cannotCreateFileError(const QString& path, const QString& reason) {
    return fileError("Cannot create file", path.toStdString(), reason.toStdString());
}
