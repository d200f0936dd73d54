/*
 * Builds a test collection on disk and reads folders back for comparison. writeCollection fills a
 * program folder with archives written through writeCards from cards that card assembles, plus
 * photos and attachments whose contents come from sampleBytes. folderSnapshot then maps every
 * entry below a folder to its contents, so a test can take one snapshot before an operation and
 * one after it and compare the two maps.
 */
#include "support/Collezione.h"

#include "support/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// Every card has the same value and is not for sale, so cards differ only in title and the two
// attachment fields, which stay empty when not given.
TScheda card(const QString& title, const QString& file01 = {}, const QString& file02 = {})
{
    TScheda s = emptyScheda();
    putText(s, Campo::Titolo, title);
    putText(s, Campo::Valore, QStringLiteral("10,00"));
    putText(s, Campo::InVendita, kInVenditaNo);
    putText(s, Campo::File01, file01);
    putText(s, Campo::File02, file02);
    return s;
}

} // namespace

QByteArray sampleBytes(const QString& name, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Setting the low bit keeps the xorshift state from being zero, which would make every
    // following byte zero; the same name gives the same bytes.
    quint32 x = static_cast<quint32>(qHash(name)) | 1u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = static_cast<char>(x);
    }
    return bytes;
}

void writeCollection(const QString& f)
{
    QDir().mkpath(f + QStringLiteral("Foto_Vinili"));
    QDir().mkpath(f + QStringLiteral("Documenti_Allegati"));
    writeCards(f + QStringLiteral("Rock.vin"),
               {card(QStringLiteral("Nevermind"), QStringLiteral("Ricevuta.pdf")),
                card(QStringLiteral("In Utero"), QStringLiteral("Certificato è.pdf"), QStringLiteral("Comune.pdf")),
                card(QStringLiteral("Bleach"))});
    writeCards(f + QStringLiteral("Jazz.vin"), {card(QStringLiteral("Kind of Blue"), QStringLiteral("Comune.pdf")),
                                                card(QStringLiteral("Blue Train"))});
    for (const char* photo : {"Rock_Foto_A_1.jpg", "Rock_Foto_B_1.jpg", "Rock_Foto_A_2.jpg", "Rock_Foto_B_2.jpg",
                              "Jazz_Foto_A_1.jpg", "Jazz_Foto_B_1.jpg", "Rock_Foto_A_Foto_A_1.jpg"}) {
        const QString name = QString::fromUtf8(photo);
        writeFile(f + QStringLiteral("Foto_Vinili/") + name, sampleBytes(name, 20000));
    }
    for (const char* doc : {"Ricevuta.pdf", "Certificato è.pdf", "Comune.pdf", "Orfano.txt"}) {
        const QString name = QString::fromUtf8(doc);
        writeFile(f + QStringLiteral("Documenti_Allegati/") + name, sampleBytes(name, 5000));
    }
    writeFile(f + QStringLiteral("unins000.dll"), "[Accesso]\r\nValore=0A1B2C\r\n");
    writeFile(f + QStringLiteral("Impostazioni.ini"), "[Inventario]\nProprietario=Mario Rossi\n");
}

std::map<QString, QByteArray> folderSnapshot(const QString& folder)
{
    std::map<QString, QByteArray> all;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString key = base.relativeFilePath(path);
        if (info.isSymLink())
            all[key] = "-> " + QFile::encodeName(info.symLinkTarget());
        else if (info.isDir())
            all[key] = "<dir>";
        else
            all[key] = readFile(path);
    }
    return all;
}
