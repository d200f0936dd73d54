// The spreadsheet export on a 100,000-card archive (warm page cache):
// - the memory of the grid: resident size of the program before the export window
//   opens and after it is shown with every card and painted;
// - the export window from its creation until the grid is filled and painted;
// - writing Archivio_Vinili.xls, beside `dd` writing a file of the same size in the
//   same run, once plain and once with conv=fdatasync (the export syncs the file before
//   it takes the name): counters dd_ms, dd_sync_ms, ratio and ratio_sync.
#include "BenchSupport.h"
#include "output/ExpCartoline.h"
#include "output/ExportFile.h"
#include "output/ExportModel.h"

#include <QFile>
#include <QFileInfo>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace bench;

namespace {

constexpr int kCards = 100000;

struct Folder : ArchiveFolder<> {
    Folder() : ArchiveFolder(kCards) { warmPageCache(path); }
};

Folder& folder()
{
    static Folder f;
    return f;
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

// Writing the spreadsheet file against `dd` writing as many bytes, plain and synced.
// Both write a new file: the earlier export is removed before the clock starts, as
// dd's earlier output is, because freeing a 134 MB file costs the system some 60 ms
// whoever replaces it.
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
        QFile::remove(file);
        const auto start = std::chrono::steady_clock::now();
        if (!exportfile::write(file, w.model().table()))
            state.SkipWithError("the export failed");
        const double s = seconds(start);
        state.SetIterationTime(s);
        writeTotal += s;
        bytes = QFileInfo(file).size();
        for (const bool sync : {false, true})
            (sync ? ddSyncTotal : ddTotal) += ddSeconds(other, bytes, sync, state);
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
    return runWithApplication(argc, argv);
}
