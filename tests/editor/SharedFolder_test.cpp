// Two programs on one program folder: saves of both go through the archive's write lock.
// The writers run in processes of their own (this test binary started again as a
// worker), because the lock is meant for other programs.

#include "EditorFixture.h"

#include "../bench/ArchiveGenerator.h"
#include "editor/Navigazione.h"
#include "storage/Archivio.h"
#include "storage/FotoStore.h"
#include "support/FailingCalls.h"
#include "support/Files.h"
#include "support/Worker.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

constexpr int kInitialCards = 20;
constexpr int kAppendsPerWorker = 500;

// The fields a writer stamps with one text: far apart in the card, so that a card
// mixed from two writes shows as fields that disagree.
constexpr Campo kStamped[] = {Campo::Titolo, Campo::Editore, Campo::Descrizione, Campo::Testo, Campo::Note};

TScheda stampedCard(const QString& tag)
{
    TScheda s = emptyScheda();
    for (Campo c : kStamped)
        putText(s, c, tag);
    putText(s, Campo::Valore, QStringLiteral("0,00"));
    putText(s, Campo::InVendita, kInVenditaNo);
    return s;
}

// The card's stamp, or an empty text when its stamped fields disagree (a torn card).
QString stampOf(const TScheda& s)
{
    const QString tag = takeText(s, kStamped[0]);
    for (Campo c : kStamped)
        if (takeText(s, c) != tag)
            return QString();
    return tag;
}

// A photo whose file says which card it belongs to: a small JPEG with the card's
// stamp after its end marker, where decoders do not look.
TFoto stampedPhoto(const QString& tag)
{
    static const QByteArray jpeg = [] {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "JPG");
        return bytes;
    }();
    TFoto foto;
    foto.image = QImage(8, 8, QImage::Format_RGB32);
    foto.jpeg = jpeg + "#card=" + tag.toUtf8();
    return foto;
}

QString photoStamp(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = f.readAll();
    const qsizetype at = bytes.lastIndexOf("#card=");
    return at < 0 ? QString() : QString::fromUtf8(bytes.mid(at + 6));
}

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// What one program does when the user saves a new card: the card and its photos, filed
// under the position the card gets, as one change under the lock.
int saveNew(const QString& archive, const QString& tag)
{
    const QByteArray photo = stampedPhoto(tag).jpeg;
    const auto esito = navigazione::salva(archive, QString(), stampedCard(tag), QStringLiteral("Rock"), {photo, photo});
    return esito.fotoSalvate ? 0 : 1;
}

