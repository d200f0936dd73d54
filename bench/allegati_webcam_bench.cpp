// The two heavy paths of the attachment and webcam windows.
// - Attaching a large document: the copy through a temporary file into the attachment
//   folder, against QFile::copy of the same file (a 256 MiB file, warm cache).
// - The replace question: finding the cards of every archive that name an attachment,
//   over an archive of 100,000 cards (warm cache), against reading the file with `cat`.
// - The webcam preview: the user-interface thread's work for one camera frame, from the
//   frame's arrival to the preview painted, at 1280 x 720 and 1920 x 1080.
#include "ArchiveGenerator.h"
#include "BenchSupport.h"
#include "editor/Allegati.h"
#include "editor/WebCam.h"
#include "platform/Camera.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

using namespace bench;

namespace {

constexpr qint64 kDocumento = 256LL << 20;

QString bigDocument(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("Scansione_libretto.pdf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the document");
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0; done < kDocumento; done += block.size()) {
        for (qsizetype i = 0; i < block.size(); i += 64)
            block[i] = static_cast<char>((done >> 20) + i);
        f.write(block);
    }
    return path;
}

void BM_AttachLargeDocument(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = bigDocument(dir);
    const QString folder = allegati::cartella(dir.path() + u'/');
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("Scansione_libretto.pdf");
    const bool viaQFile = state.range(0) == 1;
    for (auto _ : state) {
        QFile::remove(target);
        const bool ok = viaQFile ? QFile::copy(source, target) : allegati::copia(source, target);
        if (!ok)
            state.SkipWithError("copy failed");
    }
    state.SetLabel(viaQFile ? "QFile::copy" : "allegati::copia");
    state.SetBytesProcessed(state.iterations() * kDocumento);
}
BENCHMARK(BM_AttachLargeDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ReplaceQuestionScan(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString archive = folder + QStringLiteral("Vinili.vin");
    if (!generator::writeArchive(archive, 100000))
        qFatal("cannot write the archive");
    warmPageCache(archive);
    std::size_t found = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        found = allegati::riferimenti(folder, QStringLiteral("Ricevuta.pdf")).size();
        const double s = seconds(start);
        total += s;
        state.SetIterationTime(s);
    }
    const auto start = std::chrono::steady_clock::now();
    if (std::system(("cat '" + archive.toStdString() + "' > /dev/null").c_str()) != 0)
        state.SkipWithError("cat failed");
    const double cat = seconds(start);
    state.counters["scan_ms"] = total / static_cast<double>(state.iterations()) * 1000;
    state.counters["cat_ms"] = cat * 1000;
    state.counters["archives_found"] = static_cast<double>(found);
}
BENCHMARK(BM_ReplaceQuestionScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A camera that the benchmark feeds by hand.
class IdleCamera : public Camera {
  public:
    void start() override {}
    void stop() override {}
    bool isActive() const override { return false; }
};

QImage cameraFrame(QSize size, int n)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QRadialGradient g(QPointF(size.width() / 2.0, size.height() / 2.0), size.width() / 2.0);
    g.setColorAt(0, QColor::fromHsv(n * 7 % 360, 160, 230));
    g.setColorAt(1, QColor::fromHsv((n * 7 + 90) % 360, 200, 40));
    p.fillRect(img.rect(), g);
    return img;
}

void BM_PreviewFrame(benchmark::State& state)
{
    QTemporaryDir dir;
    QuietPlatform<> quiet(dir.path() + u'/');
    quiet.platform.camera = [] { return std::make_unique<IdleCamera>(); };
    TfrmCartoline editor(quiet.platform);
    TfrmWebCam window(editor);
    window.show();
    for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Eight different frames in turn, so that no scaled picture is reused.
    std::vector<QImage> frames;
    for (int i = 0; i < 8; ++i)
        frames.push_back(cameraFrame(size, i));
    std::size_t i = 0;
    for (auto _ : state) {
        window.camCameraSampleBufferReady(frames[i++ % frames.size()]);
        window.imgCamera->repaint();
    }
    state.SetLabel(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
}
BENCHMARK(BM_PreviewFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWithApplication(argc, argv);
}
