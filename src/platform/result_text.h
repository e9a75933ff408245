#pragma once

#include <cstdint>
#include <string>

// The COM-style result codes the archive engine answers: 0 is success, 1 the engine's "false"
// result, negative values failures. Operating-system errors arrive as 0x8800xxxx with the errno
// value in the low 16 bits.
namespace ResultCode {
inline constexpr std::int32_t Ok = 0;
inline constexpr std::int32_t False = 1;
inline constexpr std::int32_t NotImplemented = static_cast<std::int32_t>(0x80004001u);
inline constexpr std::int32_t NoInterface = static_cast<std::int32_t>(0x80004002u);
inline constexpr std::int32_t Abort = static_cast<std::int32_t>(0x80004004u);
inline constexpr std::int32_t Fail = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t ClassNotAvailable = static_cast<std::int32_t>(0x80040111u);
inline constexpr std::int32_t OutOfMemory = static_cast<std::int32_t>(0x8007000Eu);
inline constexpr std::int32_t InvalidArgument = static_cast<std::int32_t>(0x80070057u);

// The engine's form of an errno value.
constexpr std::int32_t fromErrno(int error) {
    return static_cast<std::int32_t>(0x88000000u | (static_cast<std::uint32_t>(error) & 0xFFFFu));
}
} // namespace ResultCode

// A readable text for a result code, without a trailing full stop (the error box adds one).
// There is no system message table for these codes here, so each code the engine can return has a
// text of our own; any other code is named by its number rather than left empty.
std::string resultCodeText(std::int32_t code);
