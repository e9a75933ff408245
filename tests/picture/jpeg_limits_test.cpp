#include "picture/jpeg_decoder.h"

#include "picture/picture_limits.h"
#include "platform/app_error.h"

#include "peak_memory.h"
#include "picture_files.h"
#include "temp_folder.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The error text of decoding the bytes as a chosen picture, or "" when they decode.
std::string decodeError(const std::string& bytes, const char* name = "obrazek.jpg") {
    TempFolder folder;
    const auto file = folder.write(name, bytes);
    try {
        decodeJpegToCardPicture(qpath(file));
    } catch (const AppError& error) {
        return error.what();
    }
    return std::string();
}

// The same bytes with the frame header claiming another size.
std::string withClaimedSize(std::string bytes, int width, int height) {
    for (std::size_t at = 2; at + 9 < bytes.size(); ++at) {
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (bytes[at] == '\xFF' && (marker == 0xC0 || marker == 0xC2 || marker == 0xC9)) {
            bytes[at + 5] = static_cast<char>(height >> 8);
            bytes[at + 6] = static_cast<char>(height & 0xFF);
            bytes[at + 7] = static_cast<char>(width >> 8);
            bytes[at + 8] = static_cast<char>(width & 0xFF);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

// Where the last scan header of the file starts.
std::size_t lastScanStart(const std::string& bytes) {
    const std::size_t at = bytes.rfind("\xFF\xDA");
    EXPECT_NE(at, std::string::npos);
    return at;
}

// A grey picture in exactly `count` progressive scans (65 to 127): the DC, the 63 AC
// coefficients each at half precision, then their last bit in count - 64 scans.
std::string progressiveWithScans(int count) {
    static std::vector<jpeg_scan_info> scans;
    scans.clear();
    scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k)
        scans.push_back({1, {0}, k, k, 0, 1});
    const int refinements = count - 64;
    for (int k = 1; k < refinements; ++k)
        scans.push_back({1, {0}, k, k, 1, 0});
    scans.push_back({1, {0}, refinements, 63, 1, 0});
    return encodeJpeg(patternPicture(64, 48), JpegKind::Gray, 92, [](jpeg_compress_struct& info) {
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    });
}

std::string arithmetic(const QImage& picture) {
    return encodeJpeg(picture, JpegKind::Rgb420, 92,
                      [](jpeg_compress_struct& info) { info.arith_code = TRUE; });
}

// A frame of more than 50 megapixels is refused from its header, whatever its coding, before
// anything of it is decoded: the small files below claim 7072 x 7072 (50 013 184 pixels) and
// 65 500 x 65 500.
TEST(JpegLimits, FrameOverFiftyMegapixelsIsRefusedFromItsHeader) {
    struct Case {
        const char* label;
        std::string bytes;
        int side;
    };
    const QImage small = patternPicture(64, 48);
    const Case cases[] = {
        {"sequential", withClaimedSize(encodeJpeg(small), 7072, 7072), 7072},
        {"progressive", withClaimedSize(encodeJpeg(small, JpegKind::Progressive420), 65500, 65500),
         65500},
        {"arithmetic", withClaimedSize(arithmetic(small), 65500, 65500), 65500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(QString::fromStdString(decodeError(c.bytes, "velký.jpg")),
                  pictureTooLargeMessage(QStringLiteral("velký.jpg"), c.side, c.side));
        EXPECT_LT(clock.elapsed(), 500);
    }
}

// A progressive frame keeps all its coefficients while its scans come in: 7000 x 7000 pixels
// (49 megapixels, within the limit) would take some 150 MB of them. libjpeg is held to its
// budget instead of allocating whatever a 1 kB file claims.
TEST(JpegLimits, ProgressiveFrameBeyondTheMemoryBudgetIsRefused) {
    const std::string bytes =
        withClaimedSize(encodeJpeg(patternPicture(64, 48), JpegKind::Progressive420), 7000, 7000);
    const PeakMemory memory;
    EXPECT_EQ(decodeError(bytes), "Obrázek by k dekódování potřeboval víc než 64 MB paměti");
    EXPECT_LT(memory.grownBytes(), std::int64_t{sanitizedBuild() ? 256 : 96} << 20);
}

TEST(JpegLimits, HundredScansOrMoreAreRefused) {
    EXPECT_EQ(decodeError(progressiveWithScans(99)), "");
    EXPECT_EQ(decodeError(progressiveWithScans(100)),
              "Obrázek JPEG má 100 nebo více průchodů (skenů), skutečné obrázky jich mají kolem "
              "deseti");
}

// A file whose end marker comes before all its scans have come shows the missing parts as grey;
// it is as damaged as a file cut within a scan.
TEST(JpegLimits, ScansThatEndEarlyAreDamage) {
    const QImage picture = patternPicture(120, 90);
    const auto withoutLastScan = [](const std::string& bytes) {
        return bytes.substr(0, lastScanStart(bytes)) + "\xFF\xD9";
    };
    // Each component in a scan of its own, in full: sequential, yet several scans.
    static const jpeg_scan_info componentScans[] = {
        {1, {0}, 0, 63, 0, 0}, {1, {1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}};
    const std::string perComponent =
        encodeJpeg(picture, JpegKind::Rgb444, 92, [](jpeg_compress_struct& info) {
            info.scan_info = componentScans;
            info.num_scans = 3;
        });
    ASSERT_EQ(decodeError(perComponent), "");
    const std::string arithmeticBytes = arithmetic(picture);
    ASSERT_EQ(decodeError(arithmeticBytes), "");

    struct Case {
        const char* label;
        std::string bytes;
    };
    const Case cases[] = {
        {"progressive without its last scan",
         withoutLastScan(encodeJpeg(picture, JpegKind::Progressive420))},
        {"sequential without its last component", withoutLastScan(perComponent)},
        // Arithmetic coding may end a scan's data early and let the decoder fill in the rest,
        // but not before its first byte: here the end marker follows the scan header.
        {"arithmetic without scan data",
         arithmeticBytes.substr(0, lastScanStart(arithmeticBytes) + 2 + 12) + "\xFF\xD9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(decodeError(c.bytes), "Premature end of JPEG file");
    }
}

// Arithmetic coding codes the same coefficients as Huffman coding: the pictures are identical,
// and one whose data end early because the rest is one flat colour is whole.
TEST(JpegLimits, ArithmeticCodedPicturesDecode) {
    TempFolder folder;
    const QImage pattern = patternPicture(300, 200);
    const auto huffmanFile = folder.write("huffman.jpg", encodeJpeg(pattern));
    const auto arithmeticFile = folder.write("arithmetic.jpg", arithmetic(pattern));
    EXPECT_EQ(decodeJpegToCardPicture(qpath(arithmeticFile)),
              decodeJpegToCardPicture(qpath(huffmanFile)));

    QImage white(640, 480, QImage::Format_RGB32);
    white.fill(Qt::white);
    const auto whiteFile = folder.write("white.jpg", arithmetic(white));
    const QImage shown = decodeJpegToCardPicture(qpath(whiteFile));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(319, 239), qRgb(255, 255, 255));
}

} // namespace
