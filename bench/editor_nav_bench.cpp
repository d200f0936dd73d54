// A navigation click in the record editor on a 100,000-card archive whose cards each
// have two 12-megapixel JPEG photos: from the click to both photos painted in their
// slots, for a jump to a random card and for one card at a time. The photo files of
// every card are hard links to two photos generated once (same bytes for every card,
// warm cache). A second benchmark times the archive part
// alone on archives of 1,000, 10,000 and 100,000 cards: one seek and one read, flat.
#include "BenchSupport.h"
#include "editor/FotoSlot.h"
#include "editor/Navigazione.h"
#include "storage/FotoStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace bench;

namespace {

constexpr int kCards = 100000;

struct Catalogue {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/gp-editor-bench-XXXXXX")};
    QString folder;
    qint64 photoBytes = 0;

    Catalogue()
    {
        folder = dir.path() + u'/';
        for (int n : {1000, 10000, kCards})
            if (!generator::writeArchive(folder + QStringLiteral("Archivio%1.vin").arg(n), n))
                qFatal("cannot write the archive");
        fotostore::ensureFolder(folder);
        const QString masters[2] = {folder + QStringLiteral("copertina.jpg"), folder + QStringLiteral("disco.jpg")};
        for (int i = 0; i < 2; ++i) {
            const QByteArray jpeg = cameraJpeg(i ? 210 : 20);
            photoBytes += jpeg.size();
            QFile f(masters[i]);
            if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size())
                qFatal("cannot write the photo");
        }
        // A file system caps the links of one file (ext4: 65,000), so every 50,000 cards
        // link to a fresh copy of the two photos.
        const QString name = QStringLiteral("Archivio%1").arg(kCards);
        QByteArray sources[2];
        for (int p = 1; p <= kCards; ++p) {
            const QString pos = QString::number(p);
            for (int i = 0; i < 2; ++i) {
                if ((p - 1) % 50000 == 0) {
                    const QString copy = masters[i] + QStringLiteral(".%1").arg(p);
                    if (!QFile::copy(masters[i], copy))
                        qFatal("cannot copy the photo");
                    sources[i] = QFile::encodeName(copy);
                }
                const auto lato = i ? fotostore::Lato::Disco : fotostore::Lato::Copertina;
                const QByteArray link = QFile::encodeName(fotostore::path(folder, name, pos, lato));
                if (::link(sources[i].constData(), link.constData()) != 0)
                    qFatal("cannot link the photos");
            }
        }
    }
};

Catalogue& catalogue()
{
    static Catalogue c;
    return c;
}

// The editor open on the 100,000-card archive, shown offscreen, prompt-free.
struct Editor : QuietPlatform<> {
    TfrmCartoline form;

    explicit Editor(Catalogue& c) : QuietPlatform(c.folder), form(platform)
    {
        form.lblFile->setText(c.folder + QStringLiteral("Archivio%1.vin").arg(kCards));
        form.lblNome->setText(QStringLiteral("Archivio%1").arg(kCards));
        form.resize(1100, 760);
        form.show();
        QApplication::processEvents();
    }
    // One click on "next", until both slots have been painted.
    void next()
    {
        form.cmdAvantiClick();
        form.imgFoto->repaint();
        form.imgFoto02->repaint();
    }
    bool photosShown() const { return !form.imgFoto->isBlank() && !form.imgFoto02->isBlank(); }
};

// One click on "next" from a random card, clicked again and again with no pause.
void BM_NavClickToPhotosShown(benchmark::State& state)
{
    Catalogue& c = catalogue();
    Editor e(c);
    std::mt19937 rng(7);
    for (auto _ : state) {
        state.PauseTiming();
        e.form.lblPosizione->setText(QString::number(1 + rng() % (kCards - 1)));
        state.ResumeTiming();
        e.next();
    }
    if (!e.photosShown())
        state.SkipWithError("photos not shown");
    state.counters["photo_MB"] = double(c.photoBytes) / 2 / (1 << 20);
    state.counters["photo_px"] = double(e.form.imgFoto->fotoSize().width()) * e.form.imgFoto->fotoSize().height();
}
BENCHMARK(BM_NavClickToPhotosShown)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// A collector at work: 100 clicks with the given pause in milliseconds between them
// (the time a user looks at a card), each on "next" one card at a time (second
// argument 0) or from a random card (1: a jump, as opening a card from the search
// list). Reports the median and the worst click, from the click to both photos painted.
void BM_NavClicksWithPause(benchmark::State& state)
{
    Catalogue& c = catalogue();
    Editor e(c);
    std::mt19937 rng(5);
    e.form.lblPosizione->setText(QString::number(1 + rng() % (kCards / 2)));
    e.next();
    const auto pause = std::chrono::milliseconds(state.range(0));
    const bool jumps = state.range(1) != 0;
    std::vector<double> ms;
    for (auto _ : state) {
        std::this_thread::sleep_for(pause);
        QApplication::processEvents();
        if (jumps)
            e.form.lblPosizione->setText(QString::number(1 + rng() % (kCards - 1)));
        const auto t0 = std::chrono::steady_clock::now();
        e.next();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        state.SetIterationTime(took.count());
        ms.push_back(took.count() * 1000);
    }
    if (!e.photosShown())
        state.SkipWithError("photos not shown");
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}
BENCHMARK(BM_NavClicksWithPause)
    ->Args({300, 0})
    ->Args({0, 0})
    ->Args({300, 1})
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// For comparison: what the same click costs when both photos are decoded whole, as a
// straightforward slot would do (the zoom and the record sheet pay this on demand).
void BM_WholeDecodeOfBothPhotos(benchmark::State& state)
{
    Catalogue& c = catalogue();
    for (auto _ : state) {
        auto coppia = fotostore::load(c.folder, QStringLiteral("Archivio%1").arg(kCards), QStringLiteral("5"));
        benchmark::DoNotOptimize(coppia);
    }
}
BENCHMARK(BM_WholeDecodeOfBothPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// This process's read system calls and bytes read so far (Linux /proc/self/io).
std::pair<double, double> readsSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    double calls = 0, bytes = 0;
    if (io.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : io.readAll().split('\n')) {
            if (line.startsWith("syscr:"))
                calls = line.mid(6).trimmed().toDouble();
            else if (line.startsWith("rchar:"))
                bytes = line.mid(6).trimmed().toDouble();
        }
    }
    return {calls, bytes};
}

// The archive part of a click (open, count, seek, read, close) on archives of growing
// size, with the read calls and bytes it costs: one read of one card whatever the size.
void BM_NavArchivePart(benchmark::State& state)
{
    Catalogue& c = catalogue();
    const int n = static_cast<int>(state.range(0));
    const QString path = c.folder + QStringLiteral("Archivio%1.vin").arg(n);
    std::mt19937 rng(11);
    const auto before = readsSoFar();
    for (auto _ : state) {
        const QString pos = QString::number(1 + rng() % (n - 1));
        auto esito = navigazione::naviga(path, pos, navigazione::Verso::Avanti);
        benchmark::DoNotOptimize(esito);
    }
    const auto after = readsSoFar();
    const double clicks = static_cast<double>(state.iterations());
    state.counters["reads_per_click"] = (after.first - before.first) / clicks;
    state.counters["bytes_per_click"] = (after.second - before.second) / clicks;
}
BENCHMARK(BM_NavArchivePart)->Arg(1000)->Arg(10000)->Arg(kCards)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace

int main(int argc, char** argv)
{
    return runWithApplication(argc, argv);
}
