#pragma once

#include <stdexcept>
#include <string>

// The one error type of the program: operations below the commands throw it with a message
// text only, and the command guard shows that text to the user.
class AppError : public std::runtime_error {
public:
    explicit AppError(const std::string& message) : std::runtime_error(message) {}
};
