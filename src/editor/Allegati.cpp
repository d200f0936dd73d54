#include "editor/Allegati.h"

#include "platform/Cp1252.h"
#include "storage/Scheda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(destinazione);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return false; // the unfinished temporary file goes with `out`
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            return false;
    }
    return out.commit();
}

} // namespace allegati
