// Choosing a 24-megapixel JPEG as a card picture against decoding the same file with libjpeg
// alone, in the same run. Prints the ratio of the two times (goal: at most 1.3) and the peak
// memory of the choose-picture path above the process's idle size (goal: under 64 MB), measured
// in a fresh process so that nothing this run allocated before can hide it.

#include "fastest_reporter.h"
#include "interleaved.h"

#include "picture/card_picture.h"
#include "picture/jpeg_decoder.h"

#include <QImage>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

namespace {

constexpr int PhotoWidth = 6000;
constexpr int PhotoHeight = 4000;

// Set once in main before any benchmark runs; the benchmarks and the memory child process take
// their paths from here.
std::filesystem::path workFolder;
std::filesystem::path photoPath;
std::filesystem::path memberPath;

// A photo-like picture: smooth colour fields with fine texture and noise, so that the entropy
// decoder has about as much to do as with a camera's picture.
void writePhoto(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror("cannot create the benchmark picture");
        std::exit(1);
    }
    // libjpeg's standard error manager ends the process on a fatal error, so no return codes are
    // checked here.
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = PhotoWidth;
    info.image_height = PhotoHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Defaults must follow in_color_space, since jpeg_set_defaults picks the stored colour space
    // from it; quality 90 then overrides the default tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);

    // The horizontal wave is the same for every row, so it is computed once: a slow sine for
    // colour fields plus a fast one for texture.
    std::vector<double> across(PhotoWidth);
    for (int x = 0; x < PhotoWidth; ++x)
        across[static_cast<std::size_t>(x)] = std::sin(x / 310.0) + 0.3 * std::sin(x / 7.0);
    std::vector<unsigned char> row(static_cast<std::size_t>(PhotoWidth) * 3);
    // A fixed seed writes the same picture every run, so file size and decode work match between
    // runs.
    std::uint32_t noise = 12345;
    for (int y = 0; y < PhotoHeight; ++y) {
        const double down = std::cos(y / 230.0) + 0.3 * std::cos(y / 5.0);
        for (int x = 0; x < PhotoWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const double a = across[static_cast<std::size_t>(x)];
            // The top five bits give 0 to 31, so each channel gets noise from -16 to 15.
            const int n = static_cast<int>(noise >> 27) - 16;
            // Values are truncated and clamped to 0..255; for a = -1.3, down = 1.3 and n = 15,
            // blue is 110 + 65 + 101.4 + 15 = 291.4, stored as 255.
            const auto clamp = [](double v) {
                return static_cast<unsigned char>(std::clamp(static_cast<int>(v), 0, 255));
            };
            unsigned char* p = row.data() + static_cast<std::size_t>(x) * 3;
            p[0] = clamp(128 + 70 * a * down + n);
            p[1] = clamp(120 + 60 * a - 40 * down + n);
            p[2] = clamp(110 - 50 * a + 60 * down * down + n);
        }
        // Rows go to libjpeg one at a time, so only one 18,000-byte row is held, not the whole
        // picture.
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// The baseline: libjpeg alone, every row read into one buffer and dropped.
void bareDecode(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::perror("cannot open the benchmark picture");
        std::exit(1);
    }
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Set after jpeg_read_header, which fills in the defaults, and before decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // Every row overwrites one buffer: the baseline pays for decoding alone, with no image to
    // allocate or keep.
    std::vector<unsigned char> row(static_cast<std::size_t>(info.output_width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    benchmark::DoNotOptimize(row.data());
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
}

void BM_BareLibjpegDecode(benchmark::State& state) {
    for (auto _ : state)
        bareDecode(photoPath);
}

void BM_ChooseCardPicture(benchmark::State& state) {
    const QString source = QString::fromStdString(photoPath.string());
    const QString member = QString::fromStdString(memberPath.string());
    for (auto _ : state) {
        // A result other than Stored marks the run as failed, and FastestReporter then leaves it
        // out of the times and the ratio.
        if (chooseCardPictureFile(source, member) != PictureChoice::Stored)
            state.SkipWithError("the picture was not stored");
    }
}

BENCHMARK(BM_BareLibjpegDecode)->Unit(benchmark::kMillisecond)->Repetitions(3)->MinTime(1.0);
BENCHMARK(BM_ChooseCardPicture)->Unit(benchmark::kMillisecond)->Repetitions(3)->MinTime(1.0);

// Returns the number after the field in /proc/self/status, in kilobytes, or -1 when absent;
// "VmRSS:   51234 kB" gives 51234, as strtol skips the spaces and stops at " kB".
long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::strtol(line.c_str() + length, nullptr, 10);
    return -1;
}

// Run in a fresh process: the resident size before the work is the idle size; the high-water
// mark afterwards is the peak. Prints the growth in kilobytes.
int measureMemory(const std::string& mode, const char* source, const char* member) {
    // Read before any work, so it counts the loaded program but not the picture.
    const long idle = statusKilobytes("VmRSS:");
    if (mode == "choose") {
        chooseCardPictureFile(QString::fromLocal8Bit(source), QString::fromLocal8Bit(member));
    } else {
        QImage full = decodeJpegFile(QString::fromLocal8Bit(source));
        QImage card;
        scaleToCardPicture(full, card);
    }
    // VmHWM is the highest resident size reached, so peak minus idle is the growth the work
    // caused.
    const long peak = statusKilobytes("VmHWM:");
    std::printf("%ld\n", peak - idle);
    return 0;
}

// Returns the child's printed growth in kilobytes, or -1 when the pipe, the exec or the child
// fails.
long peakAboveIdleKilobytes(const std::string& mode) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    // The child's standard output becomes the pipe; both original ends are closed so the parent's
    // read ends when the child exits.
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // Running this program anew gives a fresh process; the five arguments match the check at
        // the top of main.
        execl("/proc/self/exe", "picture_bench", "--measure-memory", mode.c_str(),
              photoPath.c_str(), memberPath.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed; _exit skips the exit handlers and stream flushes copied
        // from the parent.
        _exit(127);
    }
    // The parent closes its write end, else its read could wait forever.
    close(pipeEnds[1]);
    char text[64] = {};
    // One read of at most 63 bytes, leaving the zero already in text as the string's end.
    const ssize_t got = read(pipeEnds[0], text, sizeof text - 1);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::strtol(text, nullptr, 10);
}

} // namespace

