// The import of a 100,000-row Discogs collection export (about 20 MB, warm page cache):
// - the memory: resident size before the import window opens, after it shows the
//   preview of every row, and the peak of the whole run;
// - the preview ready: reading and checking the file, and the window from the file
//   read until its grid is filled and painted;
// - the import written: every card to the new archive, synced once and given its
//   name, beside `dd` writing as many bytes with conv=fdatasync in the same run.
#include "BenchSupport.h"
#include "app/Csv.h"
#include "app/ImportaCatalogo.h"
#include "app/ImportaModello.h"
#include "app/ImportaRighe.h"
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

using namespace bench;

namespace {

constexpr int kRows = 100000;

const char* const kArtisti[] = {"Lucio Battisti",   "Mina",        "Fabrizio De Andr\xC3\xA9",
                                "The Beatles",      "Miles Davis", "Franco Battiato",
                                "Bj\xC3\xB6rk",     "Nirvana (2)", "Pink Floyd",
                                "Sigur R\xC3\xB3s", "Area (3)",    "Banco Del Mutuo Soccorso"};
const char* const kFormati[] = {"\"LP, Album\"", "\"LP, Album, RE\"", "\"7\"\", Single\"", "\"2xLP, Comp\"",
                                "\"LP, Album, Ltd, Num\""};
const char* const kStati[] = {"Mint (M)", "Near Mint (NM or M-)", "Very Good Plus (VG+)", "Very Good (VG)",
                              "Good Plus (G+)"};

// A collection export as Discogs writes it; one row in fifty has a note over two lines,
// one in a hundred is a second copy of an earlier release.
QByteArray discogsExport(int rows)
{
    std::mt19937 rng(20240115);
    QByteArray out = "Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,Date Added,"
                     "Collection Media Condition,Collection Sleeve Condition,Collection Notes\r\n";
    out.reserve(rows * 200);
    for (int i = 0; i < rows; ++i) {
        const int n = i % 100 == 99 ? i - 50 : i;
        out += "CAT " + QByteArray::number(10000 + n) + ',';
        out += kArtisti[n % 12];
        out += ",\"Album n. " + QByteArray::number(n) + ", vol. " + QByteArray::number(n % 7 + 1) + "\",";
        out += "Etichetta " + QByteArray::number(n % 40) + ',';
        out += kFormati[rng() % 5];
        out += ',' + QByteArray::number(rng() % 6) + ',';
        out += rng() % 10 == 0 ? QByteArray("0") : QByteArray::number(1950 + rng() % 75) + "-03-01";
        out += ',' + QByteArray::number(1000000 + n) + ",Scaffale " + QByteArray::number(rng() % 20);
        out += ",2021-03-14 18:22:05,";
        out += kStati[rng() % 5];
        out += ',';
        out += kStati[rng() % 5];
        out += i % 50 == 0 ? ",\"Prima stampa\r\ncon inserto\"\r\n" : ",Comprato in fiera\r\n";
    }
    return out;
}

struct Folder {
    Folder()
    {
        platform.programFolder = dir.path() + u'/';
        file = platform.programFolder + QStringLiteral("collezione.csv");
        const QByteArray bytes = discogsExport(kRows);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the export");
        owner = std::make_unique<QWidget>();
    }

    QTemporaryDir dir;
    NoDialogs dialogs;
    NoShell shell;
    Platform platform{dialogs, shell, QString()};
    QString file;
    std::unique_ptr<QWidget> owner;
};

Folder& folder()
{
    static Folder f;
    return f;
}

// Registered first, so that no earlier run has left freed memory to the allocator.
void BM_Memory(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state) {
        const double before = residentMB();
        auto w = std::make_unique<TfrmImportaCatalogo>(*f.owner, f.platform, csv::read(f.file), f.file);
        w->show();
        w->grab();
        const double after = residentMB();
        state.counters["rss_idle_MB"] = before;
        state.counters["rss_preview_MB"] = after;
        state.counters["preview_MB"] = after - before;
        state.counters["rows_MB"] = static_cast<double>(w->model().righe().memoryUsed()) / (1024.0 * 1024.0);
        state.counters["rows"] = w->model().rowCount();
        w->close();
        w.reset();
        state.counters["rss_peak_MB"] = peakResidentMB();
    }
}
BENCHMARK(BM_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reading the file and building every row as stored, with its marks: no widgets.
void BM_ReadAndCheck(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state) {
        const csv::Table table = csv::read(f.file);
        const importa::Righe righe = importa::costruisciRighe(table, importa::mappaIniziale(table));
        if (righe.size() != kRows)
            state.SkipWithError("rows missing");
        state.counters["repeated"] = righe.conteggi().ripetute;
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(f.file).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadAndCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the file chosen until the preview of every row is painted.
void BM_PreviewReady(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TfrmImportaCatalogo w(*f.owner, f.platform, csv::read(f.file), f.file);
        w.show();
        w.grab();
        state.SetIterationTime(seconds(start));
        if (w.model().rowCount() != kRows)
            state.SkipWithError("the preview is not complete");
        w.close();
    }
}
BENCHMARK(BM_PreviewReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportWritten(benchmark::State& state)
{
    Folder& f = folder();
    const csv::Table table = csv::read(f.file);
    const importa::Righe righe = importa::costruisciRighe(table, importa::mappaIniziale(table));
    const QString archive = f.platform.programFolder + QStringLiteral("Importato.vin");
    const QString other = f.platform.programFolder + QStringLiteral("dd.out");
    double writeTotal = 0, ddTotal = 0;
    for (auto _ : state) {
        QFile::remove(archive);
        importa::Scrittura s;
        s.path = archive;
        const auto start = std::chrono::steady_clock::now();
        if (importa::scriviArchivio(righe, s) != importa::Esito::Scritto)
            state.SkipWithError("the import failed");
        const double t = seconds(start);
        state.SetIterationTime(t);
        writeTotal += t;

        ddTotal += ddSeconds(other, QFileInfo(archive).size(), true, state);
        QFile::remove(other);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["archive_MB"] = static_cast<double>(QFileInfo(archive).size()) / (1024.0 * 1024.0);
    state.counters["write_ms"] = writeTotal / n * 1000;
    state.counters["dd_sync_ms"] = ddTotal / n * 1000;
    state.counters["ratio_sync"] = writeTotal / ddTotal;
    QFile::remove(archive);
}
BENCHMARK(BM_ImportWritten)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The parts of reading and checking: the CSV alone, and the Discogs mapping of every row.
void BM_ParseOnly(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state) {
        const csv::Table table = csv::read(f.file);
        benchmark::DoNotOptimize(table.rows());
    }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MappingOnly(benchmark::State& state)
{
    Folder& f = folder();
    const csv::Table table = csv::read(f.file);
    const importa::Mappa m = importa::mappaIniziale(table);
    for (auto _ : state) {
        for (int r = 1; r < table.rows(); ++r)
            benchmark::DoNotOptimize(importa::mappaRiga(table, m, r));
    }
}
BENCHMARK(BM_MappingOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runWithApplication(argc, argv);
}
