// The archive catalogue with a crowded program folder: listing and sorting thousands of
// archives among other files, and the password check's cipher.
#include "app/Crypt.h"
#include "storage/Archivi.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A program folder with `archives` archive files and as many photo files beside them.
struct Folder {
    explicit Folder(int archives)
    {
        for (int i = 0; i < archives; ++i) {
            const QString n = QStringLiteral("%1 Collezione %2").arg(QChar(u'A' + (i * 7) % 26)).arg(i);
            QFile(dir.filePath(n + QStringLiteral(".vin"))).open(QIODevice::WriteOnly);
            QFile(dir.filePath(n + QStringLiteral("_Foto_A_1.jpg"))).open(QIODevice::WriteOnly);
        }
    }
    QString path() const { return dir.path() + u'/'; }
    QTemporaryDir dir;
};

void BM_ElencoArchivi(benchmark::State& state)
{
    const Folder folder(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(elencoArchivi(folder.path()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ElencoArchivi)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_PasswordCheck(benchmark::State& state)
{
    const QString hex = EncryptText(QString(static_cast<int>(state.range(0)), u'X'));
    for (auto _ : state)
        benchmark::DoNotOptimize(DecryptText(hex));
}
BENCHMARK(BM_PasswordCheck)->Arg(16)->Arg(300);

} // namespace

BENCHMARK_MAIN();
