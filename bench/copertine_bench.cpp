// The cover wall on a 100,000-card archive whose covers are 12-megapixel camera photos
// of about 4.6 MB. 100,000 distinct such photos would take 460 GB: kFoto distinct photos
// are generated (in parallel, once per run) and every card's cover file is a hard link
// to one of them. Thumbnails are keyed by the file's path, so each card's name is a
// thumbnail of its own, made, stored and read as for a distinct photo; the decoder reads
// the photo's bytes from the page cache, as it would for a collection used every day.
// Everything lives in temporary folders removed at the end (photos about 1.2 GB, the
// thumbnails made about 0.15 MB each).
//
// - throughput: thumbnails made for an empty cache by the wall's background work, against
//   a plain loop of QImageReader with setScaledSize on both cores over the same files,
//   in alternating rounds of kRonda files (ratio: ours / plain, target at least 0.8);
// - first screen: from the click (the window created) to every cover in sight painted,
//   from a warm cache, at 1920 x 1080 (target under 200 ms);
// - scrolling while thumbnails are made for an empty cache: the user-interface thread's
//   work per 16 ms frame, wall clock and its own processor time (median under 8 ms,
//   worst under 16 ms);
// - memory: the resident peak with the whole wall scrolled from the first cover to the
//   last, stopping on the way until the covers in sight are in (target under 250 MB);
// - the insurance inventory of 10,000 cards with these covers to PDF, without thumbnails
//   in the cache (they are made and stored) and then from the warm cache (target under
//   20 s); the two PDFs compared without their dates.
#include "BenchSupport.h"
#include "output/Proprietario.h"
#include "output/StampaInventario.h"
#include "platform/ThumbnailCache.h"
#include "search/Copertine.h"
#include "search/CopertineMiniature.h"
#include "search/CopertineVista.h"
#include "storage/FotoStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <numeric>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace bench;

namespace {

constexpr int kCards = 100000;
constexpr int kFoto = 256;
constexpr int kRonda = 400;
const QString kArchivio = QStringLiteral("Vinili");

struct Collezione : ArchiveFolder<InventoryDialogs> {
    QTemporaryDir foto{QDir::tempPath() + QStringLiteral("/gp-copertine-foto-XXXXXX")};
    double fotoMB = 0;

    Collezione() : ArchiveFolder(kCards)
    {
        if (!proprietario::scrivi(platform.programFolder, QStringLiteral("Mario Rossi")) ||
            !fotostore::ensureFolder(platform.programFolder))
            qFatal("cannot prepare the program folder");
        std::vector<int> hues(kFoto);
        std::iota(hues.begin(), hues.end(), 0);
        const std::vector<QByteArray> jpegs =
            QtConcurrent::blockingMapped(hues, [](int i) { return cameraJpeg(i * 7 % 360); });
        std::vector<QByteArray> sorgenti;
        for (int i = 0; i < kFoto; ++i) {
            const QString path = foto.path() + QStringLiteral("/foto_%1.jpg").arg(i);
            QFile f(path);
            const QByteArray& jpeg = jpegs[static_cast<std::size_t>(i)];
            if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size())
                qFatal("cannot write a photo");
            fotoMB += double(jpeg.size()) / kFoto / (1 << 20);
            sorgenti.push_back(QFile::encodeName(path));
        }
        for (int p = 1; p <= kCards; ++p) {
            const QByteArray link = QFile::encodeName(copertina(p));
            if (::link(sorgenti[static_cast<std::size_t>(p % kFoto)].constData(), link.constData()) != 0)
                qFatal("cannot link a cover");
        }
        for (const QByteArray& s : sorgenti)
            warmPageCache(QFile::decodeName(s));
    }
    QString copertina(int posizione) const
    {
        return fotostore::path(platform.programFolder, kArchivio, QString::number(posizione),
                               fotostore::Lato::Copertina);
    }
};

Collezione& collezione()
{
    static Collezione c;
    return c;
}

// A desktop cache of its own for one measurement, removed after it.
struct Cache {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/gp-copertine-cache-XXXXXX")};
    Cache() { qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path())); }
};

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The wall on the whole archive at 1920 x 1080, as the editor's button opens it.
std::unique_ptr<TfrmCopertine> apri(Collezione& c)
{
    auto w = std::make_unique<TfrmCopertine>(*c.editor);
    w->setGeometry(0, 0, 1920, 1080);
    w->show();
    return w;
}

