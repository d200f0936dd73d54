// The INI reader and writer: any bytes as Impostazioni.ini (a file a user may edit, or
// copy from another computer). Beside "no crash", for the keys the program keeps there
// and in the password file: a value written reads back as written (trimmed, as every
// value reads), writing one key leaves the other as it read, and writing the same value
// again changes nothing.

#include "FuzzSupport.h"

#include "platform/IniFile.h"

#include <QByteArray>
#include <QString>

namespace {

struct Key {
    QString section;
    QString key;
};
const Key kKeys[] = {
    {QStringLiteral("Inventario"), QStringLiteral("Proprietario")},
    {QStringLiteral("Accesso"), QStringLiteral("Valore")},
};
// Returned for a missing key: no text decoded from UTF-8 holds a lone surrogate.
const QString kMissing = QString(QChar(0xD800));

// The value to write: the last bytes of the input, as the owner's name typed in the
// dialog, which never holds a line break.
QString valueOf(const QByteArray& content)
{
    QString value = QString::fromUtf8(content.right(40));
    value.remove(u'\n');
    value.remove(u'\r');
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString before[std::size(kKeys)];
    for (std::size_t k = 0; k < std::size(kKeys); ++k) {
        before[k] = ini::read(content, kKeys[k].section, kKeys[k].key, kMissing);
        FUZZ_CHECK(!before[k].contains(u'\n'));
    }

    const QString value = valueOf(content);
    const QString readBack = QString::fromUtf8(value.toUtf8().trimmed());
    for (std::size_t k = 0; k < std::size(kKeys); ++k) {
        const QByteArray written = ini::write(content, kKeys[k].section, kKeys[k].key, value);
        FUZZ_CHECK(ini::read(written, kKeys[k].section, kKeys[k].key, kMissing) == readBack);
        for (std::size_t other = 0; other < std::size(kKeys); ++other)
            if (other != k)
                FUZZ_CHECK(ini::read(written, kKeys[other].section, kKeys[other].key, kMissing) == before[other]);
        FUZZ_CHECK(ini::write(written, kKeys[k].section, kKeys[k].key, value) == written);
    }
    return 0;
}
