// The card page of the print dialog: rendering a full page, its grey conversion, its preview and
// writing it as a PDF file, each against a baseline in the same run. Rendering is compared with
// drawing the same texts, rules and picture at fixed places (no measuring, no line breaking); the
// grey conversion with Qt's own conversion to 8-bit grey; the preview with Qt's nearest-pixel
// scaling. Prints the The PDF file is compared with rendering the page alone. Prints the ratios,
// and each time as a share of a 60 Hz frame (goal: render and grey together well under one frame).

#include "fastest_reporter.h"
#include "interleaved.h"

#include "printing/card_page.h"
#include "printing/card_page_print.h"
#include "printing/gray_conversion.h"
#include "printing/pdf_file_writer.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A full page: two columns of ten rows, a note that fills several lines, a picture.
CardPageContent fullPage() {
    CardPageContent content;
    content.cardName = QStringLiteral("Jan Novák z Horní Dolní");
    content.columnTitles = {QStringLiteral("Předmět"), QStringLiteral("Hodnota")};
    content.shownColumns = 2;
    for (int row = 0; row < 10; ++row)
        content.shownRows << QStringList{QStringLiteral("Položka %1").arg(row),
                                         QStringLiteral("Hodnota řádku číslo %1").arg(row)};
    content.note = QStringLiteral("Poznámka k této kartě, která se zalomí do více řádků, protože "
                                  "je delší než šířka stránky. ")
                       .repeated(8);
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 320, y * 255 / 240, (x + y) % 256));
    content.picture = picture;
    content.printPicture = true;
    return content;
}

void BM_RenderPage(benchmark::State& state) {
    const CardPage page(fullPage());
    for (auto _ : state) {
        QImage image = page.render();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The same texts, rules and picture at fixed places: what any drawing of the page costs.
void BM_BaselineDrawFixed(benchmark::State& state) {
    const CardPageContent content = fullPage();
    const CardPage page(content);
    const QStringList noteLines = page.noteLines(100);
    const QFont title = CardPage::titleFont();
    const QFont columnTitle = CardPage::columnTitleFont();
    const QFont body = CardPage::bodyFont();
    const QFont footer = CardPage::footerFont();
    for (auto _ : state) {
        QImage image(CardPage::Width, CardPage::Height, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        painter.setFont(title);
        painter.drawText(QPoint(150, 35), content.cardName);
        painter.setFont(columnTitle);
        painter.drawText(QPoint(20, 70), content.columnTitles.at(0));
        painter.drawText(QPoint(272, 70), content.columnTitles.at(1));
        painter.setFont(body);
        for (int row = 0; row < content.shownRows.size(); ++row)
            for (int column = 0; column < 2; ++column)
                painter.drawText(QPoint(20 + 252 * column, 110 + 13 * row),
                                 content.shownRows.at(row).at(column));
        for (int line = 0; line < noteLines.size(); ++line)
            painter.drawText(QPoint(20, 270 + 13 * line), noteLines.at(line));
        for (const int y : {46, 79, 260, 380})
            painter.fillRect(QRect(10, y, CardPage::Width - 20, 1), Qt::black);
        painter.drawImage(QRect(20, 390, 320, 240), content.picture);
        painter.setFont(footer);
        painter.drawText(QPoint(420, 725), QStringLiteral("www.vorkelund.cz"));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The card as "Uložit do PDF…" writes it: the page drawn at 300 dpi with its text as text, the
// picture embedded, the file written and replaced.
void BM_WriteCardPdf(benchmark::State& state) {
    const CardPage page(fullPage());
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("karta.pdf"));
    PdfFileWriter writer;
    for (auto _ : state) {
        writer.write(path, QStringLiteral("Vorkelund Kartotéka - karta"),
                     [&page](PrintJob& job) { printCardPage(job, page); });
    }
}

void BM_ConvertToGray(benchmark::State& state) {
    const QImage page = CardPage(fullPage()).render();
    for (auto _ : state) {
        QImage grey = page;
        convertToGray(grey);
        benchmark::DoNotOptimize(grey.constBits());
    }
}

void BM_BaselineQtGrayscale(benchmark::State& state) {
    const QImage page = CardPage(fullPage()).render();
    for (auto _ : state) {
        QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
        benchmark::DoNotOptimize(grey.constBits());
    }
}

void BM_Preview(benchmark::State& state) {
    const QImage page = CardPage(fullPage()).render();
    for (auto _ : state) {
        QImage preview = cardPagePreview(page);
        benchmark::DoNotOptimize(preview.constBits());
    }
}

void BM_BaselineNearestScale(benchmark::State& state) {
    const QImage page = CardPage(fullPage()).render();
    for (auto _ : state) {
        QImage preview = page.scaled(210, 297, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        benchmark::DoNotOptimize(preview.constBits());
    }
}

BENCHMARK(BM_RenderPage)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_BaselineDrawFixed)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_WriteCardPdf)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_ConvertToGray)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_BaselineQtGrayscale)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_Preview)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_BaselineNearestScale)->Unit(benchmark::kMicrosecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    initializeInterleaved(argc, argv);
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    struct Pair {
        const char* label;
        const char* measured;
        const char* baseline;
    };
    const double frameNanoseconds = 1e9 / 60;
    for (const Pair& pair :
         {Pair{"render / drawing at fixed places", "BM_RenderPage", "BM_BaselineDrawFixed"},
          Pair{"card PDF file / page rendering", "BM_WriteCardPdf", "BM_RenderPage"},
          Pair{"grey conversion / Qt's 8-bit grey", "BM_ConvertToGray", "BM_BaselineQtGrayscale"},
          Pair{"preview / nearest-pixel scaling", "BM_Preview", "BM_BaselineNearestScale"}}) {
        const auto ratio = FastestReporter::ratio(reporter.cpu, pair.measured, pair.baseline);
        const auto time = reporter.cpu.find(pair.measured);
        if (!ratio || time == reporter.cpu.end())
            continue;
        // The reporter keeps times in the benchmarks' unit, microseconds here.
        std::printf("%s, processor time: %.2f; %s takes %.3f ms, %.1f %% of a 60 Hz frame\n",
                    pair.label, *ratio, pair.measured, time->second / 1000,
                    100 * time->second * 1000 / frameNanoseconds);
    }
    return 0;
}
