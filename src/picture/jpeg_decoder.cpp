#include "picture/jpeg_decoder.h"

#include "picture/card_picture.h"
#include "picture/exif_orientation.h"
#include "picture/oriented_card_picture.h"
#include "picture/picture_file_errors.h"
#include "picture/picture_limits.h"
#include "platform/app_error.h"
#include "platform/result_text.h"

#include <QFile>
#include <QFileInfo>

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

// What libjpeg may take for the picture's buffers. A progressive or multi-scan file keeps the
// coefficients of the whole frame (2 bytes each, some 1.5 to 3 a pixel); a picture that would
// need more is refused rather than let a small file claim gigabytes. Sequential files decode row
// by row and need far less.
constexpr long DecoderMemoryLimit = 64L * 1024 * 1024;
// Real progressive files have about ten scans; thousands of tiny ones make a small file decode
// for seconds.
constexpr int MostScans = 100;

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

// Stops the decoder with our own text, the way failWithMessage stops it with libjpeg's.
[[noreturn]] void failWithText(j_common_ptr info, const char* text) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(manager->message, sizeof manager->message, "%s", text);
    std::longjmp(manager->jump, 1);
}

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
    if (info->err->msg_code == JERR_NO_BACKING_STORE && !manager->endOfFileSeen)
        failWithText(info, "Obrázek by k dekódování potřeboval víc než 64 MB paměti");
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

// Watches the scans as libjpeg reads them: it calls progress_monitor before every piece of input
// it takes in (an iMCU row of a scan, a marker) and before every output row.
struct ScanWatch {
    jpeg_progress_mgr base; // first member: libjpeg hands back a pointer to it
    std::FILE* file = nullptr;
    int scan = 0;                  // the scan whose data are being read
    long scanDataStart = -1;       // where that scan's entropy-coded data begin in the file
    bool emptyScanChecked = false; // whether the scan was looked at for having no data
    unsigned componentsSeen = 0;   // bit i: component i came in some scan
};

// Where libjpeg is in the file: what it read from it less what it has not yet used.
long inputPosition(j_decompress_ptr info, std::FILE* file) {
    return std::ftell(file) - static_cast<long>(info->src->bytes_in_buffer);
}

void watchScans(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* watch = reinterpret_cast<ScanWatch*>(info->progress);
    if (info->input_scan_number != watch->scan && info->input_scan_number > 0) {
        watch->scan = info->input_scan_number;
        if (watch->scan >= MostScans)
            failWithText(common, "Obrázek JPEG má 100 nebo více průchodů (skenů), skutečné "
                                 "obrázky jich mají kolem deseti");
        watch->scanDataStart = inputPosition(info, watch->file);
        watch->emptyScanChecked = false;
        for (int i = 0; i < info->comps_in_scan; ++i)
            watch->componentsSeen |= 1u << info->cur_comp_info[i]->component_index;
    }
    // Arithmetic coding lets a scan's data end early, the decoder making up the rest, so a
    // picture of one colour may be a few bytes. A scan without a single byte of data, though,
    // is a file cut off (or made) right after the scan's header.
    if (info->arith_code && info->unread_marker != 0 && !watch->emptyScanChecked &&
        watch->scanDataStart >= 0) {
        watch->emptyScanChecked = true;
        if (inputPosition(info, watch->file) <= watch->scanDataStart + 2)
            failWithText(common, "Premature end of JPEG file");
    }
}

struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    ScanWatch watch{};
    bool created = false;

    Decompressor() {
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = failWithMessage;
        errors.base.emit_message = emitMessage;
        errors.base.output_message = outputMessage;
        watch.base.progress_monitor = watchScans;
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
    // Without a backing store libjpeg refuses what would need more than this.
    d.info.mem->max_memory_to_use = DecoderMemoryLimit;
    jpeg_stdio_src(&d.info, file);
    d.watch.file = file;
    d.info.progress = &d.watch.base;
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
    explicit JpegRows(const QString& path)
        : file_(std::fopen(QFile::encodeName(path).constData(), "rbe")) {
        if (!file_)
            throw cannotOpenFileError(path, errno);
        // A folder opens for reading here but reads as empty: say what it is instead.
        struct stat status {};
        if (::fstat(fileno(file_.get()), &status) == 0 && S_ISDIR(status.st_mode))
            throw cannotOpenFileError(path, EISDIR);
        check(guardedCreate(d_, file_.get()));
        check(guardedReadHeader(d_));
        // Refused before anything of the frame is decoded or allocated.
        const long long pixels = static_cast<long long>(d_.info.image_width) *
                                 static_cast<long long>(d_.info.image_height);
        if (pixels > maxPicturePixels)
            throw AppError(pictureTooLargeMessage(QFileInfo(path).fileName(), d_.info.image_width,
                                                  d_.info.image_height)
                               .toStdString());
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
    void finish() {
        // Before libjpeg's finish, which frees what tells the scans' coverage; every scan was
        // read by the time the last row was.
        refuseMissingScans();
        check(guardedFinish(d_));
    }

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
    // A file may end (its end marker included) before its scans have brought every part of
    // every component: libjpeg then shows the missing parts as flat grey without a word. Such
    // a file is as damaged as one cut within a scan.
    void refuseMissingScans() const {
        // A component sent in no scan at all.
        if (d_.watch.componentsSeen != (1u << d_.info.num_components) - 1)
            throw AppError("Premature end of JPEG file");
        if (d_.info.progressive_mode) {
            for (int component = 0; component < d_.info.num_components; ++component)
                for (int coefficient = 0; coefficient < DCTSIZE2; ++coefficient)
                    if (d_.info.coef_bits[component][coefficient] != 0)
                        throw AppError("Premature end of JPEG file");
        }
    }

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
