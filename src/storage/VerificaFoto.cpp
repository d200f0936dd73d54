#include "storage/VerificaFoto.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>

namespace verifica {

namespace {

// What allowLargePhotos() lets the program decode, in megabytes.
constexpr int kPhotoLimitMb = 2048;

inline unsigned byteAt(const char* data, qsizetype i)
{
    return static_cast<unsigned char>(data[i]);
}

bool isStartOfFrame(unsigned marker)
{
    // C0-CF, less DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// From `i`, the first marker after entropy-coded data: the index of its 0xFF, or -1 when
// the data runs to the end of the file.
qsizetype nextMarker(const char* data, qsizetype size, qsizetype i)
{
    while (i < size) {
        const void* ff = std::memchr(data + i, 0xFF, static_cast<std::size_t>(size - i));
        if (!ff)
            return -1;
        i = static_cast<const char*>(ff) - data;
        qsizetype j = i + 1;
        while (j < size && byteAt(data, j) == 0xFF) // fill bytes
            ++j;
        if (j >= size)
            return -1;
        const unsigned b = byteAt(data, j);
        if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) { // a stuffed 0xFF, a restart marker
            i = j + 1;
            continue;
        }
        return j - 1;
    }
    return -1;
}

} // namespace

bool jpegStructureWhole(const char* data, qsizetype size)
{
    if (size < 4 || byteAt(data, 0) != 0xFF || byteAt(data, 1) != 0xD8)
        return false;
    bool frame = false;
    qsizetype i = 2;
    for (;;) {
        if (i + 1 >= size || byteAt(data, i) != 0xFF)
            return false;
        while (i + 1 < size && byteAt(data, i + 1) == 0xFF)
            ++i;
        if (i + 1 >= size)
            return false;
        const unsigned marker = byteAt(data, i + 1);
        if (marker == 0xD9)
            return frame;
        if (marker == 0x00 || marker == 0xD8)
            return false;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        if (i + 3 >= size)
            return false;
        const qsizetype length = (qsizetype(byteAt(data, i + 2)) << 8) | byteAt(data, i + 3);
        if (length < 2 || i + 2 + length > size)
            return false;
        frame = frame || isStartOfFrame(marker);
        i += 2 + length;
        if (marker == 0xDA) { // start of scan: its data runs to the next marker
            if (!frame)
                return false;
            i = nextMarker(data, size, i);
            if (i < 0)
                return false;
        }
    }
}

PhotoRead readPhoto(const QByteArray& bytes)
{
    QByteArray copy = bytes; // shared, not copied: QBuffer wants a pointer it may write
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return PhotoRead::Broken;
    const QSize size = reader.size();
    // Four bytes a pixel, as the decoder allocates a colour picture.
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > (qint64(kPhotoLimitMb) << 20))
        return PhotoRead::TooLarge;
    if (format == "jpeg" || format == "jpg") {
        // The header through the codec: its tables and a size it accepts.
        return size.isValid() && !size.isEmpty() && jpegStructureWhole(bytes.constData(), bytes.size())
                   ? PhotoRead::Whole
                   : PhotoRead::Broken;
    }
    if (format == "bmp") {
        // A bitmap cut short decodes all the same, its missing rows black: its header says
        // how long the file is.
        if (bytes.size() < 6)
            return PhotoRead::Broken;
        const quint32 declared = quint32(byteAt(bytes.constData(), 2)) | quint32(byteAt(bytes.constData(), 3)) << 8 |
                                 quint32(byteAt(bytes.constData(), 4)) << 16 | quint32(byteAt(bytes.constData(), 5)) << 24;
        if (qint64(declared) > bytes.size())
            return PhotoRead::Broken;
    }
    return reader.read().isNull() ? PhotoRead::Broken : PhotoRead::Whole;
}

} // namespace verifica
