// The windows of src/app: login, change password, start screen, the archive catalogue
// windows, help, about, credits, the import, backup, restore and the collection check.
#include "Shots.h"

#include "Samples.h"
#include "app/ApriCatalogo.h"
#include "app/Avvio.h"
#include "app/Backup.h"
#include "app/CambiaPassword.h"
#include "app/CreaCatalogo.h"
#include "app/Groovarium.h"
#include "app/Guida.h"
#include "app/GuidaTopics.h"
#include "app/Info.h"
#include "app/Password.h"
#include "app/Ripristino.h"
#include "app/Splash.h"
#include "app/Verifica.h"
#include "backup/Make.h"
#include "backup/Settings.h"
#include "import/ImportaCatalogo.h"
#include "import/ImportaModello.h"
#include "platform/Cp1252.h"
#include "platform/ImageButton.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "ArchiveGenerator.h"

namespace {

// Types into the login form and shoots it twice, once as shown and once with the change-password
// button focused. It then opens the change-password form through its button handler and fills both
// password fields.
const shots::Register password("frmPassword", [](shots::Studio& s) {
    TfrmPassword& w = s.application().frmPassword();
    w.showForm();
    QTest::keyClicks(w.txtPassword, QStringLiteral("vinile"));
    s.save(w, QStringLiteral("frmPassword"));
    // A text button with the keyboard focus, as Tab leaves it.
    s.activate(w);
    // The reason given is Tab, where a plain setFocus() would give Qt::OtherFocusReason.
    w.btnCambiaPassword->setFocus(Qt::TabFocusReason);
    s.save(w, QStringLiteral("frmPassword_pulsante_a_fuoco"));
    w.btnCambiaPasswordClick();
    TfrmCambiaPassword& c = s.application().frmCambiaPassword();
    QTest::keyClicks(c.txtPasswordOld, QStringLiteral("vinile"));
    c.txtPasswordNew->setFocus();
    QTest::keyClicks(c.txtPasswordNew, QStringLiteral("microsolco"));
    s.save(c, QStringLiteral("frmCambiaPassword"));
});

const shots::Register avvio("frmAvvio", [](shots::Studio& s) {
    TfrmAvvio& w = s.application().frmAvvio();
    w.showNormal();
    w.resize(1100, 760);
    s.save(w, QStringLiteral("frmAvvio"));
    // Reached with Tab: the focus frame.
    s.activate(w);
    w.btnApp01->setFocus(Qt::TabFocusReason);
    s.save(w, QStringLiteral("frmAvvio_tastiera"));
    // A later start, twelve days after the last backup: no suggestion.
    backup::BackupSettings settings;
    settings.lastVerified = QDateTime::currentDateTimeUtc().addDays(-12);
    backup::writeBackupSettings(s.platform().programFolder, settings);
    TGroovarium later(s.platform());
    later.frmAvvio().showNormal();
    later.frmAvvio().resize(1100, 760);
    s.save(later.frmAvvio(), QStringLiteral("frmAvvio_ultimo_backup"));
    later.frmAvvio().hide();
});

// Three archives with their covers and a few documents: a small collection, but for one
// large scan that keeps the backup going long enough to be seen.
void collezioneDiProva(shots::Studio& s)
{
    // Each archive name with its card count for sampleArchive; every archive also gets covers
    // numbered 1 to 6.
    const std::pair<const char*, int> archivi[] = {
        {"Jazz - prime stampe", 120}, {"Rock progressivo anni 70", 85}, {"Cantautori italiani", 64}};
    for (const auto& [name, cards] : archivi) {
        s.sampleArchive(QString::fromUtf8(name), cards);
        samples::saveCovers(s.platform().programFolder, QString::fromUtf8(name), {1, 2, 3, 4, 5, 6});
    }
    QDir().mkpath(s.pathOf(QStringLiteral("Documenti_Allegati")));
    for (const char* doc : {"Ricevuta fiera di Novegro.pdf", "Certificato di autenticità.pdf"}) {
        QFile f(s.pathOf(QStringLiteral("Documenti_Allegati/") + QString::fromUtf8(doc)));
        // Each document is 40000 bytes of one character; a file that cannot be opened is skipped
        // without a message.
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(40000, 'd'));
    }
    QFile scan(s.pathOf(QStringLiteral("Documenti_Allegati/Scansione copertine.tif")));
    if (scan.open(QIODevice::WriteOnly)) {
        // Three shift-and-xor steps per word fill each 1 MiB block with pseudo-random 32-bit
        // words; 400 blocks make a 400 MiB scan.
        std::uint32_t x = 2463534242u;
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int mib = 0; mib < 400; ++mib) {
            for (int i = 0; i < block.size(); i += 4) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                std::memcpy(block.data() + i, &x, 4);
            }
            scan.write(block);
        }
    }
}