// Rows of the wall in sight: from the first cover of the top row to the last cover of
// the bottom row.
std::pair<int, int> inVista(TfrmCopertine& w)
{
    QListView* l = w.lstCopertine;
    const int righe = w.model().rowCount();
    const int colonne = std::max(1, l->viewport()->width() / std::max(1, l->gridSize().width()));
    const QModelIndex primo = l->indexAt(QPoint(1, 1));
    const QModelIndex ultimo = l->indexAt(QPoint(1, l->viewport()->height() - 2));
    const int da = primo.isValid() ? primo.row() : 0;
    const int a = ultimo.isValid() ? ultimo.row() + colonne - 1 : righe - 1;
    return {da, std::min(a, righe - 1)};
}

bool copertineInVista(TfrmCopertine& w)
{
    const auto [da, a] = inVista(w);
    for (int r = da; r <= a; ++r)
        if (w.miniature().stato(w.model().indice(r)) == TMiniatureCopertine::Stato::DaFare)
            return false;
    return true;
}

// Processes events until every cover in sight is in and painted.
double attendiCopertine(TfrmCopertine& w, double limiteS = 60)
{
    const auto t0 = std::chrono::steady_clock::now();
    while (!copertineInVista(w) && seconds(t0) < limiteS) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    QApplication::processEvents();
    w.lstCopertine->viewport()->repaint();
    return seconds(t0);
}

