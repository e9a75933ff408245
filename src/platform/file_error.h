#pragma once

#include "platform/app_error.h"

#include <string>

// How every file error of the program reads: WHAT "PATH". REASON, for example
// Cannot open file "/home/jan/a.krt". No such file or directory
AppError fileError(const std::string& what, const std::string& path, const std::string& reason);
// The same with the system's text for an errno value as the reason.
AppError fileError(const std::string& what, const std::string& path, int errorNumber);
// The reason a file error gives for an errno value (or for NotAPlainFile).
std::string fileErrorReason(int errorNumber);
