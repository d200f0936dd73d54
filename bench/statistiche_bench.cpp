// Collection statistics and insurance inventory:
// - the statistics window on an archive of 100,000 cards: from its opening to the window
//   shown with its tiles, tables and charts (target under 0.5 s), and the scan alone
//   (scan_ms);
// - the inventory of 10,000 cards with a cover thumbnail each, from "Salva PDF" to the
//   PDF written (target under 20 s and 300 MB): covers of 1,000 x 1,000 pixels as a
//   scanner or a phone crop gives them; the peak resident memory above the program
//   before the press (peak_above_MB) and in all (peak_MB);
// - the same with 12-megapixel camera photos as covers, on 1,000 cards (per_card_ms
//   tells what 10,000 would take);
// - the inventory of 100,000 cards without thumbnails, as a very large archive proposes
//   it; the rows' own memory (rows_MB) and the reading and sorting alone (load_ms).
#include "BenchSupport.h"
#include "output/InventarioDati.h"
#include "output/Proprietario.h"
#include "output/StampaInventario.h"
#include "output/Statistiche.h"
#include "output/StatisticheCalcolo.h"
#include "storage/FotoStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace bench;

namespace {

// The owner's name already given, as after the first inventory.
struct Folder : ArchiveFolder<InventoryDialogs> {
    explicit Folder(int cards) : ArchiveFolder(cards)
    {
        if (!proprietario::scrivi(platform.programFolder, QStringLiteral("Mario Rossi")))
            qFatal("cannot write the settings");
    }
};

// A photographed sleeve with sensor noise, as JPEG: the decoder does real work.
QByteArray coverJpeg(QSize size, int seed)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 160, 120));
    g.setColorAt(1, QColor::fromHsv(seed * 91 % 360, 200, 230));
    p.fillRect(img.rect(), g);
    p.setBrush(QColor(0x11, 0x11, 0x11));
    p.drawEllipse(QPointF(size.width() * 0.6, size.height() * 0.55), size.width() * 0.3, size.width() * 0.3);
    p.end();
    addGrain(img, 8, static_cast<std::uint32_t>(seed));
    return encodeJpeg(img, 88);
}

// A cover for every card of the archive: a few distinct photos, each card's file a
// symbolic link to one of them, so that the disk holds little while every thumbnail is decoded.
void writeCovers(Folder& f, int cards, QSize size, benchmark::State& state)
{
    if (!fotostore::ensureFolder(f.platform.programFolder))
        qFatal("cannot make the photo folder");
    constexpr int kDistinct = 16;
    std::vector<QString> originals;
    double bytes = 0;
    for (int i = 0; i < kDistinct; ++i) {
        const QString original = f.file(QStringLiteral("originale_%1.jpg").arg(i));
        QFile out(original);
        const QByteArray jpeg = coverJpeg(size, i);
        bytes += static_cast<double>(jpeg.size());
        if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size())
            qFatal("cannot write a cover");
        originals.push_back(original);
    }
    for (int p = 1; p <= cards; ++p) {
        const QString link = fotostore::path(f.platform.programFolder, QStringLiteral("Vinili"), QString::number(p),
                                             fotostore::Lato::Copertina);
        if (!QFile::link(originals[static_cast<std::size_t>(p % kDistinct)], link))
            qFatal("cannot link a cover");
    }
    state.counters["cover_KB"] = bytes / kDistinct / 1024.0;
    state.counters["cover_MP"] = size.width() * size.height() / 1e6;
}

