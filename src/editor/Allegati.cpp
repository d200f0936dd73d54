#include "editor/Allegati.h"

#include "platform/Cp1252.h"
#include "platform/SafeFile.h"
#include "storage/Scheda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace allegati {

QString cartella(const QString& programFolder)
{
    return programFolder + QStringLiteral("Documenti_Allegati/");
}

QString nomeNudo(const QString& nome)
{
    const QString nudo = QFileInfo(trimControls(nome)).fileName();
    if (nudo == u"." || nudo == u"..")
        return {};
    return nudo;
}

QString percorso(const QString& programFolder, const QString& nome)
{
    const QString nudo = nomeNudo(nome);
    return nudo.isEmpty() ? QString() : cartella(programFolder) + nudo;
}

std::optional<QString> nomeArchiviabile(const QString& fileName)
{
    QString out;
    out.reserve(fileName.size());
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        if (c.isHighSurrogate() && i + 1 < fileName.size() && fileName.at(i + 1).isLowSurrogate()) {
            out += u'_'; // one character outside the basic plane
            ++i;
        } else if (cp1252::fromUnicode(c.unicode()) == '?' && c != u'?') {
            out += u'_';
        } else {
            out += c;
        }
    }
    const QString nome = nomeNudo(out);
    if (nome.isEmpty() || nome.size() > campoInfo(Campo::File01).capacity)
        return std::nullopt;
    return nome;
}

bool stessoFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool copia(const QString& sorgente, const QString& destinazione)
{
    QFile in(sorgente);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    SafeFile out(destinazione);
    if (!out.isOpen())
        return false;
    // The kernel copies without passing the bytes through here (and clones them where
    // the file system can). Where it cannot at all (another file system on an old
    // kernel, a file system without the call), the bytes are read and written.
    qint64 copiati = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, 1 << 30, 0);
        if (n > 0) {
            copiati += n;
            continue;
        }
        if (copiati > 0)
            return n == 0 && out.commit(); // a failure half-way discards the temporary file
        break;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!out.write(buffer.constData(), n))
            return false;
    }
    return out.commit();
}

} // namespace allegati
