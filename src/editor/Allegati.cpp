/*
 * Every name is reduced to a bare file name before a path is built from it: percorso and
 * nomeArchiviabile both go through nomeNudo. riferimenti reads each .vin archive of the program
 * folder with forEachCard and compares the stored Windows-1252 bytes of the three attachment
 * fields, grouping card positions by archive. domandaSostituzione turns those results, and a name
 * from nomeLibero, into the overwrite question. A copy opens and checks its source once through
 * Sorgente, then copia writes into a SafeFile. It tries copy_file_range first, falls back to pread
 * and write when the kernel copies nothing, and commits only a whole copy.
 */
#include "editor/Allegati.h"

#include "platform/Cp1252.h"
#include "platform/ProgramFiles.h"
#include "platform/SafeFile.h"
#include "storage/Archivio.h"
#include "storage/Scheda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace allegati {

QString cartella(const QString& programFolder)
{
    // The trailing '/' lets percorso append a bare name directly.
    return programFolder + programfiles::kDocumentiAllegati + u'/';
}

QString nomeNudo(const QString& nome)
{
    // fileName() keeps only what follows the last '/', so "../../x" becomes "x", and a name ending
    // in '/' gives an empty string.
    const QString nudo = QFileInfo(trimControls(nome)).fileName();
    // "." and ".." come out of fileName() unchanged and would name the folder or its parent, so
    // they count as no name at all.
    if (nudo == u"." || nudo == u"..")
        return {};
    return nudo;
}

QString percorso(const QString& programFolder, const QString& nome)
{
    const QString nudo = nomeNudo(nome);
    // An empty bare name gives an empty path rather than the folder itself, so a caller never
    // opens or replaces the folder.
    return nudo.isEmpty() ? QString() : cartella(programFolder) + nudo;
}

std::optional<QString> nomeArchiviabile(const QString& fileName)
{
    QString out;
    out.reserve(fileName.size());
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        // A surrogate pair is a single character, so it becomes a single '_' and the low half is
        // skipped. A lone surrogate falls through to the code-page test below.
        if (c.isHighSurrogate() && i + 1 < fileName.size() && fileName.at(i + 1).isLowSurrogate()) {
            out += u'_'; // one character outside the basic plane
            ++i;
        } else if (cp1252::fromUnicode(c.unicode()) == '?' && c != u'?') {
            out += u'_';
        } else {
            out += c;
        }
    }
    // The replacement runs before nomeNudo, so the length limit is checked on the exact name that
    // will be stored. The capacity of File01 is the limit for the name.
    const QString nome = nomeNudo(out);
    if (nome.isEmpty() || nome.size() > campoInfo(Campo::File01).capacity)
        return std::nullopt;
    return nome;
}

