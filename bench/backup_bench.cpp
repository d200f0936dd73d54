// Backup and restore of a whole program folder: 100,000 cards (337 MB), about 2 GB of
// camera photos and 100 documents (warm page cache for the sources, a real disk for the
// ZIP file and the restored files).
//
// A collection of 20,000 camera photos of ~4.6 MB would be about 92 GB, more than this
// machine holds; the photo store is made of ~2 GB instead, in two shapes, each hard links
// to a few distinct pictures:
// - "large": 440 photos of ~4.6 MB (4000 x 3000 JPEG with grain), 20 distinct pictures;
// - "many": 20,000 photos of ~100 KB, 200 distinct pictures: the cost of each file.
//
// - BM_Backup: the backup with its read-back from the disk and the check of every
//   SHA-256, beside `zip -0 -r` of the same folder (no check) in the same run, and the
//   peak resident memory of the backup;
// - BM_Restore: opening the backup (its full check) and restoring everything over the
//   program folder, every file moved into Ripristino_... first, beside `unzip` of the
//   same backup into an empty folder, and the peak resident memory.
#include "BenchSupport.h"
#include "backup/Check.h"
#include "backup/Make.h"
#include "backup/Restore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRadialGradient>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace bench;

namespace {

constexpr int kCards = 100000;
constexpr int kDocuments = 100;

QByteArray cameraJpeg(QSize size, int hue, int quality)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    QRadialGradient g(centre, size.width() * 0.65);
    g.setColorAt(0, QColor::fromHsv(hue, 120, 230));
    g.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 60));
    p.fillRect(img.rect(), g);
    for (int r = size.height() / 30; r < size.height() / 2; r += 6) {
        p.setPen(QPen(QColor::fromHsv((hue + r / 10) % 360, 180, 40 + (r % 180)), 2));
        p.drawEllipse(centre, r, r);
    }
    p.end();
    addGrain(img, 12, static_cast<std::uint32_t>(hue));
    return encodeJpeg(img, quality);
}

// Half the documents text that deflates (letters, lists), half already compressed (scans).
QByteArray document(int n)
{
    const int size = 50'000 + (n * 37'813) % 1'000'000;
    QByteArray bytes;
    bytes.reserve(size);
    if (n % 2 == 0) {
        while (bytes.size() < size)
            bytes += "Ricevuta n. " + QByteArray::number(n) +
                     " - disco in vinile, prima stampa, copertina apribile, "
                     "stato di conservazione ottimo, pagato " +
                     QByteArray::number(bytes.size() % 997) + " euro.\n";
    } else {
        std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(n);
        while (bytes.size() < size) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            bytes.append(reinterpret_cast<const char*>(&x), 4);
        }
    }
    bytes.truncate(size);
    return bytes;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct Shape {
    const char* name;
    int photos;
    int distinct;
    QSize size;
    int quality;
};

const Shape kShapes[] = {{"large", 440, 20, QSize(4000, 3000), 90}, {"many", 20000, 200, QSize(800, 600), 85}};

struct Collection {
    explicit Collection(const Shape& shape)
    {
        folder = dir.path() + u'/';
        if (!generator::writeArchive(folder + QStringLiteral("Vinili.vin"), kCards))
            qFatal("cannot write the archive");
        QDir().mkpath(folder + QStringLiteral("Foto_Vinili"));
        QDir().mkpath(folder + QStringLiteral("Documenti_Allegati"));
        const QString pictures = folder + QStringLiteral("originali/");
        QDir().mkpath(pictures);
        for (int i = 0; i < shape.distinct; ++i) {
            const QByteArray jpeg = cameraJpeg(shape.size, (i * 37) % 360, shape.quality);
            if (!writeBytes(pictures + QString::number(i), jpeg))
                qFatal("cannot write a photo");
        }
        for (int i = 0; i < shape.photos; ++i) {
            const QString original = pictures + QString::number(i % shape.distinct);
            const QString name = QStringLiteral("Foto_Vinili/Vinili_Foto_%1_%2.jpg")
                                     .arg(i % 2 ? QLatin1Char('B') : QLatin1Char('A'))
                                     .arg(i / 2 + 1);
            if (::link(QFile::encodeName(original).constData(), QFile::encodeName(folder + name).constData()) != 0)
                qFatal("cannot link a photo");
            photoBytes += QFileInfo(original).size();
        }
        // The originals are only the pictures the photos link to.
        QDir(pictures).removeRecursively();
        for (int i = 0; i < kDocuments; ++i)
            if (!writeBytes(folder + QStringLiteral("Documenti_Allegati/Documento %1.pdf").arg(i + 1), document(i)))
                qFatal("cannot write a document");
        writeBytes(folder + QStringLiteral("unins000.dll"), "[Accesso]\r\nValore=0A1B2C3D\r\n");
        writeBytes(folder + QStringLiteral("Impostazioni.ini"), "[Inventario]\nProprietario=Mario Rossi\n");
        backup = out.path() + QStringLiteral("/backup.zip");
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
            warmPageCache(f.filePath());
    }

    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/gp-backup-bench-XXXXXX")};
    QTemporaryDir out{QDir::tempPath() + QStringLiteral("/gp-backup-out-XXXXXX")};
    QString folder;
    QString backup;
    qint64 photoBytes = 0;
};

