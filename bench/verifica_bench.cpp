// "Verifica collezione": the check of a program folder with a 100,000-card archive and no
// photos, against `cat` of the same archive, and the check of camera photos against `cat`
// of the same photos and against decoding each of them whole. Rounds alternate between the
// check and its baselines on a warm page cache; the figures are medians.
#include "BenchSupport.h"
#include "storage/Verifica.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kCards = 100000;
constexpr int kPhotoCards = 10; // 20 camera photos of about 4.6 MB
constexpr int kRounds = 7;

double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void run(const char* command)
{
    if (std::system(command) != 0)
        std::abort();
}

verifica::Report check(const QString& folder)
{
    return verifica::check(folder);
}

void BM_CheckCardsVersusCat(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    if (!generator::writeArchive(folder + QStringLiteral("Grande.vin"), kCards))
        std::abort();
    const QByteArray cat = "cat '" + QFile::encodeName(folder) + "Grande.vin' > /dev/null";
    run(cat.constData()); // a warm page cache for both
    std::vector<double> catTimes, checkTimes;
    verifica::Report report;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            catTimes.push_back(seconds([&] { run(cat.constData()); }));
            checkTimes.push_back(seconds([&] { report = check(folder); }));
        }
    }
    if (report.cards() != kCards || report.problems() != 0)
        state.SkipWithError("the check did not see the archive whole");
    state.counters["cat_ms"] = median(catTimes) * 1000;
    state.counters["check_ms"] = median(checkTimes) * 1000;
    state.counters["ratio"] = median(checkTimes) / median(catTimes);
}
BENCHMARK(BM_CheckCardsVersusCat)->Iterations(1)->Unit(benchmark::kMillisecond);

// The photos: read to their end marker with the header through the codec, against reading
// the same files with `cat` and against decoding each whole.
void BM_CheckPhotosVersusCatAndDecode(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    QDir().mkpath(folder + QStringLiteral("Foto_Vinili"));
    if (!generator::writeArchive(folder + QStringLiteral("Foto.vin"), kPhotoCards))
        std::abort();
    QStringList photos;
    for (int card = 1; card <= kPhotoCards; ++card)
        for (const char* side : {"A", "B"}) {
            const QString path = folder + QStringLiteral("Foto_Vinili/Foto_Foto_%1_%2.jpg").arg(QLatin1String(side)).arg(card);
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(bench::cameraJpeg(card * 37 % 360)) <= 0)
                std::abort();
            photos << path;
        }
    const QByteArray cat = "cat '" + QFile::encodeName(folder) + "Foto_Vinili/'*.jpg > /dev/null";
    run(cat.constData());
    allowLargePhotos();
    std::vector<double> catTimes, checkTimes, decodeTimes;
    verifica::Report report;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            catTimes.push_back(seconds([&] { run(cat.constData()); }));
            checkTimes.push_back(seconds([&] { report = check(folder); }));
            decodeTimes.push_back(seconds([&] {
                for (const QString& p : photos)
                    if (QImageReader(p).read().isNull())
                        std::abort();
            }));
        }
    }
    if (report.photos() != 2 * kPhotoCards || report.problems() != 0)
        state.SkipWithError("the check did not read every photo whole");
    state.counters["photos"] = 2 * kPhotoCards;
    state.counters["cat_ms"] = median(catTimes) * 1000;
    state.counters["check_ms"] = median(checkTimes) * 1000;
    state.counters["decode_ms"] = median(decodeTimes) * 1000;
    state.counters["x_cat"] = median(checkTimes) / median(catTimes);
    state.counters["x_decode"] = median(checkTimes) / median(decodeTimes);
}
BENCHMARK(BM_CheckPhotosVersusCatAndDecode)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithApplication(argc, argv);
}
