/*
 * Builds picture files byte by byte: a minimal baseline JPEG whose pixel count costs almost
 * nothing on disk, and a PNG whose header can state any size, with the CRC each chunk needs. A
 * plain test picture is drawn with Qt.
 */
#include "support/PictureFiles.h"

#include <QPainter>
#include <QtEndian>

#include <array>
#include <cstdint>

namespace {

// Big-endian, as JPEG segment lengths are stored; only the low 16 bits of value are kept.
void append16(QByteArray& out, int value)
{
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

void append32(QByteArray& out, quint32 value)
{
    quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), 4);
}

// Table-driven CRC-32 as PNG chunks carry it; the static table is built on the first call only.
quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : bytes)
        c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    append32(out, static_cast<quint32>(data.size()));
    // The CRC covers the type and the data but not the length, so the length goes before and the
    // CRC after.
    const QByteArray typed = QByteArray(type) + data;
    out += typed;
    append32(out, crc32(typed));
}

} // namespace

QByteArray hugeGreyJpeg(int width, int height)
{
    QByteArray out("\xFF\xD8", 2);
    // Quantisation table 0: all ones.
    out += QByteArray("\xFF\xDB", 2);
    // Segment lengths count their own two bytes: 2 + 1 table byte + 64 values = 67.
    append16(out, 67);
    out += char(0);
    out += QByteArray(64, char(1));
    // Baseline frame: one grey component, no subsampling.
    out += QByteArray("\xFF\xC0", 2);
    // 2 + precision + height + width + component count + 3 bytes for the one component = 11.
    append16(out, 11);
    out += char(8);
    append16(out, height);
    append16(out, width);
    out += char(1);
    out += char(1);
    out += char(0x11);
    out += char(0);
    // One Huffman code, the single bit 0, in each table: DC difference 0 and end of block.
    for (const char tableClass : {char(0x00), char(0x10)}) {
        out += QByteArray("\xFF\xC4", 2);
        // 2 + class byte + 16 code counts + 1 symbol = 20.
        append16(out, 20);
        out += tableClass;
        QByteArray counts(16, char(0));
        counts[0] = 1;
        out += counts;
        out += char(0);
    }
    out += QByteArray("\xFF\xDA", 2);
    // 2 + component count + 2 for the component + 3 for the spectral range and approximation = 8.
    append16(out, 8);
    out += char(1);
    out += char(1);
    out += char(0);
    out += char(0);
    out += char(63);
    out += char(0);
    // Two zero bits per block; the last byte is filled up with ones.
    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    const qint64 bits = 2 * blocks;
    out += QByteArray(static_cast<qsizetype>(bits / 8), char(0));
    if (bits % 8 != 0)
        out += char(0xFF >> (bits % 8));
    out += QByteArray("\xFF\xD9", 2);
    return out;
}

QByteArray pngWithHugeHeader(int width, int height)
{
    QByteArray out("\x89PNG\r\n\x1A\n", 8);
    QByteArray header;
    append32(header, static_cast<quint32>(width));
    append32(header, static_cast<quint32>(height));
    header += char(8); // bit depth
    header += char(2); // RGB
    header += QByteArray(3, char(0));
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", QByteArray("\x78\x9C\x63\x60\x00\x00", 6));
    appendChunk(out, "IEND", QByteArray());
    return out;
}

QImage plainPicture(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QPainter p(&img);
    // The band is the middle third of the height, in the colour made lighter by a factor of 130.
    p.fillRect(QRect(0, size.height() / 3, size.width(), size.height() / 3), colour.lighter(130));
    return img;
}
