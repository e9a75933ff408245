// libFuzzer target: the BMP reader as the picture box and choosing a picture run it. A damaged
// bitmap must end in AppError; anything else is a fault.
#include "picture/bmp_file.h"
#include "platform/app_error.h"

#include "picture_fuzz_input.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PictureFuzzInput input;
    const QString path = input.hold(data, size);
    for (QImage (*load)(const QString&) : {&loadBitmapForPictureBox, &loadBitmapToCardPicture}) {
        try {
            load(path);
        } catch (const AppError&) {
        }
    }
    return 0;
}
