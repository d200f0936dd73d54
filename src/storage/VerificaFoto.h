#pragma once

#include <QByteArray>

// Whether the bytes of a photo file make a picture that shows whole, without paying for
// decoding it: a 12-megapixel photo takes a tenth of a second or more to decode, and a
// collection holds tens of thousands.
//
// The codec reads the header (format, size, and for JPEG its tables); a picture larger than
// the program decodes (the limit of allowLargePhotos()) would only ever show blank. A JPEG's markers
// are then walked to its end marker, which finds at the speed of reading what a copy cut
// short, a torn write or a power cut leaves (the end missing, zeros or garbage where the
// markers should be): JPEG decoders fill a picture cut short with grey and report success,
// so even a full decode would not tell. Other formats, which the photo store never writes,
// are decoded whole, a bitmap after its header's length is checked against the file's.
namespace verifica {

// Other formats are decoded within Qt's allocation limit: call allowLargePhotos() on the
// user-interface thread first, as every window that decodes photos does.
enum class PhotoRead { Whole, Broken, TooLarge };
PhotoRead readPhoto(const QByteArray& bytes);
inline bool photoReadsWhole(const QByteArray& bytes)
{
    return readPhoto(bytes) == PhotoRead::Whole;
}

// The marker walk alone: start of image, segments with their lengths, entropy-coded data
// that holds only stuffed bytes and restart markers, and the end of image marker. Bytes
// after the end marker (a camera's trailer) are allowed.
bool jpegStructureWhole(const char* data, qsizetype size);

} // namespace verifica