// Dialogs that a worker's editor shows to nobody: every question answered yes.
class NoDialogs : public Dialogs {
  public:
    bool message(QWidget*, Kind, const QString&) override { return true; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    int execModal(QDialog&) override { return 0; }
    bool print(QWidget*, QPrinter&, int) override { return false; }
};

// Appends kAppendsPerWorker cards and, every fifth card, rewrites one of the initial
// cards, as a user correcting an old card does. Starts when told to on its input, so
// that both writers really run at the same time.
const bool kAppendWorker = registerWorker("append", [] {
    const QString archive = env("GP_ARCHIVE"), tag = env("GP_TAG");
    fputs("ready\n", stdout);
    fflush(stdout);
    if (fgetc(stdin) == EOF)
        return 4;
    try {
        for (int i = 0; i < kAppendsPerWorker; ++i) {
            if (saveNew(archive, tag + QString::number(i)) != 0)
                return 3;
            if (i % 5 == 0)
                navigazione::salva(archive, QString::number(1 + (i / 5) % kInitialCards),
                                   stampedCard(QStringLiteral("R") + tag + QString::number(i)));
        }
    } catch (const EArchivioAccess&) {
        return 2;
    }
    return 0;
});

// The editor saving new cards with their two photos, until it is killed; says "ready"
// once its first card is in. Card i carries the stamp GP_TAG + i, and so do its photos.
const bool kEditorWorker = registerWorker("editor", [] {
    NoDialogs dialogs;
    RecordingShell shell;
    Platform platform{dialogs, shell, env("GP_FOLDER")};
    TfrmCartoline form(platform);
    form.lblFile->setText(env("GP_ARCHIVE"));
    form.lblNome->setText(QStringLiteral("Rock"));
    for (int i = 0;; ++i) {
        const QString tag = env("GP_TAG") + QString::number(i);
        form.cmdNuovoClick();
        form.MostraScheda(stampedCard(tag));
        for (Campo c : {Campo::Tipologia, Campo::Anno, Campo::Carta, Campo::Mittente})
            form.edit(c)->setText(QStringLiteral("x"));
        form.imgFoto->setEncoded(stampedPhoto(tag).jpeg);
        form.imgFoto02->setEncoded(stampedPhoto(tag).jpeg);
        form.cmdSalvaClick();
        if (form.position().isEmpty())
            return 2;
        if (i == 0) {
            fputs("ready\n", stdout);
            fflush(stdout);
        }
    }
});

// Rewrites card 2 again and again, as a user saving corrections does, with stamps that
// change every byte the stamped fields hold, until it is killed; says "ready" first.
const bool kRewriteWorker = registerWorker("rewrite", [] {
    const QString archive = env("GP_ARCHIVE");
    fputs("ready\n", stdout);
    fflush(stdout);
    try {
        for (int i = 0;; ++i)
            navigazione::salva(archive, QStringLiteral("2"),
                               stampedCard(QString(i % 2 ? u'x' : u'y').repeated(30 + i % 7) + QString::number(i)));
    } catch (const EArchivioAccess&) {
        return 2;
    }
});

class SharedFolder : public EditorTest {
  protected:
    // The folder the writers share: the program folder, or a RAM folder for the many
    // saves of the two-writer test, where a thousand syncs to disk would only add
    // seconds; the lock is what is under test, not the disk.
    QString folder;
    void SetUp() override
    {
        EditorTest::SetUp();
        folder = platform.programFolder;
    }
    QString archivio() const { return folder + QStringLiteral("Rock.vin"); }
    void useRamFolder()
    {
        if (m_ram.isValid())
            folder = m_ram.path() + u'/';
    }

    std::unique_ptr<QProcess> start(const char* worker, const QString& tag = QString())
    {
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("GP_ARCHIVE"), archivio());
        extra.insert(QStringLiteral("GP_FOLDER"), folder);
        extra.insert(QStringLiteral("GP_TAG"), tag);
        std::unique_ptr<QProcess> p(startWorker(QString::fromLatin1(worker), extra));
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    QTemporaryDir m_ram{QStringLiteral("/dev/shm/gp-test-XXXXXX")};

