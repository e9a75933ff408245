#include "picture/jpeg_decoder.h"

#include "picture/card_picture.h"
#include "picture/exif_orientation.h"
#include "picture/oriented_card_picture.h"
#include "picture/picture_file_errors.h"
#include "platform/app_error.h"
#include "platform/result_text.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// jerror.h after jpeglib.h: it names the warnings we treat as damage.
#include <jerror.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return. We jump back to
// the libjpeg call that failed; each such call sits alone in a small function below whose frame
// holds nothing with a destructor, so the jump skips no C++ clean-up. The message is kept here
// and thrown as AppError once we are back in ordinary C++.
struct ErrorManager {
    jpeg_error_mgr base; // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // The picture is one Huffman-coded scan: its decoder says itself when data are missing.
    bool singleHuffmanScan = false;
    // The file ended before its end marker; message holds that text.
    bool endOfFileSeen = false;
};

// libjpeg's message in the user's language where the table of reasons has it. Runs inside
// libjpeg's callbacks, so nothing may leave it but the text: on any trouble the English stays.
void formatMessage(j_common_ptr info, char* buffer) noexcept {
    (*info->err->format_message)(info, buffer);
    try {
        const std::string text =
            jpegMessageText(info->err->msg_code, info->err->msg_parm.i, std::string(buffer));
        std::size_t size = std::min(text.size(), std::size_t{JMSG_LENGTH_MAX - 1});
        // Never cut a letter of two bytes in half.
        while (size > 0 && size < text.size() &&
               (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
            --size;
        std::memcpy(buffer, text.data(), size);
        buffer[size] = '\0';
    } catch (...) {
    }
}

[[noreturn]] void failWithMessage(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    // Damage found after the file ran out is the file's end: say that.
    if (!manager->endOfFileSeen)
        formatMessage(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings that mean the picture data are damaged: libjpeg would go on and fill the rest with
// grey, but a half-grey picture silently stored on the card is worse than a clear error.
void emitMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return; // trace messages
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
        // Cameras and cut downloads leave out the end marker after complete data. In one
        // Huffman-coded scan a row short of data still fails below (JWRN_HIT_MARKER); in several
        // scans, or arithmetic coding, a missing part shows nowhere, so the file's end fails.
        if (manager->singleHuffmanScan) {
            formatMessage(info, manager->message);
            manager->endOfFileSeen = true;
            ++info->err->num_warnings;
            return;
        }
        failWithMessage(info);
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        failWithMessage(info);
    default:
        ++info->err->num_warnings;
    }
}

// Nothing goes to stderr; every text that matters travels in the AppError.
void outputMessage(j_common_ptr) {}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    bool created = false;

    Decompressor() {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = failWithMessage;
        errors.base.emit_message = emitMessage;
        errors.base.output_message = outputMessage;
    }
    ~Decompressor() {
        if (created)
            jpeg_destroy_decompress(&info);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

// The guarded libjpeg calls: false when libjpeg reported an error (its text is in
// errors.message).
bool guardedCreate(Decompressor& d, std::FILE* file) {
    if (setjmp(d.errors.jump) != 0)
        return false;
    jpeg_create_decompress(&d.info);
    d.created = true;
    jpeg_stdio_src(&d.info, file);
    return true;
}

bool guardedReadHeader(Decompressor& d) {
    if (setjmp(d.errors.jump) != 0)
        return false;
    jpeg_read_header(&d.info, TRUE);
    return true;
}

bool guardedStart(Decompressor& d) {
    if (setjmp(d.errors.jump) != 0)
        return false;
    jpeg_start_decompress(&d.info);
    return true;
}

bool guardedReadRow(Decompressor& d, JSAMPROW row) {
    if (setjmp(d.errors.jump) != 0)
        return false;
    JSAMPROW rows[1] = {row};
    jpeg_read_scanlines(&d.info, rows, 1);
    return true;
}

bool guardedFinish(Decompressor& d) {
    if (setjmp(d.errors.jump) != 0)
        return false;
    jpeg_finish_decompress(&d.info);
    return true;
}

enum class RowLayout { Rgb, Gray, Cmyk, InvertedCmyk };

// One JPEG file being decoded top to bottom, one row at a time, to RGB colours.
class JpegRows {
public:
    explicit JpegRows(const QString& path) : file_(std::fopen(QFile::encodeName(path), "rbe")) {
        if (!file_)
            throw cannotOpenFileError(path, errno);
        // A folder opens for reading here but reads as empty: say what it is instead.
        struct stat status {};
        if (::fstat(fileno(file_.get()), &status) == 0 && S_ISDIR(status.st_mode))
            throw cannotOpenFileError(path, EISDIR);
        check(guardedCreate(d_, file_.get()));
        check(guardedReadHeader(d_));
        d_.errors.singleHuffmanScan = !d_.info.arith_code && !d_.info.progressive_mode &&
                                      d_.info.comps_in_scan == d_.info.num_components;
        switch (d_.info.jpeg_color_space) {
        case JCS_GRAYSCALE:
            d_.info.out_color_space = JCS_GRAYSCALE;
            layout_ = RowLayout::Gray;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            // Adobe's writers store CMYK inverted and say so with their APP14 marker.
            d_.info.out_color_space = JCS_CMYK;
            layout_ = d_.info.saw_Adobe_marker ? RowLayout::InvertedCmyk : RowLayout::Cmyk;
            break;
        default:
            d_.info.out_color_space = JCS_RGB;
            layout_ = RowLayout::Rgb;
        }
        check(guardedStart(d_));
        row_.resize(static_cast<std::size_t>(d_.info.output_width) *
                    static_cast<std::size_t>(d_.info.output_components));
    }

    int width() const { return static_cast<int>(d_.info.output_width); }
    int height() const { return static_cast<int>(d_.info.output_height); }

    // Decodes the next row into the row buffer.
    void readRow() { check(guardedReadRow(d_, row_.data())); }
    void finish() { check(guardedFinish(d_)); }

    // The colour of pixel x of the row last read.
    QRgb pixel(int x) const {
        switch (layout_) {
        case RowLayout::Rgb: {
            const unsigned char* p = row_.data() + 3 * static_cast<std::size_t>(x);
            return qRgb(p[0], p[1], p[2]);
        }
        case RowLayout::Gray: {
            const unsigned char v = row_[static_cast<std::size_t>(x)];
            return qRgb(v, v, v);
        }
        case RowLayout::Cmyk: {
            const unsigned char* p = row_.data() + 4 * static_cast<std::size_t>(x);
            return qRgb(scaled(255 - p[0], 255 - p[3]), scaled(255 - p[1], 255 - p[3]),
                        scaled(255 - p[2], 255 - p[3]));
        }
        case RowLayout::InvertedCmyk: {
            const unsigned char* p = row_.data() + 4 * static_cast<std::size_t>(x);
            return qRgb(scaled(p[0], p[3]), scaled(p[1], p[3]), scaled(p[2], p[3]));
        }
        }
        return 0;
    }

private:
    static int scaled(int value, int factor) { return (value * factor + 127) / 255; }

    void check(bool succeeded) const {
        if (!succeeded)
            throw AppError(d_.errors.message);
    }

    std::unique_ptr<std::FILE, FileCloser> file_; // outlives the decompressor reading it
    Decompressor d_;
    RowLayout layout_ = RowLayout::Rgb;
    std::vector<unsigned char> row_;
};

} // namespace

QImage decodeJpegFile(const QString& path) {
    JpegRows jpeg(path);
    QImage image(jpeg.width(), jpeg.height(), QImage::Format_RGB32);
    if (image.isNull())
        throw AppError(pictureMemoryText(jpeg.width(), jpeg.height()));
    for (int y = 0; y < jpeg.height(); ++y) {
        jpeg.readRow();
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < jpeg.width(); ++x)
            line[x] = jpeg.pixel(x);
    }
    jpeg.finish();
    return image;
}

QImage decodeJpegToCardPicture(const QString& path) {
    JpegRows jpeg(path);
    // Phones store an upright photo lying on its side and say so in its EXIF orientation.
    OrientedCardPictureBuilder builder(jpeg.width(), jpeg.height(), jpegExifOrientation(path));
    // Every row is decoded, so damage anywhere in the file is found exactly as by a full
    // decode; only the rows the card picture takes are looked at.
    for (int y = 0; y < jpeg.height(); ++y) {
        jpeg.readRow();
        if (builder.needsRow(y))
            builder.putRow(y, [&](int x) { return jpeg.pixel(x); });
    }
    jpeg.finish();
    return builder.picture();
}