void BM_ThroughputAgainstPlainDecoding(benchmark::State& state)
{
    Collezione& c = collezione();
    const int threads = QThread::idealThreadCount();
    const QSize box(ThumbnailCache::edge(TMiniatureCopertine::taglia(160)),
                    ThumbnailCache::edge(TMiniatureCopertine::taglia(160)));
    double nostri = 0, semplici = 0;
    int file = 0;
    for (auto _ : state) {
        for (int ronda = 0; ronda < 4; ++ronda) {
            const int primo = 20000 + ronda * kRonda;
            std::vector<int> posizioni(kRonda);
            std::iota(posizioni.begin(), posizioni.end(), primo);
            // The plain loop: both cores, each decoding its share at thumbnail size.
            auto t0 = std::chrono::steady_clock::now();
            std::atomic<int> prossimo{0};
            std::vector<std::thread> pool;
            for (int t = 0; t < threads; ++t)
                pool.emplace_back([&] {
                    for (int i = prossimo++; i < kRonda; i = prossimo++) {
                        QImageReader reader(c.copertina(posizioni[static_cast<std::size_t>(i)]));
                        reader.setAutoTransform(true);
                        reader.setScaledSize(reader.size().scaled(box, Qt::KeepAspectRatio));
                        benchmark::DoNotOptimize(reader.read());
                    }
                });
            for (std::thread& t : pool)
                t.join();
            semplici += seconds(t0);
            // The wall's background, on the same files, into an empty cache.
            Cache cache;
            TMiniatureCopertine::Origine origine{c.platform.programFolder, kArchivio, posizioni, {}, {}};
            TMiniatureCopertine miniature(std::move(origine), ThumbnailCache());
            t0 = std::chrono::steady_clock::now();
            miniature.richiedi({}, 160);
            miniature.avviaSfondo();
            while (!miniature.sfondoFinito())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            nostri += seconds(t0);
            if (miniature.pronte() != kRonda)
                state.SkipWithError("not every thumbnail was made");
            file += kRonda;
        }
        state.SetIterationTime(nostri);
    }
    state.counters["files"] = file;
    state.counters["ours_per_s"] = file / nostri;
    state.counters["plain_per_s"] = file / semplici;
    state.counters["ratio"] = semplici / nostri;
    state.counters["photo_MB"] = c.fotoMB;
    state.counters["threads"] = threads;
}
BENCHMARK(BM_ThroughputAgainstPlainDecoding)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_FirstScreenFromAWarmCache(benchmark::State& state)
{
    Collezione& c = collezione();
    Cache cache;
    // The first screens' thumbnails in the cache, as after an earlier visit.
    {
        const ThumbnailCache thumbnails;
        std::vector<int> posizioni(400);
        std::iota(posizioni.begin(), posizioni.end(), 1);
        QtConcurrent::blockingMap(
            posizioni, [&](int p) { thumbnails.thumbnail(c.copertina(p), TMiniatureCopertine::taglia(160)); });
    }
    warmPageCache(c.path);
    double lettura = 0;
    int covers = 0;
    double cpuUi = 0;
    for (auto _ : state) {
        // Nothing of the window before still at work.
        QThreadPool::globalInstance()->waitForDone();
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = threadCpuMs();
        auto w = apri(c);
        lettura = seconds(t0);
        attendiCopertine(*w);
        state.SetIterationTime(seconds(t0));
        cpuUi += threadCpuMs() - cpu0;
        const auto [da, a] = inVista(*w);
        covers = a - da + 1;
        if (w->dati().count() != kCards)
            state.SkipWithError("not every card was read");
    }
    state.counters["covers_in_sight"] = covers;
    state.counters["ui_cpu_ms"] = cpuUi / double(state.iterations());
    state.counters["window_ms"] = lettura * 1000;
}
BENCHMARK(BM_FirstScreenFromAWarmCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollingWhileThumbnailsAreMade(benchmark::State& state)
{
    Collezione& c = collezione();
    Cache cache;
    auto w = apri(c);
    attendiCopertine(*w);
    QScrollBar* barra = w->lstCopertine->verticalScrollBar();
    // Half-way down, where nothing is in the cache yet.
    barra->setValue(barra->maximum() / 2);
    QApplication::processEvents();
    std::vector<double> muro, cpu;
    const int passo = w->lstCopertine->gridSize().height() / 6;
    for (auto _ : state) {
        for (int frame = 0; frame < 600; ++frame) {
            const auto inizio = std::chrono::steady_clock::now();
            const double cpu0 = threadCpuMs();
            barra->setValue(barra->value() + passo);
            // The frame: covers arrived, the scrolled list painted where it changed.
            QApplication::processEvents();
            muro.push_back(seconds(inizio) * 1000);
            cpu.push_back(threadCpuMs() - cpu0);
            std::this_thread::sleep_until(inizio + std::chrono::milliseconds(16));
        }
    }
    auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["frames"] = double(muro.size());
    state.counters["median_ms"] = mediana(muro);
    state.counters["worst_ms"] = *std::max_element(muro.begin(), muro.end());
    state.counters["p99_ms"] = [&] {
        std::vector<double> v = muro;
        std::sort(v.begin(), v.end());
        return v[v.size() * 99 / 100];
    }();
    state.counters["cpu_median_ms"] = mediana(cpu);
    state.counters["cpu_worst_ms"] = *std::max_element(cpu.begin(), cpu.end());
    state.counters["thumbnails_made"] = w->miniature().pronte();
}
BENCHMARK(BM_ScrollingWhileThumbnailsAreMade)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_MemoryScrolledEndToEnd(benchmark::State& state)
{
    Collezione& c = collezione();
    Cache cache;
    for (auto _ : state) {
        resetPeak();
        const double prima = residentMB();
        auto w = apri(c);
        attendiCopertine(*w);
        QScrollBar* barra = w->lstCopertine->verticalScrollBar();
        const int schermo = w->lstCopertine->viewport()->height();
        int fermate = 0;
        for (int y = 0; y < barra->maximum(); y += schermo) {
            barra->setValue(y);
            QApplication::processEvents();
            w->lstCopertine->viewport()->repaint();
            // Every thirtieth screen the user stops and looks: its covers come in.
            if ((y / schermo) % 30 == 0) {
                attendiCopertine(*w);
                ++fermate;
            }
        }
        barra->setValue(barra->maximum());
        attendiCopertine(*w);
        state.counters["stops"] = fermate + 1;
        state.counters["rss_before_MB"] = prima;
        state.counters["rss_end_MB"] = residentMB();
        state.counters["peak_MB"] = peakResidentMB();
        state.counters["covers_held"] = w->miniature().tenute();
        state.counters["covers_held_MB"] = double(w->miniature().memoria()) / (1 << 20);
        state.counters["cards_MB"] = double(w->dati().memoriaUsata()) / (1 << 20);
    }
}
BENCHMARK(BM_MemoryScrolledEndToEnd)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The pictures of a PDF, in order: the streams of its image objects.
QList<QByteArray> immaginiPdf(const QByteArray& pdf)
{
    QList<QByteArray> out;
    for (qsizetype at = pdf.indexOf("/Subtype /Image"); at >= 0; at = pdf.indexOf("/Subtype /Image", at + 1)) {
        const qsizetype inizio = pdf.indexOf("stream", at);
        const qsizetype fine = pdf.indexOf("endstream", inizio);
        if (inizio < 0 || fine < 0)
            break;
        out << pdf.mid(inizio, fine - inizio);
    }
    return out;
}

// The words of a PDF as poppler reads them, without the date and time it was made.
QString testoPdf(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(120000);
    static const QRegularExpression data(QStringLiteral("\\d\\d/\\d\\d/\\d{4} alle ore \\d\\d:\\d\\d"));
    return QString::fromUtf8(p.readAllStandardOutput()).remove(data);
}

void BM_Inventory10kCameraCoversColdThenWarm(benchmark::State& state)
{
    constexpr int kInventario = 10000;
    Collezione& c = collezione();
    Cache cache;
    // An archive of the first 10,000 cards, whose covers are the same files.
    const QString percorso = c.file(QStringLiteral("Inventario.vin"));
    {
        QFile tutto(c.path);
        QFile parte(percorso);
        if (!tutto.open(QIODevice::ReadOnly) || !parte.open(QIODevice::WriteOnly) ||
            parte.write(tutto.read(qint64(kInventario) * qint64(kSchedaSize))) !=
                qint64(kInventario) * qint64(kSchedaSize))
            qFatal("cannot write the inventory's archive");
    }
    TfrmStampaInventario w(c.platform, {percorso, kArchivio}, kInventario, c.editor.get());
    w.show();
    w.chkMiniature->setChecked(true);
    QByteArray pdf[2];
    double tempi[2] = {0, 0};
    for (auto _ : state) {
        for (int giro = 0; giro < 2; ++giro) {
            c.dialogs.pdfFile = c.file(QStringLiteral("inventario_%1.pdf").arg(giro));
            QFile::remove(c.dialogs.pdfFile);
            resetPeak();
            const auto t0 = std::chrono::steady_clock::now();
            w.btnPdf->click();
            tempi[giro] = seconds(t0);
            QFile f(c.dialogs.pdfFile);
            if (!f.open(QIODevice::ReadOnly))
                state.SkipWithError("no PDF written");
            pdf[giro] = f.readAll();
            state.counters[giro == 0 ? "cold_peak_MB" : "warm_peak_MB"] = peakResidentMB();
        }
        state.SetIterationTime(tempi[1]);
    }
    state.counters["cold_s"] = tempi[0];
    state.counters["warm_s"] = tempi[1];
    state.counters["cold_per_card_ms"] = tempi[0] / kInventario * 1000;
    state.counters["pdf_MB"] = double(pdf[1].size()) / (1 << 20);
    // The same document: the same pictures in the same order, the same words but the date.
    const QList<QByteArray> immagini = immaginiPdf(pdf[0]);
    state.counters["pdf_pictures"] = double(immagini.size());
    state.counters["same_pdf"] =
        immagini == immaginiPdf(pdf[1]) && testoPdf(c.file(QStringLiteral("inventario_0.pdf"))) ==
                                               testoPdf(c.file(QStringLiteral("inventario_1.pdf")))
            ? 1
            : 0;
}
BENCHMARK(BM_Inventory10kCameraCoversColdThenWarm)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // A screen of 1920 x 1080 for the maximised wall (the offscreen platform's own is
    // 800 x 600), unless another platform is asked for.
    QTemporaryDir schermo;
    const QString config = schermo.path() + QStringLiteral("/schermo.json");
    QFile json(config);
    if (json.open(QIODevice::WriteOnly))
        json.write(R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1920, "height": 1080,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    json.close();
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    return runWithApplication(argc, argv);
}
