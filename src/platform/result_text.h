#pragma once

#include <cstdint>
#include <string>

// The reasons the program gives when something below it fails: the operating system's errors,
// the archive engine's result codes, the picture decoders' and the print system's errors. On
// the desktops this program was made for, the system described them in the user's language;
// here the libraries answer in English, so this file is the one table of their Czech texts.
// Each text has no trailing full stop (the error box adds one); a code not in the table is
// given the library's own English text rather than nothing.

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

// An errno value ("Na disku není dost místa" for ENOSPC); strerror's text for one not in the
// table.
std::string systemErrorText(int error);

// A result code of the engine; for 0x8800xxxx the text of its errno. Any other code is named by
// its number rather than left empty.
std::string resultCodeText(std::int32_t code);

// What the engine said of one entry it extracted (SetOperationResult: 1 unsupported method, 2
// data error, 3 CRC error, ...), in lower case to follow a colon.
std::string archiveEntryResultText(std::int32_t operationResult);
// The faults the engine notes on an archive it opened anyway (its error-flag bits), joined by
// commas, in lower case to follow a colon.
std::string archiveFaultsText(std::uint32_t errorFlags);
// An encrypted entry that the program has no password for.
std::string encryptedArchiveText();

// A libjpeg message: its code, its eight integer parameters (msg_parm.i) and libjpeg's own
// English text, which is given for a code not in the table.
std::string jpegMessageText(int code, const int* parameters, const std::string& english);

// Why a BMP file is refused; the numbers a, b, c are what the file claims, as each fault says.
enum class BitmapFault {
    Truncated,              // the file ends early
    NoSignature,            // does not start with "BM"
    UnknownHeaderSize,      // a: the header size
    InvalidSize,            // a × b pixels, one of them not positive
    TooLarge,               // a × b pixels, a side beyond what is read
    UnsupportedBitCount,    // a: bits per pixel
    RunLengthBitCount,      // a: bits per pixel of a run-length picture
    RunLengthTopDown,       // a run-length picture stored top-down
    MaskBitCount,           // a: bits per pixel of a picture with colour masks
    UnsupportedCompression, // a: the compression number
    DataInsideHeader,       // the pixel data start inside the header
    ClaimsTooMuch,          // a × b pixels, more than c bytes of run-length data can hold
    DataTooShort,           // the pixel data need a bytes, the file holds b
    MaskTakesWholePixel,
    MaskNotOneRun,
    RunPastRow,
    MoveOutside,
    RunLengthEndsEarly,
};
std::string bitmapFaultText(BitmapFault fault, long long a = 0, long long b = 0, long long c = 0);

// A picture whose pixels do not fit in memory, and the writing of a picture with none.
std::string pictureMemoryText(long long width, long long height);
std::string noPictureToWriteText();

// A print job the print system refused: its IPP status (cupsLastError) and its own English text,
// which is given for a status not in the table.
std::string printJobErrorText(int ippStatus, const std::string& english);