Collection& collection(int shape)
{
    static std::unique_ptr<Collection> made[2];
    if (!made[shape])
        made[shape] = std::make_unique<Collection>(kShapes[shape]);
    return *made[shape];
}

double run(const QString& command, benchmark::State& state)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.toLocal8Bit().constData()) != 0)
        state.SkipWithError("command failed");
    return seconds(start);
}

QString quoted(const QString& path)
{
    return u'\'' + path + u'\'';
}

void BM_Backup(benchmark::State& state)
{
    Collection& c = collection(static_cast<int>(state.range(0)));
    const QString zipped = c.out.path() + QStringLiteral("/zip.zip");
    for (auto _ : state) {
        QFile::remove(c.backup);
        const double zip =
            run(QStringLiteral("cd %1 && zip -0 -r -q %2 .").arg(quoted(c.folder), quoted(zipped)), state);
        QFile::remove(zipped);
        resetPeak();
        backup::Work work;
        const auto start = std::chrono::steady_clock::now();
        const backup::BackupResult made = backup::makeBackup(c.folder, c.backup, work);
        const double ours = seconds(start);
        state.SetIterationTime(ours);
        state.counters["backup_s"] = ours;
        state.counters["zip0_s"] = zip;
        state.counters["x_zip0"] = ours / zip;
        state.counters["peak_MB"] = peakResidentMB();
        state.counters["zip_GB"] = double(made.zipBytes) / 1e9;
        state.counters["photos_GB"] = double(c.photoBytes) / 1e9;
        state.counters["photos"] = made.contents.photos;
        state.counters["photo_MB"] = double(c.photoBytes) / 1e6 / made.contents.photos;
        state.counters["cards"] = double(made.contents.cards);
    }
}
BENCHMARK(BM_Backup)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_Restore(benchmark::State& state)
{
    Collection& c = collection(static_cast<int>(state.range(0)));
    if (!QFile::exists(c.backup)) {
        backup::Work work;
        backup::makeBackup(c.folder, c.backup, work);
    }
    const QString unzipped = c.out.path() + QStringLiteral("/unzip");
    for (auto _ : state) {
        QDir(unzipped).removeRecursively();
        ::sync();
        const double unzip = run(QStringLiteral("unzip -q -o %1 -d %2").arg(quoted(c.backup), quoted(unzipped)), state);
        QDir(unzipped).removeRecursively();
        ::sync();

        resetPeak();
        backup::Work work;
        const auto start = std::chrono::steady_clock::now();
        const int fd = ::open(QFile::encodeName(c.backup).constData(), O_RDONLY | O_CLOEXEC);
        const backup::Checked checked = backup::checkBackup(fd, work);
        const double checking = seconds(start);
        const backup::RestoreResult restored = backup::restore(fd, checked, backup::Selection{}, c.folder, work);
        ::close(fd);
        const double ours = seconds(start);
        state.SetIterationTime(ours);
        state.counters["check_s"] = checking;
        state.counters["restore_s"] = ours - checking;
        state.counters["total_s"] = ours;
        state.counters["unzip_s"] = unzip;
        state.counters["x_unzip"] = ours / unzip;
        state.counters["peak_MB"] = peakResidentMB();
        state.counters["moved"] = restored.replaced;
        state.counters["x_unzip_restore_only"] = (ours - checking) / unzip;
        QDir(c.folder + restored.safetyFolder).removeRecursively();
    }
}
BENCHMARK(BM_Restore)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runWithApplication(argc, argv);
}
