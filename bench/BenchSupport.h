#pragma once

#include "ArchiveGenerator.h"
#include "BenchPlatform.h"
#include "editor/Cartoline.h"

#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

// What the benchmarks share: timing, the memory figures of this process, a comparison
// with `dd`, camera-like photos, the big archive with the editor open on it, and main().
namespace bench {

// Seconds since `from`.
double seconds(std::chrono::steady_clock::time_point from);

// This process's resident memory now (VmRSS) and its peak so far (VmHWM), in megabytes.
double residentMB();
double peakResidentMB();
// Starts a new peak of resident memory from the present size.
bool resetPeak();

// The time `dd` takes to write as many whole mebibytes of zeros as `bytes` needs into
// `file` (replaced), with conv=fdatasync when `sync`: what the disk allows, to set a
// measured write beside. A failed `dd` marks the benchmark as failed.
double ddSeconds(const QString& file, qint64 bytes, bool sync, benchmark::State& state);

// Sensor grain of up to `amplitude` levels on every channel, from a fixed seed, so that
// a drawn picture encodes like a camera photo and its decoder does real work.
void addGrain(QImage& img, int amplitude, std::uint32_t seed);
QByteArray encodeJpeg(const QImage& img, int quality);
// A 4000 x 3000 photo with detail and grain in the colours of `hue`, encoded as a camera
// encodes it: about 4.6 MB, and a decoder's real work.
QByteArray cameraJpeg(int hue);

// Reads the whole file once, so that every measurement starts from a warm cache.
void warmPageCache(const QString& path);

// Prints, or shows the preview and paints its first page as the user would wait for it;
// every other prompt is a fault.
class PreviewDialogs : public NoDialogs {
  public:
    int execModal(QDialog& window) override;
    int previewPages = 0; // of the last preview shown
};

// The inventory's prompts: "Salva PDF" answered with `pdfFile`, and no to opening it;
// anything else is a fault.
class InventoryDialogs : public PreviewDialogs {
  public:
    bool message(QWidget*, Kind kind, const QString& text) override;
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return pdfFile; }
};

// A temporary program folder with the archive "Vinili" of `cards` generated cards, and
// the editor open on it, prompting as D does.
template <class D = NoDialogs> struct ArchiveFolder : QuietPlatform<D> {
    explicit ArchiveFolder(int cards)
    {
        this->platform.programFolder = dir.path() + u'/';
        path = file(QStringLiteral("Vinili.vin"));
        if (!generator::writeArchive(path, cards))
            qFatal("cannot write the archive");
        editor = std::make_unique<TfrmCartoline>(this->platform);
        editor->lblFile->setText(path);
        editor->lblNome->setText(QStringLiteral("Vinili"));
    }
    QString file(const QString& name) const { return this->platform.programFolder + name; }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TfrmCartoline> editor;
};

// The main() of a benchmark of windows: a QApplication on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise, then the benchmarks the arguments select. The desktop's
// thumbnail cache is a temporary folder of the run, so that no benchmark reads the
// user's thumbnails or leaves its own there.
int runWithApplication(int argc, char** argv);

} // namespace bench