    std::vector<TScheda> cards() const
    {
        std::vector<TScheda> all;
        TArchivio a;
        a.open(archivio());
        while (!a.atEnd())
            a.read(all.emplace_back());
        return all;
    }
};

TEST_F(SharedFolder, TwoProgramsSavingAtOnceLoseNoCardAndFileEachPhotoWithItsCard)
{
    useRamFolder();
    ASSERT_TRUE(generator::writeArchive(archivio(), kInitialCards));
    auto p = start("append", QStringLiteral("P"));
    auto q = start("append", QStringLiteral("Q"));
    for (QProcess* w : {p.get(), q.get()})
        ASSERT_TRUE(w->waitForReadyRead(20000));
    for (QProcess* w : {p.get(), q.get()}) {
        w->write("go\n");
        w->waitForBytesWritten(5000);
    }
    for (QProcess* w : {p.get(), q.get()}) {
        ASSERT_TRUE(w->waitForFinished(120000));
        EXPECT_EQ(w->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(w->exitCode(), 0);
    }

    const std::vector<TScheda> all = cards();
    ASSERT_EQ(all.size(), std::size_t(kInitialCards + 2 * kAppendsPerWorker));
    EXPECT_EQ(QFile(archivio()).size(), qint64(all.size() * kSchedaSize)) << "no partial card at the end";
    std::map<QString, int> seen;
    for (std::size_t i = kInitialCards; i < all.size(); ++i) {
        const QString tag = stampOf(all[i]);
        ASSERT_FALSE(tag.isEmpty()) << "card " << i + 1 << " is torn";
        ++seen[tag];
        const QString pos = QString::number(i + 1);
        for (auto lato : {fotostore::Lato::Copertina, fotostore::Lato::Disco})
            EXPECT_EQ(photoStamp(fotostore::path(folder, QStringLiteral("Rock"), pos, lato)), tag)
                << "photos of card " << pos.toStdString();
    }
    for (const char* w : {"P", "Q"})
        for (int i = 0; i < kAppendsPerWorker; ++i)
            EXPECT_EQ(seen[QString::fromLatin1(w) + QString::number(i)], 1) << w << i;
    for (int i = 0; i < kInitialCards; ++i) {
        const QString tag = stampOf(all[i]);
        EXPECT_TRUE(tag.startsWith(u'R')) << "rewritten card " << i + 1 << " is whole: " << tag.toStdString();
    }
}

// Navigation reading the card that another program keeps saving: every card read is
// one whole save, never half of one and half of the next.
TEST_F(SharedFolder, ACardReadWhileAnotherProgramRewritesItIsNeverTorn)
{
    useRamFolder();
    ASSERT_TRUE(generator::writeArchive(archivio(), 3));
    navigazione::salva(archivio(), QStringLiteral("2"), stampedCard(QStringLiteral("inizio")));
    auto w = start("rewrite");
    ASSERT_TRUE(w->waitForReadyRead(20000));
    constexpr int kReads = 20000;
    int torn = 0;
    for (int i = 0; i < kReads && w->state() == QProcess::Running; ++i) {
        const auto esito = navigazione::naviga(archivio(), QStringLiteral("1"), navigazione::Verso::Avanti);
        ASSERT_EQ(esito.posizione, 2);
        if (stampOf(esito.scheda).isEmpty())
            ++torn;
    }
    EXPECT_EQ(w->state(), QProcess::Running) << "the other program saved all along";
    ::kill(static_cast<pid_t>(w->processId()), SIGKILL);
    w->waitForFinished(10000);
    EXPECT_EQ(torn, 0) << "of " << kReads << " reads";
}

// Programs ended at any moment of their saves: once the archive is opened again (which
// rolls back a save left half done), no earlier card is damaged, and every card in the
// archive has its own two photos.
TEST_F(SharedFolder, AProgramKilledWhileSavingNeverDamagesAnEarlierCardNorLeavesOneWithoutPhotos)
{
    ASSERT_TRUE(generator::writeArchive(archivio(), kInitialCards));
    QByteArray before = readFile(archivio());
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        auto w = start("editor", QStringLiteral("K%1-").arg(round));
        ASSERT_TRUE(w->waitForReadyRead(20000));
        QTest::qWait(60 + 40 * round);
        ::kill(static_cast<pid_t>(w->processId()), SIGKILL);
        ASSERT_TRUE(w->waitForFinished(10000));

        TArchivio reopened;
        reopened.open(archivio());
        reopened.close();
        const QByteArray bytes = readFile(archivio());
        EXPECT_EQ(bytes.left(before.size()), before) << "earlier cards untouched";
        before = bytes.left(bytes.size() / qsizetype(kSchedaSize) * qsizetype(kSchedaSize));
    }
    const std::vector<TScheda> all = cards();
    ASSERT_GT(all.size(), std::size_t(kInitialCards + 5));
    int withoutPhotos = 0;
    for (std::size_t i = kInitialCards; i < all.size(); ++i) {
        const QString tag = stampOf(all[i]);
        EXPECT_TRUE(tag.startsWith(u'K')) << "card " << i + 1 << " is whole";
        const QString pos = QString::number(i + 1);
        for (auto lato : {fotostore::Lato::Copertina, fotostore::Lato::Disco})
            if (photoStamp(fotostore::path(folder, QStringLiteral("Rock"), pos, lato)) != tag)
                ++withoutPhotos;
    }
    EXPECT_EQ(withoutPhotos, 0) << "photo files missing or of another card, of " << all.size() - kInitialCards
                                << " cards";

    // The archive goes on: a new card lands after the last whole one.
    const auto esito = navigazione::salva(archivio(), QString(), stampedCard(QStringLiteral("dopo")));
    EXPECT_EQ(esito.posizione, int(all.size()) + 1);
}

TEST_F(SharedFolder, ALockHeldPastTheWaitGivesTheArchiveNoticeAndWritesNothing)
{
    ASSERT_TRUE(generator::writeArchive(archivio(), 3));
    form->lblFile->setText(archivio());
    form->lblNome->setText(QStringLiteral("Rock"));
    TArchivioLock::setDefaultWait(150ms);
    TArchivio other; // another program in the middle of a save
    other.open(archivio());
    {
        TArchivioLock held(other);
        fillMandatory();
        dialogs.expect(Dialogs::Kind::Error, kMsgArchivioAccesso);
        click("cmdSalva");
        dialogs.verifyDone();
        EXPECT_EQ(form->position(), QString());
        EXPECT_EQ(QFile(archivio()).size(), qint64(3 * kSchedaSize));
        EXPECT_FALSE(QFile::exists(fotostore::path(platform.programFolder, QStringLiteral("Rock"), QStringLiteral("4"),
                                                   fotostore::Lato::Copertina)));
    }
    // Once the other program is done, the same save goes through.
    dialogs.expect(Dialogs::Kind::Information, QStringLiteral("La scheda corrente è stata inserita in archivio."));
    click("cmdSalva");
    EXPECT_EQ(form->position(), QStringLiteral("4"));
    TArchivioLock::setDefaultWait(TArchivioLock::kWait);
}

} // namespace

