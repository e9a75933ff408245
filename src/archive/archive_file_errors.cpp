/*
 * Both errors come from fileError with their own fixed text, the path and the system error number.
 */
#include "archive/archive_file_errors.h"

#include "platform/file_error.h"

AppError cannotOpenFile(const std::string& path, int error) {
    return fileError("Cannot open file", path, error);
}

AppError cannotCreateFile(const std::string& path, int error) {
    return fileError("Cannot create file", path, error);
}