bool stessoFile(const QString& scelto, const QString& nome)
{
    struct stat a {};
    struct stat b {};
    // stat follows a link at `scelto` to the picked file, while lstat looks at the entry at `nome`
    // itself. Equal device and inode mean one file, and either call failing gives false.
    return ::stat(QFile::encodeName(scelto).constData(), &a) == 0 &&
           ::lstat(QFile::encodeName(nome).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::vector<Riferimenti> riferimenti(const QString& programFolder, const QString& nome, const QString& archivioEscluso,
                                     int posizioneEsclusa)
{
    // The name is encoded to Windows-1252 and compared with trimmedRawText, so the test is on the
    // stored bytes rather than on decoded text.
    const QByteArray cercato = cp1252::encode(trimControls(nome));
    const std::string_view atteso(cercato.constData(), static_cast<std::size_t>(cercato.size()));
    // Made absolute so that it compares equal to the absoluteFilePath built for each listed
    // archive.
    const QString escluso = archivioEscluso.isEmpty() ? QString() : QFileInfo(archivioEscluso).absoluteFilePath();
    std::vector<Riferimenti> out;
    // An empty name returns no references, because it would otherwise match every card with an
    // empty attachment field.
    if (atteso.empty())
        return out;
    const QDir cartella(programFolder);
    // Hidden archives are included, and sorting by name keeps the order of the result stable.
    const QStringList archivi = cartella.entryList({QStringLiteral("*.vin")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : archivi) {
        const QString path = cartella.absoluteFilePath(file);
        // Only the excluded archive skips posizioneEsclusa; every other archive compares against
        // 0.
        const int salta = path == escluso ? posizioneEsclusa : 0;
        // chopped(4) drops ".vin" to leave the archive's name.
        Riferimenti r{file.chopped(4), {}};
        try {
            forEachCard(path, [&](const TScheda& scheda, int posizione) {
                if (posizione == salta)
                    return;
                for (const Campo c : {Campo::File01, Campo::File02, Campo::File03}) {
                    if (trimmedRawText(scheda, c) == atteso) {
                        r.posizioni.push_back(posizione);
                        // The return ends this card, so a card naming the file in two fields is
                        // listed once.
                        return;
                    }
                }
            });
        } catch (const EArchivioAccess&) {
            // An unreadable archive is skipped, and any positions gathered before the throw go
            // with r.
            continue;
        }
        if (!r.posizioni.empty())
            out.push_back(std::move(r));
    }
    return out;
}

QString nomeLibero(const QString& cartella, const QString& nome)
{
    // The last dot is taken, so "a.tar.gz" gives base "a.tar" and extension ".gz".
    const qsizetype punto = nome.lastIndexOf(u'.');
    // A name that begins with its only dot (".config") has no extension.
    QString base = punto > 0 ? nome.left(punto) : nome;
    const QString estensione = punto > 0 ? nome.mid(punto) : QString();
    const int capacita = campoInfo(Campo::File01).capacity;
    // For "Ricevuta.pdf" with "Ricevuta (2).pdf" taken, the next try is "Ricevuta (3).pdf". The
    // loop only ends on a free name.
    for (int n = 2;; ++n) {
        const QString segno = QStringLiteral(" (%1)").arg(n);
        // The base shrinks until the candidate fits the field, and keeps at least one character.
        // It stays shortened for higher numbers, and the extension is not cut.
        while (base.size() > 1 && base.size() + segno.size() + estensione.size() > capacita)
            base.chop(1);
        const QString candidato = base + segno + estensione;
        if (!safefile::nameTaken(cartella + candidato))
            return candidato;
    }
}

namespace {

// "2", "2 e 5", "2, 5 e 9"; past ten positions, the rest counted.
QString elencoPosizioni(const std::vector<int>& posizioni)
{
    // With 12 positions the text reads "1, 2, …, 9, 10 e altre 2". riferimenti only returns
    // archives with at least one position, so takeLast always has an item.
    constexpr std::size_t kMostrate = 10;
    QStringList numeri;
    for (std::size_t i = 0; i < posizioni.size() && i < kMostrate; ++i)
        numeri << QString::number(posizioni[i]);
    if (posizioni.size() > kMostrate)
        numeri << QStringLiteral("altre %1").arg(posizioni.size() - kMostrate);
    const QString ultima = numeri.takeLast();
    return numeri.isEmpty() ? ultima : numeri.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultima;
}

} // namespace

QString domandaSostituzione(const std::vector<Riferimenti>& altri, const QString& nomeNuovo)
{
    QString testo = QStringLiteral("Attenzione: nella cartella dei documenti allegati è presente un file con lo "
                                   "stesso nome.\r\n\r\n");
    // With no other card referring to the file, only the overwrite question remains.
    if (!altri.empty()) {
        QStringList dove;
        for (const Riferimenti& r : altri)
            dove << QStringLiteral("archivio «%1», %2 %3")
                        .arg(r.archivio, r.posizioni.size() == 1 ? QStringLiteral("scheda") : QStringLiteral("schede"),
                             elencoPosizioni(r.posizioni));
        testo += QStringLiteral("Lo stesso file è allegato anche a: %1. Sostituendolo, cambia anche per quelle "
                                "schede.\r\n\r\n")
                     .arg(dove.join(QStringLiteral("; ")));
    }
    return testo + QStringLiteral("Si vuole sovrascrivere il file esistente? Con «Conserva entrambi» il nuovo file "
                                  "viene allegato come «%1».")
                       .arg(nomeNuovo);
}

Sorgente::Sorgente(const QString& path)
{
    // Without waiting: opening a FIFO for reading would wait for a writer.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A failed open or fstat leaves the state Illeggibile.
    if (m_fd < 0)
        return;
    struct stat st {};
    // fstat checks the descriptor that will be read, not whatever stands at the path later.
    if (::fstat(m_fd, &st) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        m_stato = Stato::NonRegolare;
        return;
    }
    // The size is read once here; both copy loops stop at it.
    m_dimensione = st.st_size;
    m_stato = Stato::Pronta;
}

Sorgente::~Sorgente()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace {

// Small enough that a stop is heard within a moment, large enough to cost nothing.
constexpr qint64 kBlocco = 8 << 20;

// The kernel copies without passing the bytes through here (and clones them where the
// file system can). False, with nothing copied, where it cannot at all (another file
// system, a file system without the call).
bool copiaNelKernel(int in, int out, qint64 totale, qint64& copiati, const Avanza& avanza, bool& fermata)
{
    // `da` is the source offset, advanced by the call. A null output offset uses out's own file
    // position, so after zero bytes copied the fallback still writes from the start.
    loff_t da = 0;
    while (copiati < totale) {
        const ssize_t n =
            ::copy_file_range(in, &da, out, nullptr, static_cast<size_t>(std::min(kBlocco, totale - copiati)), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero before the total (the file shrank) or an error both give false; copia tells the two
        // apart by `copiati`.
        if (n <= 0)
            return false;
        copiati += n;
        if (avanza && !avanza(copiati, totale)) {
            fermata = true;
            // A stop returns true, so copia does not start the fallback copy.
            return true;
        }
    }
    return true;
}

} // namespace

EsitoCopia copia(const Sorgente& sorgente, const QString& destinazione, const Avanza& avanza)
{
    if (sorgente.stato() != Sorgente::Stato::Pronta)
        return EsitoCopia::Fallita;
    // Until commit, the bytes go to the temporary file; returning without commit leaves the target
    // untouched.
    SafeFile out(destinazione);
    if (!out.isOpen())
        return EsitoCopia::Fallita;
    const qint64 totale = sorgente.dimensione();
    qint64 copiati = 0;
    bool fermata = false;
    if (!copiaNelKernel(sorgente.handle(), out.handle(), totale, copiati, avanza, fermata)) {
        if (copiati > 0)
            return EsitoCopia::Fallita; // a failure half-way discards the temporary file
        // The buffer is at least one byte, even for an empty file, and at most kBlocco. An empty
        // file skips both loops and commits an empty copy.
        QByteArray buffer(static_cast<qsizetype>(std::min<qint64>(kBlocco, std::max<qint64>(totale, 1))),
                          Qt::Uninitialized);
        while (copiati < totale && !fermata) {
            const qint64 quanti = std::min<qint64>(buffer.size(), totale - copiati);
            // pread takes the offset `copiati`, so the descriptor's own position plays no part.
            const ssize_t n = ::pread(sorgente.handle(), buffer.data(), static_cast<size_t>(quanti), copiati);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || !out.write(buffer.constData(), n))
                return EsitoCopia::Fallita;
            copiati += n;
            fermata = avanza && !avanza(copiati, totale);
        }
    }
    // A stopped copy returns without commit, so the temporary file is discarded.
    if (fermata)
        return EsitoCopia::Annullata;
    return out.commit() ? EsitoCopia::Copiata : EsitoCopia::Fallita;
}

bool copia(const QString& sorgente, const QString& destinazione)
{
    const Sorgente aperta(sorgente);
    // With no Avanza, nothing is reported and nothing can stop the copy.
    return copia(aperta, destinazione) == EsitoCopia::Copiata;
}

} // namespace allegati