const shots::Register backupShots("frmBackup", [](shots::Studio& s) {
    collezioneDiProva(s);
    // The destination is a temporary folder, removed when stick goes out of scope after the shots.
    QTemporaryDir stick;
    QWidget owner;
    TfrmBackup w(&owner, s.platform());
    w.txtDestinazione->setText(
        QDir(stick.path()).filePath(backup::defaultBackupFileName(QDateTime::currentDateTime())));
    s.save(w, QStringLiteral("frmBackup"));
    w.cmdAvviaClick();
    // The condition also accepts a backup that has already ended, so an early end or failure does
    // not hold the wait.
    s.waitFor(
        "the estimate of the backup",
        [&] { return w.lblQuantita->text().contains(QStringLiteral("rimanent")) || !w.inCorso(); }, 60000);
    s.save(w, QStringLiteral("frmBackup_avanzamento"));
    // The second wait, with a larger limit, is for the whole run to end.
    s.waitFor(
        "the backup verified", [&] { return !w.inCorso(); }, 120000);
    s.save(w, QStringLiteral("frmBackup_verificato"));
});

// The preview of a backup made some weeks ago: one archive has grown since, one was
// deleted, one is as it was.
const shots::Register ripristinoShots("frmRipristino", [](shots::Studio& s) {
    collezioneDiProva(s);
    QTemporaryDir stick;
    const QString zip = QDir(stick.path()).filePath(QStringLiteral("Groovarium_Pro_backup_2024-03-24_1030.zip"));
    backup::Work work;
    // The backup is made before the collection changes, with a fixed timestamp that matches the
    // zip's name.
    backup::makeBackup(s.platform().programFolder, zip, work, QDateTime(QDate(2024, 3, 24), QTime(10, 30)).toUTC());
    // The rock archive is rewritten by the generator and the cantautori archive is deleted, so the
    // preview compares the zip against a collection that has moved on.
    generator::writeArchive(s.pathOf(QStringLiteral("Rock progressivo anni 70.vin")), 97, 2);
    QFile::remove(s.pathOf(QStringLiteral("Cantautori italiani.vin")));
    // The window is given an open descriptor of the zip besides its path; the descriptor is closed
    // only after the inner block has destroyed the window.
    const int fd = ::open(QFile::encodeName(zip).constData(), O_RDONLY | O_CLOEXEC);
    QWidget owner;
    {
        TfrmRipristino w(&owner, s.platform(), fd, zip);
        s.waitFor(
            "the backup checked", [&] { return w.stato() != TfrmRipristino::Stato::Verifica; }, 60000);
        w.optScelti->click();
        // With the chosen-archives option on, the second listed archive is unchecked to show a
        // partial selection.
        w.lstArchivi->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        s.save(w, QStringLiteral("frmRipristino"));
    }
    ::close(fd);
});

