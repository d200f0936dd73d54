// Reading every card of a 100,000-card archive through the storage layer, testing one
// field of each, against `cat FILE > /dev/null` measured in the same run (warm cache).
#include "ArchiveGenerator.h"
#include "storage/Archivio.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

constexpr int kCards = 100000;

const QString& archive()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + QStringLiteral("/Grande.vin");
        if (!generator::writeArchive(p, kCards))
            std::abort();
        return p;
    }();
    return path;
}

double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int scan()
{
    TArchivio a;
    a.open(archive());
    TScheda s;
    int forSale = 0;
    while (!a.atEnd()) {
        a.read(s);
        forSale += rawText(s, Campo::InVendita) == std::string_view("S\xEC");
    }
    a.close();
    return forSale;
}

void BM_ScanVersusCat(benchmark::State& state)
{
    const QByteArray cat = "cat '" + archive().toLocal8Bit() + "' > /dev/null";
    std::system(cat.constData()); // warm the page cache
    double catTime = 0, scanTime = 0;
    int forSale = 0;
    for (auto _ : state) {
        catTime += seconds([&] { std::system(cat.constData()); });
        scanTime += seconds([&] { forSale = scan(); });
    }
    state.counters["cat_ms"] = catTime * 1000 / state.iterations();
    state.counters["scan_ms"] = scanTime * 1000 / state.iterations();
    state.counters["ratio"] = scanTime / catTime;
    state.counters["for_sale"] = forSale;
}
BENCHMARK(BM_ScanVersusCat)->Iterations(10)->Unit(benchmark::kMillisecond);

// One navigation read: open, seek, read one card, close, anywhere in the archive.
void BM_ReadOneCard(benchmark::State& state)
{
    int index = 0;
    for (auto _ : state) {
        TArchivio a;
        a.open(archive());
        a.seek(index);
        TScheda s;
        a.read(s);
        benchmark::DoNotOptimize(s);
        a.close();
        index = (index + 7919) % kCards;
    }
}
BENCHMARK(BM_ReadOneCard)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
