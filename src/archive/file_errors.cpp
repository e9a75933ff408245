/*
 * Builds the errors raised when a file cannot be opened or created: the action, the path in
 * quotes, then the text for the errno value.
 */
#include "archive/file_errors.h"

#include "platform/result_text.h"

namespace {

AppError fileError(const char* what, const std::string& path, int error) {
    return AppError(std::string(what) + " \"" + path + "\". " +
                    resultCodeText(ResultCode::fromErrno(error)));
}

} // namespace

AppError cannotOpenFile(const std::string& path, int error) {
    return fileError("Cannot open file", path, error);
}

AppError cannotCreateFile(const std::string& path, int error) {
    return fileError("Cannot create file", path, error);
}