// The check of a collection that has been through a power cut and a shared folder: a card
// torn at the end of one archive, a cover cut short, photos of a deleted archive, a link
// at the settings. Then the same collection once repaired.
const shots::Register verificaShots("frmVerifica", [](shots::Studio& s) {
    const std::pair<const char*, int> archivi[] = {{"Jazz - prime stampe", 120}, {"Rock progressivo anni 70", 85}};
    for (const auto& [name, cards] : archivi) {
        const QString nome = QString::fromUtf8(name);
        s.sampleArchive(nome, cards);
        samples::saveCovers(s.platform().programFolder, nome, {1, 2, 3, 4, 5, 6});
        // Six 600x600 photos per archive under the B name, besides the covers.
        for (int p = 1; p <= 6; ++p)
            samples::disc(QSize(600, 600))
                .save(s.pathOf(QStringLiteral("Foto_Vinili/%1_Foto_B_%2.jpg").arg(nome).arg(p)), "jpg");
    }
    const QString rock = s.pathOf(QStringLiteral("Rock progressivo anni 70.vin"));
    QFile torn(rock);
    // The appended run of x bytes stands for the torn card; the file is closed before the check
    // reads it.
    if (torn.open(QIODevice::Append))
        torn.write(QByteArray(1210, 'x'));
    torn.close();
    QFile cover(s.pathOf(QStringLiteral("Foto_Vinili/Jazz - prime stampe_Foto_A_4.jpg")));
    // The cover keeps only its first half; resize truncates the file in place.
    if (cover.open(QIODevice::ReadWrite))
        cover.resize(cover.size() / 2);
    cover.close();
    // A photo named for an archive that has no .vin file in the collection.
    samples::disc(QSize(300, 300)).save(s.pathOf(QStringLiteral("Foto_Vinili/Blues_Foto_A_1.jpg")), "jpg");
    // Impostazioni.ini becomes a symbolic link to a system file outside the collection.
    QFile::link(QStringLiteral("/etc/hostname"), s.pathOf(QStringLiteral("Impostazioni.ini")));

    QWidget owner;
    TfrmVerifica w(&owner, s.platform());
    s.save(w, QStringLiteral("frmVerifica"));
    {
        // Another program saving into the second archive: the check waits for it, half way.
        const int other = ::open(QFile::encodeName(rock).constData(), O_RDWR | O_CLOEXEC);
        // An OFD lock belongs to this open file description, so it conflicts with locks the check
        // takes through its own descriptors, even inside this same process. The zeroed l_start and
        // l_len cover the whole file.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        ::fcntl(other, F_OFD_SETLK, &fl);
        w.cmdAvviaClick();
        // The shot is taken while the lock is still held, once progress shows at least the first
        // archive read.
        s.waitFor("the first archive read", [&] { return w.prgAvanzamento->value() > 0 || !w.inCorso(); }, 5000);
        s.save(w, QStringLiteral("frmVerifica_avanzamento"));
        ::close(other);
    }
    s.waitFor("the check done", [&] { return !w.inCorso(); }, 60000);
    s.save(w, QStringLiteral("frmVerifica_rapporto"));
    // Scrolled to the end for a second picture of the same report.
    w.txtRapporto->verticalScrollBar()->setValue(w.txtRapporto->verticalScrollBar()->maximum());
    s.save(w, QStringLiteral("frmVerifica_rapporto_fine"));
    w.cmdRiparaClick(); // the studio answers yes
    s.waitFor("the check after the repair", [&] { return !w.inCorso(); }, 60000);
    s.save(w, QStringLiteral("frmVerifica_riparato"));
});

const shots::Register catalogo("frmApriCatalogo", [](shots::Studio& s) {
    TGroovarium& app = s.application();
    app.frmAvvio().show();
    app.frmAvvio().imgApp01Click();
    TfrmCreaCatalogo& c = app.frmCreaCatalogo();
    c.showNormal();
    c.resize(1100, 760);
    // The name is typed and the window shot, then the form is cancelled before the archives for
    // the open window are made.
    QTest::keyClicks(c.txtFile, QStringLiteral("Rock progressivo anni 70"));
    s.save(c, QStringLiteral("frmCreaCatalogo"));
    c.btnAnnullaClick();

    // The three archives, three cards each, exist before imgApp02Click opens the list.
    for (const char* name : {"Jazz - prime stampe", "Rock progressivo anni 70", "Cantautori italiani"})
        s.sampleArchive(QString::fromUtf8(name), 3);
    app.frmAvvio().imgApp02Click();
    TfrmApriCatalogo& w = app.frmApriCatalogo();
    w.showNormal();
    w.resize(1100, 760);
    const auto found = w.lstFiles->findItems(QStringLiteral("Jazz - prime stampe.vin"), Qt::MatchExactly);
    // The selection is skipped if the list holds no item named exactly like this.
    if (!found.isEmpty())
        found.front()->setSelected(true);
    s.save(w, QStringLiteral("frmApriCatalogo"));
});

const shots::Register guida("frmGuida", [](shots::Studio& s) {
    QWidget owner;
    // Each topic gets a fresh TfrmGuida, destroyed at the end of its iteration, with the topic
    // shown in it.
    for (const auto& [topic, file] :
         {std::pair{&guidaAvvio(), "frmGuida"}, std::pair{&guidaArchivi(), "frmGuida_archivi"}}) {
        TfrmGuida g(&owner, s.platform());
        g.mostra(*topic);
        s.save(g, QString::fromLatin1(file));
    }
    TfrmInfo info(&owner, s.platform());
    s.save(info, QStringLiteral("frmInfo"));
    TfrmSplash splash(&owner, s.platform());
    s.save(splash, QStringLiteral("frmSplash"));
});

