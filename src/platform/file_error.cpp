/*
 * Builds the program's file errors from an action, a quoted path and a reason; the errno overload
 * takes its reason from the system's error text.
 */
#include "platform/file_error.h"

#include "platform/plain_file.h"
#include "platform/result_text.h"

AppError fileError(const std::string& what, const std::string& path, const std::string& reason) {
    // "Cannot open file", /tmp/a and "Permission denied" give: Cannot open file "/tmp/a".
    // Permission denied
    return AppError(what + " \"" + path + "\". " + reason);
}

AppError fileError(const std::string& what, const std::string& path, int errorNumber) {
    return fileError(what, path, fileErrorReason(errorNumber));
}

std::string fileErrorReason(int errorNumber) {
    return systemErrorText(errorNumber);
}
