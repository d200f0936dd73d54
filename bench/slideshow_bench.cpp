// The slideshow on a 100,000-card archive whose covers are 50-megapixel camera JPEGs,
// on a 1920 x 1080 screen (offscreen):
// - the work of one step on the user-interface thread, from the timer's tick until the
//   new cover is painted, with the cover prepared during the interval as in real use;
// - the decoding of one cover on the worker thread at the size it is shown, beside
//   decoding the whole picture (what a step would cost without scaled decoding).
#include "BenchSupport.h"
#include "output/SlideshowPasso.h"
#include "output/Slideshow_Euro_01.h"
#include "platform/ImageButton.h"
#include "storage/FotoStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <unistd.h>

using namespace bench;

namespace {

constexpr int kCards = 100000;
constexpr int kCovers = 60;     // the positions a run of the benchmark can reach
const QSize kPhoto(8660, 5774); // 50 megapixels

// A photographed sleeve with detail and grain, so that it encodes like a camera picture.
QByteArray cameraJpeg(int hue)
{
    QImage img(kPhoto, QImage::Format_RGB32);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(kPhoto.width() / 2.0, kPhoto.height() / 2.0);
        QRadialGradient g(centre, kPhoto.width() * 0.65);
        g.setColorAt(0, QColor::fromHsv(hue, 120, 230));
        g.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 60));
        p.fillRect(img.rect(), g);
        for (int r = 200; r < 2800; r += 12) {
            p.setPen(QPen(QColor::fromHsv((hue + r / 20) % 360, 180, 40 + (r % 180)), 4));
            p.drawEllipse(centre, r, r);
        }
    }
    addGrain(img, 12, static_cast<std::uint32_t>(hue));
    return encodeJpeg(img, 90);
}

struct Folder : ArchiveFolder<> {
    Folder() : ArchiveFolder(kCards)
    {
        fotostore::ensureFolder(platform.programFolder);
        // Two photos, linked under the covers of the first positions in turn.
        QString masters[2];
        for (int i = 0; i < 2; ++i) {
            masters[i] = file(QStringLiteral("foto%1.jpg").arg(i));
            const QByteArray jpeg = cameraJpeg(i ? 210 : 20);
            photoBytes = jpeg.size();
            QFile f(masters[i]);
            if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size())
                qFatal("cannot write the photo");
        }
        for (int p = 1; p <= kCovers; ++p) {
            const QByteArray link = QFile::encodeName(fotostore::path(platform.programFolder, QStringLiteral("Vinili"),
                                                                      QString::number(p), fotostore::Lato::Copertina));
            if (::link(QFile::encodeName(masters[p % 2]).constData(), link.constData()) != 0)
                qFatal("cannot link the photos");
        }
    }

    qint64 photoBytes = 0;
};

Folder& folder()
{
    static Folder f;
    return f;
}

// Lets the worker finish, as the six seconds between two ticks do.
void waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

void BM_StepOnTheUiThread(benchmark::State& state)
{
    Folder& f = folder();
    TfrmSlideshow_Euro_01 w(*f.editor);
    w.show();
    w.Timer->stop(); // the benchmark presses the steps itself
    double worst = 0;
    for (auto _ : state) {
        waitFor([&] { return w.prossimaPronta() && !w.inAttesa(); });
        const auto start = std::chrono::steady_clock::now();
        w.TimerTimer();
        w.imgFoto->repaint();
        const double s = seconds(start);
        state.SetIterationTime(s);
        worst = std::max(worst, s);
        if (w.fotoMostrata() == 0 || w.inAttesa())
            state.SkipWithError("the cover was not shown by the step");
    }
    state.counters["worst_ms"] = worst * 1000;
    state.counters["area_w"] = w.imgFoto->width();
    state.counters["area_h"] = w.imgFoto->height();
    state.counters["photo_MB"] = static_cast<double>(f.photoBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StepOnTheUiThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Off the user-interface thread: one cover decoded to fit the screen area.
void BM_DecodeCoverAtScreenSize(benchmark::State& state)
{
    Folder& f = folder();
    const QString path = fotostore::path(f.platform.programFolder, QStringLiteral("Vinili"), QStringLiteral("1"),
                                         fotostore::Lato::Copertina);
    for (auto _ : state) {
        const QImage cover = slideshow::decodeCover(path, QSize(1860, 990));
        if (cover.isNull())
            state.SkipWithError("the cover did not decode");
    }
}
BENCHMARK(BM_DecodeCoverAtScreenSize)->Unit(benchmark::kMillisecond)->Iterations(5);

// For comparison: the whole 50-megapixel picture, as a decoder that does not scale
// would have to produce before anything could be shown.
void BM_DecodeWholePhoto(benchmark::State& state)
{
    Folder& f = folder();
    const QString path = fotostore::path(f.platform.programFolder, QStringLiteral("Vinili"), QStringLiteral("1"),
                                         fotostore::Lato::Copertina);
    for (auto _ : state) {
        QImageReader reader(path);
        const QImage whole = reader.read();
        if (whole.isNull())
            state.SkipWithError("the photo did not decode");
    }
}
BENCHMARK(BM_DecodeWholePhoto)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // A full-HD screen unless told otherwise.
    QTemporaryDir config;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString file = config.filePath(QStringLiteral("screen.json"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(R"({"screens":[{"name":"FullHD","x":0,"y":0,"width":1920,"height":1080,)"
                    R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toUtf8());
    }
    allowLargePhotos();
    return runWithApplication(argc, argv);
}
