#pragma once

#include "platform/app_error.h"

#include <string>

// The archive layer's two file errors, with the full path and the system's reason.
AppError cannotOpenFile(const std::string& path, int error);
AppError cannotCreateFile(const std::string& path, int error);
