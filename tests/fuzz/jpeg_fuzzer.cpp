// libFuzzer target: the JPEG decoder as choosing a picture runs it. A damaged picture must end
// in AppError; anything else (a crash, a sanitizer report, a run over the time or memory limits
// scripts/fuzz.sh sets) is a fault.
#include "picture/jpeg_decoder.h"
#include "platform/app_error.h"

#include "picture_fuzz_input.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PictureFuzzInput input;
    try {
        decodeJpegToCardPicture(input.hold(data, size));
    } catch (const AppError&) {
    }
    return 0;
}
