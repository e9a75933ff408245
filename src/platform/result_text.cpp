#include "platform/result_text.h"

#include "platform/plain_file.h"

#include <cstdio>
#include <cstring>

std::string resultCodeText(std::int32_t code) {
    switch (code) {
    case ResultCode::Ok:
        return "The operation completed successfully";
    case ResultCode::False:
        return "The data is not in the expected format";
    case ResultCode::NotImplemented:
        return "Not implemented";
    case ResultCode::NoInterface:
        return "Interface not supported";
    case ResultCode::Abort:
        return "Operation aborted";
    case ResultCode::Fail:
        return "Unspecified error";
    case ResultCode::ClassNotAvailable:
        return "Class not available";
    case ResultCode::OutOfMemory:
        return "Not enough memory";
    case ResultCode::InvalidArgument:
        return "Invalid argument";
    default:
        break;
    }
    const auto bits = static_cast<std::uint32_t>(code);
    if ((bits & 0xFFFF0000u) == 0x88000000u) {
        if ((bits & 0xFFFFu) == NotAPlainFile)
            return notAPlainFileReason();
        // strerror_r's GNU form may answer a static text instead of filling the buffer.
        char buffer[256];
        return strerror_r(static_cast<int>(bits & 0xFFFFu), buffer, sizeof buffer);
    }
    char text[32];
    std::snprintf(text, sizeof text, "Error 0x%08X", bits);
    return text;
}
