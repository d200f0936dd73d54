// The manifest of a backup (backup.json), as any backup file may carry it. Beside "no
// crash": a manifest accepted holds only names of the collection, each once, and written
// out again it reads back the same.

#include "FuzzSupport.h"

#include "backup/Collection.h"
#include "backup/Manifest.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    backup::Manifest m;
    try {
        m = backup::fromJson(json);
    } catch (const backup::BadManifest&) {
        return 0;
    }
    QSet<QString> seen;
    for (const backup::FileRecord& f : m.files) {
        FUZZ_CHECK(backup::kindOf(f.path).has_value());
        FUZZ_CHECK(!seen.contains(f.path));
        seen.insert(f.path);
        FUZZ_CHECK(f.size >= 0 && f.sha256.size() == 32);
    }
    const backup::Manifest again = backup::fromJson(backup::toJson(m));
    FUZZ_CHECK(again.program == m.program && again.version == m.version && again.date == m.date);
    FUZZ_CHECK(again.files.size() == m.files.size());
    for (std::size_t i = 0; i < m.files.size(); ++i) {
        const backup::FileRecord& a = m.files[i];
        const backup::FileRecord& b = again.files[i];
        FUZZ_CHECK(a.path == b.path && a.size == b.size && a.mtimeMs == b.mtimeMs && a.sha256 == b.sha256 &&
                   a.cards == b.cards);
    }
    return 0;
}