void BM_Statistics100k(benchmark::State& state)
{
    static Folder f(100000);
    double scan = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        TfrmStatistiche w(*f.editor);
        w.show();
        QApplication::processEvents();
        state.SetIterationTime(seconds(start));
        if (w.statistiche().schede != 100000)
            state.SkipWithError("not every card was counted");
        w.close();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(statistiche::calcola(f.path));
        scan += seconds(start);
    }
    state.counters["cards"] = 100000;
    state.counters["scan_ms"] = scan / static_cast<double>(state.iterations()) * 1000;
}
BENCHMARK(BM_Statistics100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// From the press of "Salva PDF" to the file written, with the peak of resident memory.
void inventoryToPdf(benchmark::State& state, Folder& f, int cards, bool thumbnails)
{
    TfrmStampaInventario w(f.platform, {f.path, QStringLiteral("Vinili")}, cards, f.editor.get());
    w.show();
    w.chkMiniature->setChecked(thumbnails);
    f.dialogs.pdfFile = f.file(QStringLiteral("inventario.pdf"));
    double total = 0;
    for (auto _ : state) {
        QFile::remove(f.dialogs.pdfFile);
        const double before = residentMB();
        if (!resetPeak())
            state.SkipWithError("cannot reset the peak of resident memory");
        const auto start = std::chrono::steady_clock::now();
        w.btnPdf->click();
        const double s = seconds(start);
        state.SetIterationTime(s);
        total += s;
        const double peak = peakResidentMB();
        state.counters["rss_before_MB"] = before;
        state.counters["peak_MB"] = peak;
        state.counters["peak_above_MB"] = peak - before;
    }
    if (!QFileInfo::exists(f.dialogs.pdfFile))
        state.SkipWithError("no PDF written");
    state.counters["cards"] = cards;
    state.counters["per_card_ms"] = total / static_cast<double>(state.iterations()) / cards * 1000;
    state.counters["pdf_MB"] = static_cast<double>(QFileInfo(f.dialogs.pdfFile).size()) / (1024.0 * 1024.0);
}

void BM_Inventory10kThumbnailsToPdf(benchmark::State& state)
{
    constexpr int kCards = 10000;
    Folder f(kCards);
    writeCovers(f, kCards, QSize(1000, 1000), state);
    inventoryToPdf(state, f, kCards, true);
}
BENCHMARK(BM_Inventory10kThumbnailsToPdf)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

// From the press of "Anteprima" to the first page on screen, with the peak memory.
void BM_Inventory10kThumbnailsPreview(benchmark::State& state)
{
    constexpr int kCards = 10000;
    Folder f(kCards);
    writeCovers(f, kCards, QSize(1000, 1000), state);
    TfrmStampaInventario w(f.platform, {f.path, QStringLiteral("Vinili")}, kCards, f.editor.get());
    w.show();
    for (auto _ : state) {
        const double before = residentMB();
        resetPeak();
        const auto start = std::chrono::steady_clock::now();
        w.btnAnteprima->click();
        state.SetIterationTime(seconds(start));
        const double peak = peakResidentMB();
        state.counters["peak_MB"] = peak;
        state.counters["peak_above_MB"] = peak - before;
        state.counters["pages"] = f.dialogs.previewPages;
    }
}
BENCHMARK(BM_Inventory10kThumbnailsPreview)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_Inventory1kCameraPhotosToPdf(benchmark::State& state)
{
    constexpr int kCards = 1000;
    Folder f(kCards);
    writeCovers(f, kCards, QSize(4000, 3000), state);
    inventoryToPdf(state, f, kCards, true);
}
BENCHMARK(BM_Inventory1kCameraPhotosToPdf)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

void BM_Inventory100kWithoutThumbnailsToPdf(benchmark::State& state)
{
    constexpr int kCards = 100000;
    Folder f(kCards);
    const auto start = std::chrono::steady_clock::now();
    InventarioDati dati;
    dati.carica(f.path);
    state.counters["load_ms"] = seconds(start) * 1000;
    state.counters["rows_MB"] = static_cast<double>(dati.memoriaUsata()) / (1024.0 * 1024.0);
    inventoryToPdf(state, f, kCards, false);
}
BENCHMARK(BM_Inventory100kWithoutThumbnailsToPdf)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runWithApplication(argc, argv);
}
