// The collection check's reading of a photo: any bytes at a photo's name. Beside "no
// crash": a photo the check calls whole is one the photo store loads and shows, and a JPEG
// it calls whole begins with its start marker.

#include "FuzzSupport.h"

#include "storage/FotoStore.h"
#include "storage/VerificaFoto.h"

#include <QByteArray>
#include <QBuffer>
#include <QImageReader>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool limit = (allowLargePhotos(), true);
    FUZZ_CHECK(limit);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (verifica::jpegStructureWhole(bytes.constData(), bytes.size()))
        FUZZ_CHECK(bytes.startsWith("\xFF\xD8"));
    if (!verifica::photoReadsWhole(bytes))
        return 0;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    FUZZ_CHECK(!image.isNull());
    return 0;
}