int main(int argc, char** argv) {
    // The memory child takes this branch before any picture or temporary folder is made.
    if (argc == 5 && std::strcmp(argv[1], "--measure-memory") == 0)
        return measureMemory(argv[2], argv[3], argv[4]);

    // mkdtemp replaces the trailing Xs in place, so the pattern must be a writable array.
    char folderPattern[] = "/tmp/kartoteka-picture-bench-XXXXXX";
    if (!mkdtemp(folderPattern)) {
        std::perror("cannot create a temporary folder");
        return 1;
    }
    workFolder = folderPattern;
    photoPath = workFolder / "photo.jpg";
    memberPath = workFolder / "Jan1.bmp";
    writePhoto(photoPath);
    std::printf("picture: %d x %d, %.1f MB JPEG of quality 90\n", PhotoWidth, PhotoHeight,
                static_cast<double>(std::filesystem::file_size(photoPath)) / 1e6);

    initializeInterleaved(argc, argv);
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (const auto ratio =
            FastestReporter::ratio(reporter.cpu, "BM_ChooseCardPicture", "BM_BareLibjpegDecode"))
        std::printf(
            "choose-picture / bare libjpeg decode, processor time: %.3f (goal: at most 1.3)\n",
            *ratio);

    const long choosePeak = peakAboveIdleKilobytes("choose");
    const long fullPeak = peakAboveIdleKilobytes("full");
    std::printf("peak memory above idle, choose-picture path: %.1f MB (goal: under 64 MB)\n",
                choosePeak / 1024.0);
    std::printf("peak memory above idle, full decode then scale (for comparison): %.1f MB\n",
                fullPeak / 1024.0);

    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
    // Exits with 1 only when a memory measurement failed; the time and memory goals are printed,
    // not enforced.
    return choosePeak < 0 || fullPeak < 0 ? 1 : 0;
}
