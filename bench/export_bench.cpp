// The spreadsheet export on a 100,000-card archive (warm page cache):
// - the memory of the grid: resident size of the program before the export window
//   opens and after it is shown with every card and painted;
// - the export window from its creation until the grid is filled and painted;
// - writing Archivio_Vinili.xls, beside `dd` writing a file of the same size in the
//   same run, once plain and once with conv=fdatasync (the export syncs the file before
//   it takes the name): counters dd_ms, dd_sync_ms, ratio and ratio_sync.
#include "ArchiveGenerator.h"
#include "BenchPlatform.h"
#include "editor/Cartoline.h"
#include "output/ExpCartoline.h"
#include "output/ExportFile.h"
#include "output/ExportModel.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kCards = 100000;

struct Folder {
    Folder()
    {
        platform.programFolder = dir.path() + u'/';
        path = platform.programFolder + QStringLiteral("Vinili.vin");
        if (!generator::writeArchive(path, kCards))
            qFatal("cannot write the archive");
        editor = std::make_unique<TfrmCartoline>(platform);
        editor->lblFile->setText(path);
        editor->lblNome->setText(QStringLiteral("Vinili"));
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            while (!f.read(1 << 20).isEmpty()) {
            }
    }

    QTemporaryDir dir;
    NoDialogs dialogs;
    NoShell shell;
    Platform platform{dialogs, shell, QString()};
    QString path;
    std::unique_ptr<TfrmCartoline> editor;
};

Folder& folder()
{
    static Folder f;
    return f;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double residentMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Registered first, so that no earlier grid has left freed memory to the allocator.
void BM_GridMemory(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state) {
        const double before = residentMB();
        TfrmExpCartoline w(*f.editor);
        w.show();
        w.grab();
        const double after = residentMB();
        state.counters["rss_idle_MB"] = before;
        state.counters["rss_grid_MB"] = after;
        state.counters["grid_MB"] = after - before;
        state.counters["table_MB"] = static_cast<double>(w.model().table().memoryUsed()) / (1024.0 * 1024.0);
        state.counters["rows"] = w.model().rowCount();
        w.close();
    }
}
BENCHMARK(BM_GridMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// From the click that creates the window until the grid of every card is painted.
void BM_WindowShownWithGrid(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TfrmExpCartoline w(*f.editor);
        w.show();
        w.grab();
        state.SetIterationTime(seconds(start));
        if (w.model().rowCount() != kCards)
            state.SkipWithError("the grid is not complete");
        w.close();
    }
}
BENCHMARK(BM_WindowShownWithGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WriteFileVsDd(benchmark::State& state)
{
    Folder& f = folder();
    TfrmExpCartoline w(*f.editor);
    w.show();
    const QString file = w.filePath();
    const QString other = f.platform.programFolder + QStringLiteral("dd.out");
    double writeTotal = 0, ddTotal = 0, ddSyncTotal = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!exportfile::write(file, w.model().table()))
            state.SkipWithError("the export failed");
        const double s = seconds(start);
        state.SetIterationTime(s);
        writeTotal += s;
        bytes = QFileInfo(file).size();
        const qint64 mib = (bytes + (1 << 20) - 1) >> 20;
        for (const bool sync : {false, true}) {
            QFile::remove(other);
            const std::string dd = QStringLiteral("dd if=/dev/zero of='%1' bs=1M count=%2 %3 status=none")
                                       .arg(other)
                                       .arg(mib)
                                       .arg(sync ? QStringLiteral("conv=fdatasync") : QString())
                                       .toStdString();
            start = std::chrono::steady_clock::now();
            if (std::system(dd.c_str()) != 0)
                state.SkipWithError("dd failed");
            (sync ? ddSyncTotal : ddTotal) += seconds(start);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["file_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["write_ms"] = writeTotal / n * 1000;
    state.counters["dd_ms"] = ddTotal / n * 1000;
    state.counters["dd_sync_ms"] = ddSyncTotal / n * 1000;
    state.counters["ratio"] = writeTotal / ddTotal;
    state.counters["ratio_sync"] = writeTotal / ddSyncTotal;
    w.close();
}
BENCHMARK(BM_WriteFileVsDd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
