#include "storage/Salvataggio.h"

#include "platform/ProgramFiles.h"
#include "platform/SafeFile.h"
#include "storage/Archivio.h"
#include "storage/FotoStore.h"
#include "storage/Journal.h"

#include <memory>
#include <vector>

namespace salvataggio {

namespace {

[[noreturn]] void fallito(const char* what)
{
    throw EArchivioAccess(std::string("card save failed: ") + what);
}

// The journal, written whole and synced with its folder before anything it protects is
// touched. False when it could not be: nothing was changed, and no journal is left.
bool scriviGiornale(const fileio::Dir& folder, const journal::Record& record)
{
    const QString name = journal::fileName(record.archive);
    fileio::Fd fd = fileio::openRegular(folder, name, O_WRONLY | O_CREAT | O_EXCL);
    if (!fd)
        return false;
    const QByteArray bytes = journal::encode(record);
    if (fileio::writeFully(fd.get(), bytes.constData(), static_cast<std::size_t>(bytes.size())) &&
        fileio::syncData(fd.get()) && folder.sync())
        return true;
    fd.reset();
    fileio::remove(folder, name);
    return false;
}

} // namespace

Esito salva(TArchivio& archivio, const Richiesta& richiesta)
{
    TArchivioLock lock(archivio);
    Esito esito;
    esito.senzaBlocco = !lock.held();
    // A change that another program left half done is undone before this one starts.
    if (journal::recover(archivio) == journal::Recovery::Failed)
        fallito("recovery");
    const int count = archivio.count();
    int indice = count;
    if (richiesta.posizione) {
        if (*richiesta.posizione < 1 || *richiesta.posizione > count)
            fallito("no such card");
        indice = *richiesta.posizione - 1;
        esito.riscritta = true;
    }
    esito.posizione = indice + 1;
    if (archivio.shared())
        archivio.makePrivate();

    const fileio::Dir& cartella = archivio.folder();
    journal::Record record;
    record.archive = archivio.fileName();
    record.offset = std::int64_t(indice) * std::int64_t(kSchedaSize);
    record.oldLength = archivio.sizeBytes();
    if (record.offset < record.oldLength) {
        record.oldBytes.resize(qsizetype(std::min<std::int64_t>(kSchedaSize, record.oldLength - record.offset)));
        if (!fileio::readFullyAt(archivio.handle(), record.oldBytes.data(), std::size_t(record.oldBytes.size()),
                                 record.offset))
            fallito("read");
    }

    // 1. The new photos, each in a temporary file of its own, synced.
    fileio::Dir foto;
    std::vector<std::unique_ptr<SafeFile>> nuove;
    if (richiesta.foto[0] || richiesta.foto[1]) {
        foto = fileio::Dir::openIn(cartella, programfiles::kFotoVinili, true, &esito.motivoFoto);
        // A link or a file at the folder's name is refused, and the card saved alone, as
        // the user is told; a folder that cannot be opened or made fails the whole save.
        if (!foto.isOpen() && esito.motivoFoto != fileio::Failure::Link &&
            esito.motivoFoto != fileio::Failure::NotRegular)
            fallito("photo folder");
        esito.fotoSalvate = foto.isOpen();
    }
    if (foto.isOpen()) {
        const fotostore::Lato lati[2] = {fotostore::Lato::Copertina, fotostore::Lato::Disco};
        for (int i = 0; i < 2; ++i) {
            if (!richiesta.foto[i])
                continue;
            const QString nome =
                fotostore::fileName(richiesta.nomeArchivio, QString::number(esito.posizione), lati[i]);
            auto file = std::make_unique<SafeFile>(foto, nome);
            if (!file->write(*richiesta.foto[i]) || !file->syncOnly())
                fallito("photo");
            // Whatever stands at the name, a link too, is moved aside and put back.
            const bool esisteva = fileio::nameTaken(foto, nome);
            record.photos.push_back({nome, esisteva, esisteva ? fileio::temporaryName(fileio::kAsideSuffix) : QString(),
                                     file->temporaryName()});
            nuove.push_back(std::move(file));
        }
    }

    // 2. The journal: from here on, the change is undone should it stop.
    if (!scriviGiornale(cartella, record))
        fallito("journal");
    const auto annulla = [&](const char* what) {
        // Undone now; should even that fail, the journal stays for the next open.
        journal::rollBack(archivio, record);
        fallito(what);
    };

    // 3. The old photos aside, the new ones in.
    for (std::size_t i = 0; i < record.photos.size(); ++i) {
        const journal::Photo& p = record.photos[i];
        if (p.existed && !fileio::rename(foto, p.name, foto, p.aside))
            annulla("photo aside");
        if (!fileio::rename(foto, p.incoming, foto, p.name))
            annulla("photo in");
        nuove[i]->release();
    }

    // 4. The card, then the names of the photos.
    try {
        archivio.seek(indice);
        archivio.write(richiesta.scheda);
    } catch (const EArchivioAccess&) {
        annulla("card");
    }
    if (!record.photos.empty() && !foto.sync())
        annulla("photo folder");

    // 5. The commit. A folder that fails to sync afterwards still shows the change done.
    if (!fileio::remove(cartella, journal::fileName(record.archive)))
        annulla("commit");
    cartella.sync();

    // 6. What the change moved aside.
    for (const journal::Photo& p : record.photos)
        if (p.existed)
            fileio::remove(foto, p.aside);
    return esito;
}

} // namespace salvataggio