namespace {

// A folder on a network share without a lock service: saving goes on without the lock,
// and the user hears of it once each time the archive is opened.
TEST_F(SharedFolder, AFolderWithoutLocksSavesAndSaysSoOncePerOpening)
{
    const FailingCalls share(ENOLCK);
    const QString inserita = QStringLiteral("La scheda corrente è stata inserita in archivio.");
    const QString salvata =
        QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
    form->show();
    fillMandatory();
    dialogs.expect(Dialogs::Kind::Information, inserita).expect(Dialogs::Kind::Warning, kMsgSenzaBlocco);
    click("cmdSalva");
    dialogs.expect(Dialogs::Kind::Information, salvata);
    click("cmdSalva");
    dialogs.verifyDone();
    EXPECT_EQ(form->position(), QStringLiteral("1"));

    form->hide(); // back to the catalogue, and the archive opened again
    form->show();
    fillMandatory(QStringLiteral("Sketches of Spain"));
    dialogs.expect(Dialogs::Kind::Information, inserita).expect(Dialogs::Kind::Warning, kMsgSenzaBlocco);
    click("cmdSalva");
    dialogs.verifyDone();
    EXPECT_EQ(form->position(), QStringLiteral("2"));
    EXPECT_EQ(QFile(archive()).size(), qint64(2 * kSchedaSize));
}

// A card is saved only once the disk has it: a sync that fails is the archive notice.
TEST_F(SharedFolder, ASyncThatFailsFailsTheSave)
{
    const FailingCalls disk(0, EIO);
    fillMandatory();
    dialogs.expect(Dialogs::Kind::Error, kMsgArchivioAccesso);
    click("cmdSalva");
    dialogs.verifyDone();
    EXPECT_EQ(form->position(), QString());
}

// What programs ended in the middle of a write left behind goes when an archive is
// opened; files that are not ours stay, whatever their names.
TEST_F(SharedFolder, StaleTemporaryFilesGoWhenAnArchiveIsOpened)
{
    const QString old = QStringLiteral(".groovarium-1x2y3z.tmp");
    const QStringList foreign = {QStringLiteral("Rock_Foto_A_4.jpg.Ab12Cd"), QStringLiteral(".groovarium-note.txt"),
                                 QStringLiteral("bozza.tmp")};
    const QStringList folders = {platform.programFolder, platform.programFolder + QStringLiteral("Foto_Vinili/"),
                                 platform.programFolder + QStringLiteral("Documenti_Allegati/")};
    const QStringList all = QStringList(foreign) << old;
    for (const QString& f : folders) {
        ASSERT_TRUE(QDir().mkpath(f));
        for (const QString& name : all) {
            ASSERT_TRUE(writeFile(f + name, "x"));
            const QByteArray native = QFile::encodeName(f + name);
            struct timespec times[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
        }
    }
    form->show();
    for (const QString& f : folders) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_FALSE(QFileInfo::exists(f + old));
        for (const QString& name : foreign)
            EXPECT_TRUE(QFileInfo::exists(f + name)) << name.toStdString();
    }
}

} // namespace
