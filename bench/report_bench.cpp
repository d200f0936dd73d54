// Printing:
// - the summary report of a 100,000-line list (every card of a generated archive, about
//   1,800 pages) printed to a PDF file from the search window's "Stampa", beside the
//   plain way over the same lines in the same run: QPdfWriter with one
//   QPainter::drawText per line (counters plain_ms and ratio = report / plain);
// - the peak resident memory while the summary prints, above the program with the list
//   shown (peak_above_MB);
// - the record sheet with a 50-megapixel JPEG cover: the window shown (the cover
//   decoded at print size), then the preview shown, or the PDF written (pdf_MB).
#include "BenchSupport.h"
#include "editor/FotoSlot.h"
#include "output/AnteprimaCartolina.h"
#include "output/StampaCartolina.h"
#include "platform/Report.h"
#include "search/ListPage.h"
#include "search/TrovaCartoline.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace bench;

namespace {

constexpr int kCards = 100000;

using Folder = ArchiveFolder<PreviewDialogs>;

Folder& folder()
{
    static Folder f(kCards);
    return f;
}

// The search window listing every card.
std::unique_ptr<TfrmTrovaCartoline> listAll(Folder& f)
{
    auto w = std::make_unique<TfrmTrovaCartoline>(*f.editor);
    w->lblMemory->setText(QStringLiteral("cartoline"));
    w->show();
    w->btnCercaClick();
    return w;
}

// The plain way: one drawText per line on a QPdfWriter, the same page layout.
void plainPdf(const ListLines& lines, const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    font.setPointSizeF(8);
    p.setFont(font);
    const double dots = writer.resolution() / 25.4;
    const double step = 12.822 * 25.4 / 96;
    const double ascent = p.fontMetrics().ascent();
    double top = 18;
    for (int i = 0; i < lines.count(); ++i) {
        if (top + step > 200 + 1e-6) {
            writer.newPage();
            top = 10;
        }
        p.drawText(QPointF(13 * dots, top * dots + ascent), lines.text(i));
        top += step;
    }
}

// Registered first, so that no earlier run has left freed memory to the allocator.
void BM_SummaryMemory(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state) {
        auto w = listAll(f);
        w->grab();
        f.dialogs.pdfFile = f.file(QStringLiteral("memoria.pdf"));
        const double before = residentMB();
        if (!resetPeak())
            state.SkipWithError("cannot reset the peak of resident memory");
        w->btnStampaClick();
        const double peak = peakResidentMB();
        state.counters["lines"] = w->panContainer->lines().count();
        state.counters["rss_list_shown_MB"] = before;
        state.counters["peak_MB"] = peak;
        state.counters["peak_above_MB"] = peak - before;
        w->close();
    }
}
BENCHMARK(BM_SummaryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// From the press of "Stampa" (the print dialog answered at once) to the PDF written.
void BM_SummaryToPdfVsPlain(benchmark::State& state)
{
    Folder& f = folder();
    auto w = listAll(f);
    const ListLines& lines = w->panContainer->lines();
    f.dialogs.pdfFile = f.file(QStringLiteral("riepilogo.pdf"));
    const QString plain = f.file(QStringLiteral("semplice.pdf"));
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        w->btnStampaClick();
        const double s = seconds(start);
        state.SetIterationTime(s);
        ours += s;
        start = std::chrono::steady_clock::now();
        plainPdf(lines, plain);
        theirs += seconds(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["lines"] = lines.count();
    state.counters["report_ms"] = ours / n * 1000;
    state.counters["plain_ms"] = theirs / n * 1000;
    state.counters["ratio"] = ours / theirs;
    state.counters["pdf_MB"] = static_cast<double>(QFileInfo(f.dialogs.pdfFile).size()) / (1024.0 * 1024.0);
    state.counters["plain_pdf_MB"] = static_cast<double>(QFileInfo(plain).size()) / (1024.0 * 1024.0);
    w->close();
}
BENCHMARK(BM_SummaryToPdfVsPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A 50-megapixel camera photo: light, shapes and sensor noise, as JPEG.
QByteArray cameraPhoto()
{
    static QByteArray jpeg;
    if (!jpeg.isEmpty())
        return jpeg;
    QImage img(8160, 6144, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, img.width(), img.height());
    sky.setColorAt(0, QColor(0x1D, 0x2B, 0x53));
    sky.setColorAt(1, QColor(0xFF, 0x77, 0x3A));
    p.fillRect(img.rect(), sky);
    p.setBrush(QColor(0x11, 0x11, 0x11));
    p.drawEllipse(QPoint(5200, 3072), 2400, 2400);
    p.end();
    addGrain(img, 12, 50);
    jpeg = encodeJpeg(img, 90);
    return jpeg;
}

void loadCover(Folder& f, benchmark::State& state)
{
    const QByteArray jpeg = cameraPhoto();
    if (!f.editor->imgFoto->setEncoded(jpeg))
        state.SkipWithError("the photo did not decode");
    state.counters["photo_MP"] = f.editor->imgFoto->fotoSize().width() * f.editor->imgFoto->fotoSize().height() / 1e6;
    state.counters["jpeg_MB"] = static_cast<double>(jpeg.size()) / (1024.0 * 1024.0);
}

// The preview window: from its opening (the cover decoded) to the sheet painted in the
// preview; the record sheet's window open and the preview separately.
void BM_SheetPreview(benchmark::State& state)
{
    Folder& f = folder();
    loadCover(f, state);
    double opened = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TfrmAnteprimaCartolina w(*f.editor);
        w.show();
        const double open = seconds(start);
        w.btnStampaClick();
        state.SetIterationTime(seconds(start));
        opened += open;
    }
    state.counters["window_open_ms"] = opened / static_cast<double>(state.iterations()) * 1000;
}
BENCHMARK(BM_SheetPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The print window: from its opening to the PDF written; the PDF's size.
void BM_SheetToPdf(benchmark::State& state)
{
    Folder& f = folder();
    loadCover(f, state);
    f.dialogs.pdfFile = f.file(QStringLiteral("scheda.pdf"));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TfrmStampaCartolina w(*f.editor);
        w.show();
        w.btnStampaClick();
        state.SetIterationTime(seconds(start));
    }
    state.counters["pdf_MB"] = static_cast<double>(QFileInfo(f.dialogs.pdfFile).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SheetToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runWithApplication(argc, argv);
}
