/*
 * Provides the shared measuring tools for the benchmarks. It reads this process's memory figures
 * from Linux's /proc files, times a `dd` write as a disk reference, and draws grainy camera-like
 * JPEGs. It also scripts the dialogs that the measured windows open. `runWithApplication` prepares
 * the environment before the QApplication exists, then runs the selected benchmarks inside it.
 */
#include "BenchSupport.h"

#include "output/StampaInventario.h"
#include "platform/ReportPreview.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace bench {

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

namespace {

// A line of /proc/self/status in megabytes (VmRSS, VmHWM).
double statusMB(const char* key)
{
    // Reads lines such as "VmRSS:   12345 kB". std::stod skips the spaces and stops at " kB", so
    // 12345 kB becomes about 12.06 MB.
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon is part of the prefix, so a key never matches a longer key that merely starts with
    // the same letters.
    const std::string prefix = std::string(key) + ':';
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    // An unreadable file or a missing key gives 0.
    return 0;
}

} // namespace

double residentMB()
{
    return statusMB("VmRSS");
}

double peakResidentMB()
{
    return statusMB("VmHWM");
}

bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    // On Linux, writing "5" to clear_refs resets the peak (VmHWM) to the current resident size.
    clear << "5";
    return static_cast<bool>(clear);
}

double ddSeconds(const QString& file, qint64 bytes, bool sync, benchmark::State& state)
{
    QFile::remove(file);
    // Rounds up to whole mebibytes: 1 byte gives 1, 1 MiB gives 1, and 1 MiB plus 1 byte gives 2.
    const qint64 mib = (bytes + (1 << 20) - 1) >> 20;
    const std::string dd = QStringLiteral("dd if=/dev/zero of='%1' bs=1M count=%2 %3 status=none")
                               .arg(file)
                               .arg(mib)
                               .arg(sync ? QStringLiteral("conv=fdatasync") : QString())
                               .toStdString();
    // The time includes starting the shell and `dd` itself.
    const auto start = std::chrono::steady_clock::now();
    if (std::system(dd.c_str()) != 0)
        state.SkipWithError("dd failed");
    return seconds(start);
}

void addGrain(QImage& img, int amplitude, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    // An amplitude of 12 gives 25 values of noise, -12 to 12. The same value is added to all three
    // channels and then clamped. The image must use 32 bits per pixel for the QRgb scanline cast.
    const auto spread = static_cast<std::uint32_t>(2 * amplitude + 1);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = static_cast<int>(rng() % spread) - amplitude;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
}

QByteArray encodeJpeg(const QImage& img, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", quality);
    return bytes;
}

QByteArray cameraJpeg(int hue)
{
    QImage img(4000, 3000, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(2000, 1500), 2600);
    g.setColorAt(0, QColor::fromHsv(hue, 120, 230));
    g.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 60));
    p.fillRect(img.rect(), g);
    // Draws rings from radius 100 to 1444 every 6 pixels, 225 in all, each in its own shade,
    // giving the encoder fine detail.
    for (int r = 100; r < 1450; r += 6) {
        p.setPen(QPen(QColor::fromHsv((hue + r / 10) % 360, 180, 40 + (r % 180)), 2));
        p.drawEllipse(QPointF(2000, 1500), r, r);
    }
    // The painter is ended before addGrain writes into the scanlines directly.
    p.end();
    // The grain is seeded by the hue, so equal hues give identical bytes.
    addGrain(img, 12, static_cast<std::uint32_t>(hue));
    return encodeJpeg(img, 90);
}

void warmPageCache(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        while (!f.read(1 << 20).isEmpty()) {
        }
}

bool InventoryDialogs::message(QWidget*, Kind kind, const QString& text)
{
    // Declines only the offer to open the saved PDF; any other message ends the process.
    if (kind == Kind::Confirmation && text == kMsgPdfInventarioApri)
        return false;
    qFatal("unexpected message: %s", qPrintable(text));
}

int PreviewDialogs::execModal(QDialog& window)
{
    if (auto* preview = dynamic_cast<TReportPreview*>(&window)) {
        preview->show();
        preview->preview->updatePreview();
        // Grabbing forces the preview to paint, so its first page is rendered before the page
        // count is taken.
        preview->grab();
        previewPages = preview->preview->pageCount();
        preview->close();
    }
    // Any other dialog is never shown and is treated as cancelled.
    return 0;
}

int runWithApplication(int argc, char** argv)
{
    // Both variables must be set before the QApplication is constructed, because the platform
    // plugin and the cache location are read from the environment then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The folder is removed when the function returns, after every benchmark has run.
    QTemporaryDir cache(QDir::tempPath() + QStringLiteral("/gp-bench-cache-XXXXXX"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    // Called after QApplication, so benchmark::Initialize sees only the arguments left after Qt
    // takes its own. Any argument still unrecognised ends the run with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