// A Discogs export of twenty records, four of them marked (repeated, cut, characters the
// archive cannot hold), and an Italian spreadsheet whose columns the user chooses.
const shots::Register importa("frmImportaCatalogo", [](shots::Studio& s) {
    QByteArray discogs = QByteArrayLiteral(
        "Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,Date Added,"
        "Collection Media Condition,Collection Sleeve Condition,Collection Notes\r\n"
        "DGC-24425,Nirvana (2),Nevermind,DGC,\"LP, Album, RE\",5,1991,1613227,Grunge,2021-03-14 18:22:05,"
        "Near Mint (NM or M-),Very Good Plus (VG+),\r\n");
    const char* const artists[] = {"Lucio Battisti", "Mina", "Fabrizio De André", "Pino Daniele", "Banco (2)"};
    // Sixteen ordinary rows cycling through five artists and three folders. With the first record
    // and the three marked ones below, they make twenty records.
    for (int i = 0; i < 16; ++i)
        discogs += QByteArray("LP ") + QByteArray::number(1000 + i) + "," + artists[i % 5] + ",Album numero " +
                   QByteArray::number(i + 1) + ",Ricordi,\"LP, Album\",," + QByteArray::number(1970 + i) + "," +
                   QByteArray::number(900000 + i) + ",Mobile " + QByteArray::number(i % 3 + 1) +
                   ",2020-01-01 10:00:00,Very Good Plus (VG+),Near Mint (NM or M-),\r\n";
    discogs += "LP 2000,Sakamoto,\"\xE5\x9D\x82\xE6\x9C\xAC Ry\xC5\xABichi\",Midi,LP,,1978,911,,,Mint (M),,\r\n";
    // The first record again, differing only in case, a leading space and the spacing of the
    // title.
    discogs += " dgc-24425,nirvana (2),NEVER MIND,DGC,LP,,1991,1613227,,,,,seconda copia\r\n";
    // A title 150 characters long.
    discogs += "LP 3000,Area,\"" + QByteArray(150, 'A') + "\",Cramps,LP,,1975,912,,,,,\r\n";
    // Windows-1252 but for one line added by another program in UTF-8; a value that is no
    // amount, a row short of cells.
    const QByteArray foglio =
        cp1252::encode(QStringLiteral(
            "Titolo;Artista;Anno di uscita;Valore stimato;Genere;Note\r\n"
            "Crêuza de mä;Fabrizio De André;1984;45,50;Cantautori;\"Prima stampa; copertina apribile\"\r\n"
            "La voce del padrone;Franco Battiato;1981;1.250;Pop;Autografo — dedica\r\n"
            "Anime salve;Fabrizio De André;01/03/1996;€ 30;Cantautori;\r\n"
            "Bollicine;Vasco Rossi;1983;circa venti;Rock;\r\n"
            "Sanremo 1971;Autori vari\r\n")) +
        QStringLiteral("Città vuota;Mina;1963;12,5 €;Pop;copia di papà\r\n").toUtf8();
    QWidget owner;
    const std::pair<QByteArray, const char*> files[] = {{discogs, "battisti-collection-20240115.csv"},
                                                        {foglio, "Dischi di casa.csv"}};
    for (const auto& [bytes, name] : files) {
        const QString path = s.pathOf(QString::fromUtf8(name));
        QFile f(path);
        // A file that cannot be written ends the lambda, so the shots after it are not taken.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return;
        f.close();
        TfrmImportaCatalogo w(owner, s.platform(), csv::read(path), path);
        w.showNormal();
        w.resize(1100, 760);
        // Tells the two files apart by their bytes: the Discogs file is shot with repeated rows
        // excluded and the preview scrolled to its last row, the long-title record.
        if (bytes == discogs) {
            w.chkEscludiRipetute->click();
            w.grdAnteprima->scrollTo(w.model().index(w.model().rowCount() - 1, 0));
            s.save(w, QStringLiteral("frmImportaCatalogo_segnate"));
        } else {
            s.save(w, QStringLiteral("frmImportaCatalogo_colonne"));
        }
    }
});

} // namespace
