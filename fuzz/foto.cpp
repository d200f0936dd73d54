// Photo loading through the photo store's loader: any bytes as the cover photo of a
// card (the photo folder may be copied from elsewhere, or a file there damaged). Beside
// "no crash": a photo that loads has a picture, keeps for saving exactly the bytes it
// was read from when they are JPEG, and the missing disc photo leaves its side empty.

#include "FuzzSupport.h"

#include "storage/FotoStore.h"

#include <QByteArray>
#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString& folder = fuzz::programFolder();
    static const bool made = fotostore::ensureFolder(folder);
    FUZZ_CHECK(made);
    const QString archive = QStringLiteral("Rock");
    const QString position = QStringLiteral("1");
    fuzz::writeInput(fotostore::path(folder, archive, position, fotostore::Lato::Copertina), data, size);

    const fotostore::Coppia coppia = fotostore::load(folder, archive, position);
    FUZZ_CHECK(!coppia.disco.has_value());
    if (!coppia.copertina)
        return 0;
    const TFoto& foto = *coppia.copertina;
    FUZZ_CHECK(!foto.isNull());
    FUZZ_CHECK(foto.image.width() > 0 && foto.image.height() > 0);
    if (!foto.jpeg.isEmpty())
        FUZZ_CHECK(foto.jpeg == QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
