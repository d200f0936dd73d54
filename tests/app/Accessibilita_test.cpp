/*
 * Checks that a screen reader can use the program's windows. Every picture button must have a name
 * and the press action, and the names must match the expected Italian texts. Pressing through
 * accessibility must act like a click. Each window built by finestre() is checked for named
 * controls in Italian, for its expected Tab order and for the help topic F1 opens. The file
 * dialogs are checked for Italian sizes and dates. finestre() is one table of openers shared by
 * three tests; objects an opener makes for one pass go into a keep vector that the loop owns and
 * drops at the end of that pass.
 */
#include "AppFixture.h"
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
#include "editor/AllegaCartella.h"
#include "editor/Cartoline.h"
#include "editor/CartolineLayout.h"
#include "editor/FotoSlot.h"
#include "editor/WebCam.h"
#include "editor/Zoom.h"
#include "import/ImportaCatalogo.h"
#include "output/AnteprimaCartolina.h"
#include "output/ExpCartoline.h"
#include "output/Proprietario.h"
#include "output/SchedaVinile.h"
#include "output/Slideshow_Euro_01.h"
#include "output/StampaCartolina.h"
#include "output/StampaInventario.h"
#include "output/Statistiche.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Report.h"
#include "platform/ReportPreview.h"
#include "search/Copertine.h"
#include "search/InVendita.h"
#include "search/TrovaCartoline.h"
#include "support/Accessibile.h"
#include "support/Files.h"
#include "support/TestCamera.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QFileDialog>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <span>

namespace {

using AccessibilitaTest = AppTest;

// Every picture button of the window: a button with a name and the press action.
void expectEveryPictureButtonReachable(QWidget& window)
{
    // findChildren walks every descendant, so buttons inside nested panels count too; an empty
    // list fails because each window passed here is expected to have picture buttons.
    const QList<TImageButton*> buttons = window.findChildren<TImageButton*>();
    EXPECT_FALSE(buttons.isEmpty());
    for (TImageButton* b : buttons) {
        // The trace names window and button together, so a failure points at the exact control.
        SCOPED_TRACE((window.objectName() + u'.' + b->objectName()).toStdString());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
        // An ASSERT inside this void helper returns from the helper, so the remaining buttons of
        // this window go unchecked after a failure.
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_FALSE(iface->text(QAccessible::Name).trimmed().isEmpty());
        ASSERT_NE(iface->actionInterface(), nullptr);
        EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
}

} // namespace

TEST_F(AccessibilitaTest, EveryPictureButtonHasANameAndThePressAction)
{
    // These four windows belong to the application object and outlive the call.
    expectEveryPictureButtonReachable(app->frmAvvio());
    expectEveryPictureButtonReachable(app->frmCreaCatalogo());
    expectEveryPictureButtonReachable(app->frmApriCatalogo());
    expectEveryPictureButtonReachable(app->frmCartoline());
    QWidget& owner = app->frmAvvio();
    // The temporary made by make_unique lives until the end of the full expression, so the window
    // exists while it is checked and is deleted right after.
    expectEveryPictureButtonReachable(*std::make_unique<TfrmInfo>(&owner, platform));
    expectEveryPictureButtonReachable(*std::make_unique<TfrmSplash>(&owner, platform));
    expectEveryPictureButtonReachable(*std::make_unique<TfrmGuida>(&owner, platform));
    // The parsed CSV has a comma separator, one header line and one row; the same window in
    // finestre() gets a semicolon-separated one.
    expectEveryPictureButtonReachable(*std::make_unique<TfrmImportaCatalogo>(
        owner, platform, csv::parse("Titolo,Artista\nNevermind,Nirvana\n"), pathOf("dischi.csv")));
}

// The names a collector hears: what each button does, the editor's from their hints.
TEST_F(AccessibilitaTest, ButtonsAreNamedAfterWhatTheyDo)
{
    // Each window lists object names with the spoken name expected for them; a picture and the
    // text button beside it share one name because they do the same thing.
    const std::pair<QWidget*, std::vector<std::pair<const char*, const char*>>> windows[] = {
        {&app->frmAvvio(),
         {{"imgApp01", "Crea nuovo archivio"},
          {"btnApp01", "Crea nuovo archivio"},
          {"imgApp02", "Apri archivio esistente"},
          {"btnApp02", "Apri archivio esistente"},
          {"btnBackup", "Backup della collezione"},
          {"btnRipristino", "Ripristina da backup"},
          {"btnVerifica", "Verifica collezione"},
          {"imgEsci", "Esci dal programma"}}},
        {&app->frmCreaCatalogo(), {{"btnApplica", "Applica e chiudi"}, {"btnAnnulla", "Annulla"}}},
        {&app->frmApriCatalogo(),
         {{"btnApri", "Apri archivio"},
          {"btnAnnulla", "Annulla"},
          {"btnElimina", "Elimina l'archivio selezionato"},
          {"btnImporta", "Importa una collezione da un file CSV"}}},
    };
    for (const auto& [window, names] : windows)
        for (const auto& [name, spoken] : names) {
            SCOPED_TRACE(name);
            // An ASSERT in the test body ends the whole test, so one missing button stops the
            // checks of all later windows.
            auto* b = window->findChild<TImageButton*>(QString::fromLatin1(name));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), QString::fromUtf8(spoken));
        }
    using Tabella = std::span<const cartoline::Pulsante>;
    // The editor's buttons are read from its own two tables, so the test follows whatever they
    // hold; the span gives both arrays one type for the loop.
    for (const Tabella tabella : {Tabella(cartoline::kToolbar), Tabella(cartoline::kPulsantiFoto)})
        for (const cartoline::Pulsante& p : tabella) {
            SCOPED_TRACE(p.nome);
            auto* b = app->frmCartoline().findChild<TImageButton*>(QString::fromLatin1(p.nome));
            ASSERT_NE(b, nullptr);
            // The photo buttons name their slot, which the hint in the status line leaves
            // to the eye.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name),
                      QString::fromUtf8(p.nomeLettore ? p.nomeLettore : p.suggerimento));
        }
}

// Orca presses the button: the window changes as for a click.
TEST_F(AccessibilitaTest, ThePressActionWorksAsAClick)
{
    // Brings the start window up in place of the password window, so the press acts on a window
    // that is shown.
    switchForm(app->frmPassword(), app->frmAvvio());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(app->frmAvvio().btnApp02);
    // The press goes through the accessibility action interface, not through the button's click.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The window change may come through queued events, so the check waits up to 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([this] { return app->frmApriCatalogo().isVisible(); }, 2000));
    // The start window must be replaced, not merely covered.
    EXPECT_FALSE(app->frmAvvio().isVisible());
}

namespace {

// Every window of the program, as its opener makes it, on an archive of a few cards.
struct Finestra {
    // The key used by the expected maps of the later tests; a name with no entry there fails their
    // ASSERT.
    const char* nome;
    // Returns the window to check; anything the window needs beyond the application's own objects
    // is pushed into the keep vector.
    std::function<QWidget*(TGroovarium&, Platform&, std::vector<std::unique_ptr<QWidget>>&)> apri;
};

// Constructs W, gives ownership to keep and returns the raw pointer; callers static_cast it back
// to W when they need its members.
template <class W, class... Args> QWidget* perUso(std::vector<std::unique_ptr<QWidget>>& keep, Args&&... args)
{
    keep.push_back(std::make_unique<W>(std::forward<Args>(args)...));
    return keep.back().get();
}

// The empty-path check makes the archive setup run once per application object; later calls return
// the editor unchanged.
TfrmCartoline& editorSuJazz(TGroovarium& app, Platform& platform)
{
    TfrmCartoline& editor = app.frmCartoline();
    if (editor.archivePath().isEmpty()) {
        std::vector<TScheda> cards;
        for (const char* titolo : {"Kind of Blue", "Blue Train"}) {
            TScheda s = emptyScheda();
            putText(s, Campo::Titolo, QString::fromLatin1(titolo));
            putText(s, Campo::InVendita, kInVenditaSi);
            cards.push_back(s);
        }
        // EXPECT rather than ASSERT, so a failed write is reported and the editor is still
        // returned.
        EXPECT_TRUE(writeCards(platform.programFolder + QStringLiteral("Jazz.vin"), cards));
        editor.lblFile->setText(platform.programFolder + QStringLiteral("Jazz.vin"));
        editor.lblNome->setText(QStringLiteral("Jazz"));
    }
    return editor;
}

// Keeps a file open for as long as the window that reads it lives (it goes first).
class FileAperto : public QWidget {
  public:
    // O_CLOEXEC keeps the descriptor out of any child process; open yields -1 on failure, which
    // the destructor skips.
    explicit FileAperto(const QString& path) : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~FileAperto() override
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Read by the restore opener right after construction and handed to the restore window.
    const int fd;
};

// A record sheet prepared for the preview, kept for as long as the preview lives (it
// goes first).
class SchedaPronta : public QWidget {
  public:
    // The card is filled from the editor's current record, with the editor's blank image as the
    // photo, and only then prepared; the preview needs a prepared report.
    explicit SchedaPronta(TfrmCartoline& editor) : report(schedaVinileTemplate())
    {
        riempiSchedaVinile(*report, editor, editor.imgFoto->blankImage());
        report->prepare();
    }
    // The preview takes this report by reference, so the holder must stay in keep for as long as
    // the preview.
    const std::unique_ptr<report::Report> report;
};

const std::vector<Finestra>& finestre()
{
    using Keep = std::vector<std::unique_ptr<QWidget>>;
    // Built once; the lambdas run anew on every pass of every test, so each pass gets fresh
    // windows except the ones the application object keeps.
    static const std::vector<Finestra> all = {
        {"frmPassword", [](TGroovarium& a, Platform&, Keep&) -> QWidget* { return &a.frmPassword(); }},
        {"frmCambiaPassword", [](TGroovarium& a, Platform&, Keep&) -> QWidget* { return &a.frmCambiaPassword(); }},
        {"frmAvvio", [](TGroovarium& a, Platform&, Keep&) -> QWidget* { return &a.frmAvvio(); }},
        {"frmCreaCatalogo", [](TGroovarium& a, Platform&, Keep&) -> QWidget* { return &a.frmCreaCatalogo(); }},
        {"frmApriCatalogo",
         [](TGroovarium& a, Platform& p, Keep&) -> QWidget* {
             // Writes the Jazz archive to disk before the window that lists archives is returned.
             editorSuJazz(a, p);
             return &a.frmApriCatalogo();
         }},
        {"frmCartoline", [](TGroovarium& a, Platform& p, Keep&) -> QWidget* { return &editorSuJazz(a, p); }},
        {"frmGuida",
         [](TGroovarium& a, Platform& p, Keep& k) {
             // The help window is parented to the start window, owned by keep and opened on the
             // start topic.
             QWidget* w = perUso<TfrmGuida>(k, &a.frmAvvio(), p);
             static_cast<TfrmGuida*>(w)->mostra(guidaAvvio());
             return w;
         }},
        {"frmInfo", [](TGroovarium& a, Platform& p, Keep& k) { return perUso<TfrmInfo>(k, &a.frmAvvio(), p); }},
        {"frmSplash", [](TGroovarium& a, Platform& p, Keep& k) { return perUso<TfrmSplash>(k, &a.frmAvvio(), p); }},
        {"frmImportaCatalogo",
         [](TGroovarium& a, Platform& p, Keep& k) {
             return perUso<TfrmImportaCatalogo>(k, a.frmApriCatalogo(), p,
                                                csv::parse("Titolo;Artista\nNevermind;Nirvana\n"),
                                                p.programFolder + QStringLiteral("dischi.csv"));
         }},
        {"frmAllegaCartella",
         [](TGroovarium& a, Platform& p, Keep& k) { return perUso<TfrmAllegaCartella>(k, editorSuJazz(a, p)); }},
        {"frmWebCam",
         [](TGroovarium& a, Platform& p, Keep& k) {
             // Replaces the platform's camera factory with the test camera so no real device is
             // opened; the change stays on the platform for the rest of the test.
             p.camera = [] { return std::make_unique<TestCamera>(); };
             return perUso<TfrmWebCam>(k, editorSuJazz(a, p));
         }},
        {"frmZoom",
         [](TGroovarium& a, Platform&, Keep& k) {
             return perUso<TfrmZoom>(k, &a.frmAvvio(), QImage(QSize(400, 300), QImage::Format_RGB32));
         }},
        {"frmTrovaCartoline",
         [](TGroovarium& a, Platform& p, Keep& k) { return perUso<TfrmTrovaCartoline>(k, editorSuJazz(a, p)); }},
        {"frmTrovaCartoline (risultati)",
         [](TGroovarium& a, Platform& p, Keep& k) {
             // Showing and then searching with empty criteria brings up the result list, whose
             // controls the tests check as a separate entry from the search form.
             auto* w = static_cast<TfrmTrovaCartoline*>(perUso<TfrmTrovaCartoline>(k, editorSuJazz(a, p)));
             w->show();
             w->btnCercaClick();
             return static_cast<QWidget*>(w);
         }},
        {"frmInVendita",
         [](TGroovarium& a, Platform& p, Keep& k) { return perUso<TfrmInVendita>(k, editorSuJazz(a, p)); }},
        {"frmExpCartoline",
         [](TGroovarium& a, Platform& p, Keep& k) { return perUso<TfrmExpCartoline>(k, editorSuJazz(a, p)); }},
        {"frmSlideshow_Euro_01",
         [](TGroovarium& a, Platform& p, Keep& k) { return perUso<TfrmSlideshow_Euro_01>(k, editorSuJazz(a, p)); }},
        {"frmStatistiche",
         [](TGroovarium& a, Platform& p, Keep& k) { return perUso<TfrmStatistiche>(k, editorSuJazz(a, p)); }},
        {"frmCopertine",
         [](TGroovarium& a, Platform& p, Keep& k) { return perUso<TfrmCopertine>(k, editorSuJazz(a, p)); }},
        {"frmStampaInventario",
         [](TGroovarium& a, Platform& p, Keep& k) {
             // The path and name are those of the archive that editorSuJazz writes.
             return perUso<TfrmStampaInventario>(
                 k, p,
                 TfrmStampaInventario::Archivio{p.programFolder + QStringLiteral("Jazz.vin"), QStringLiteral("Jazz")},
                 2, &editorSuJazz(a, p));
         }},
        {"frmProprietario",
         [](TGroovarium& a, Platform& p, Keep& k) {
             return perUso<TfrmProprietario>(k, &editorSuJazz(a, p), QStringLiteral("Mario Rossi"));
         }},
        {"frmStampaCartolina",
         [](TGroovarium& a, Platform& p, Keep& k) { return perUso<TfrmStampaCartolina>(k, editorSuJazz(a, p)); }},
        {"frmAnteprima",
         [](TGroovarium& a, Platform& p, Keep& k) {
             // The prepared card goes into keep before the preview that reads it.
             auto* scheda = static_cast<SchedaPronta*>(perUso<SchedaPronta>(k, editorSuJazz(a, p)));
             // The second editorSuJazz call only returns the editor, since the archive is already
             // set.
             return perUso<TReportPreview>(k, *scheda->report, p.dialogs, &editorSuJazz(a, p));
         }},
        {"frmAnteprimaCartolina",
         [](TGroovarium& a, Platform& p, Keep& k) { return perUso<TfrmAnteprimaCartolina>(k, editorSuJazz(a, p)); }},
        {"frmBackup", [](TGroovarium& a, Platform& p, Keep& k) { return perUso<TfrmBackup>(k, &a.frmAvvio(), p); }},
        {"frmRipristino",
         [](TGroovarium& a, Platform& p, Keep& k) -> QWidget* {
             // Static, so the folder and the zip in it last across calls and tests; every call
             // rebuilds the backup in it.
             static QTemporaryDir chiavetta;
             const QString zip = chiavetta.path() + QStringLiteral("/backup.zip");
             editorSuJazz(a, p);
             backup::Work work;
             // Backs up the program folder, which now holds Jazz.vin; the result is not checked
             // here.
             backup::makeBackup(p.programFolder, zip, work);
             // The open descriptor is what the restore window reads from, so the file must stay
             // open while the window lives.
             const int fd = static_cast<FileAperto*>(perUso<FileAperto>(k, zip))->fd;
             auto* w = static_cast<TfrmRipristino*>(perUso<TfrmRipristino>(k, &a.frmAvvio(), p, fd, zip));
             // Waits up to 30 s for the restore window to reach its preview state, so the controls
             // checked are those of that state.
             EXPECT_TRUE(QTest::qWaitFor([w] { return w->stato() == TfrmRipristino::Stato::Anteprima; }, 30000));
             return w;
         }},
        {"frmVerifica", [](TGroovarium& a, Platform& p, Keep& k) { return perUso<TfrmVerifica>(k, &a.frmAvvio(), p); }},
        // The report, with a torn card to repair: every control of the window shows.
        {"frmVerifica (rapporto)",
         [](TGroovarium& a, Platform& p, Keep& k) -> QWidget* {
             editorSuJazz(a, p);
             // The archive is read and written back with extra bytes at its end, which gives the
             // check something to report.
             EXPECT_TRUE(writeFile(p.programFolder + QStringLiteral("Jazz.vin"),
                                   readFile(p.programFolder + QStringLiteral("Jazz.vin")) + "resto"));
             auto* w = static_cast<TfrmVerifica*>(perUso<TfrmVerifica>(k, &a.frmAvvio(), p));
             // Starts the check and waits until it has a result and is no longer running, so the
             // full report is on screen.
             w->cmdAvviaClick();
             EXPECT_TRUE(QTest::qWaitFor([w] { return w->risultato().has_value() && !w->inCorso(); }, 30000));
             return w;
         }},
    };
    return all;
}

} // namespace

// What a screen reader finds in every window: each control that takes the focus has a
// name, and no text is in English.
TEST_F(AccessibilitaTest, EveryWindowNamesItsControlsInItalian)
{
    // Each pass opens, shows and checks one window; keep is dropped at the end of the pass.
    for (const Finestra& f : finestre()) {
        SCOPED_TRACE(f.nome);
        std::vector<std::unique_ptr<QWidget>> keep;
        QWidget* w = f.apri(*app, platform, keep);
        ASSERT_NE(w, nullptr);
        w->show();
        // Lets pending show and layout events run before the accessible tree is read.
        QApplication::processEvents();
        const QStringList faults = accessibilityFaults(*w);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        // Hides the window, since windows owned by the application object would otherwise stay
        // shown into the next pass.
        w->hide();
    }
}

// The order in which Tab visits each window's controls, as a screen reader names them:
// the visual order, left to right and top to bottom, one group after the other.
TEST_F(AccessibilitaTest, TabVisitsEachWindowInItsVisualOrder)
{
    // Every entry of finestre() needs a key here. Names repeat where a picture and a text button
    // share one.
    const std::map<std::string, QStringList> expected = {
        {"frmPassword", {"Password", "Cambia password", "Esci"}},
        {"frmCambiaPassword", {"Vecchia password", "Nuova password", "Conferma nuova password", "Chiudi"}},
        {"frmAvvio",
         {"Informazioni su Groovarium Pro", "Visualizza la guida", "Crea nuovo archivio", "Crea nuovo archivio",
          "Apri archivio esistente", "Apri archivio esistente", "Backup della collezione", "Ripristina da backup",
          "Verifica collezione", "Chiudi il consiglio", "Crediti", "Visita il sito web del produttore", "Esci dal programma"}},
        {"frmCreaCatalogo",
         {"Nome del nuovo archivio di dischi in vinile", "Applica e chiudi", "Annulla", "Visualizza la guida"}},
        {"frmApriCatalogo",
         {"Visualizza la guida", "Elimina l'archivio selezionato", "Archivi di dischi in vinile esistenti",
          "Importa una collezione da un file CSV", "Apri archivio", "Annulla"}},
        {"frmCartoline",
         {"Titolo album",
          "Tipologia",
          "Artista / Band",
          "Etichetta discografica",
          "Tracce principali",
          "Anno di uscita",
          "Valore stimato: €",
          "Dimensioni",
          "Genere musicale",
          "Rarità",
          "Nazione",
          "Durata totale",
          "Codice catalogo",
          "Difetti",
          "Inserti",
          "Colore del vinile",
          "Peso",
          "Tiratura",
          "Stato conservazione",
          "Luogo conservazione",
          "Note",
          "In vendita",
          "Prepara la schermata per l'inserimento di una nuova scheda.",
          "Salva la scheda in archivio.",
          "Trova schede in archivio.",
          "Visualizza il riepilogo dei dischi in vinile in vendita.",
          "Allega file alla scheda corrente.",
          "Visualizza l'anteprima di stampa della scheda corrente.",
          "Stampa la scheda corrente.",
          "Visualizza la prima scheda in archivio.",
          "Visualizza la scheda precedente in archivio.",
          "Visualizza la scheda successiva in archivio.",
          "Visualizza l'ultima scheda in archivio.",
          "Esporta l'archivio in un file di Excel.",
          "Visualizza le copertine di tutti i dischi in vinile in archivio.",
          "Esegui lo slide show dei dischi in vinile in archivio.",
          "Visualizza le statistiche della collezione e stampa l'inventario per l'assicurazione.",
          "Visualizza la pagina della guida sensibile al contesto.",
          "Esci da questa schermata.",
          "Carica una foto esistente della copertina.",
          "Acquisisci da WebCam la foto della copertina.",
          "Salva in un file la foto della copertina.",
          "Cancella la foto della copertina.",
          "Visualizza nelle sue dimensioni reali la foto della copertina.",
          "Carica una foto esistente del disco.",
          "Acquisisci da WebCam la foto del disco.",
          "Salva in un file la foto del disco.",
          "Cancella la foto del disco.",
          "Visualizza nelle sue dimensioni reali la foto del disco."}},
        {"frmGuida",
         {"Testo della guida", "Visualizza guida in formato PDF", "Visualizza guida in formato PDF", "Chiudi"}},
        {"frmInfo",
         {"Chiudi", "Scrivi un messaggio di posta elettronica a info@officinadelsolco.it", "info@officinadelsolco.it"}},
        {"frmSplash", {"Visita il sito web del produttore", "https://www.officinadelsolco.it", "Chiudi"}},
        {"frmImportaCatalogo",
         {"Nome del nuovo archivio", "La prima riga contiene i nomi", "Titolo album", "Artista / Band",
          "Anteprima delle schede da importare", "Mostra solo le righe segnalate",
          "Crea l'archivio con le schede importate", "Annulla", "Visualizza la guida"}},
        {"frmAllegaCartella",
         {"Descrizione 1° file allegato", "Nome 2° file allegato", "Cancella il nome del 2° file allegato",
          "Sfoglia... 2° file allegato", "Descrizione 2° file allegato", "Nome 3° file allegato",
          "Cancella il nome del 3° file allegato", "Sfoglia... 3° file allegato", "Descrizione 3° file allegato",
          "Annulla", "Applica e chiudi", "Nome 1° file allegato", "Cancella il nome del 1° file allegato",
          "Sfoglia... 1° file allegato"}},
        {"frmWebCam",
         {"Accendi webcam", "Spegni webcam", "Cattura foto", "Salva foto su disco", "Importa foto in scheda",
          "Annulla"}},
        {"frmTrovaCartoline",
         {"Titolo album", "Tipologia", "Artista / Band", "Etichetta discografica", "Tracce principali",
          "Anno di uscita", "Nazione", "Codice catalogo", "Inserti", "Note", "Chiudi", "Cerca"}},
        {"frmTrovaCartoline (risultati)",
         {"Trova nell'elenco", "Trova", "Elenco dei dischi", "Chiudi", "Copertine", "Stampa"}},
        {"frmInVendita", {"Trova nell'elenco", "Trova", "Elenco dei dischi", "Chiudi", "Copertine", "Stampa"}},
        {"frmExpCartoline", {"Esporta in Excel", "Guida", "Esci", "Schede da esportare"}},
        {"frmSlideshow_Euro_01", {"Chiudi lo slide show"}},
        {"frmStatistiche", {"Stampa inventario", "Guida", "Esci", "Generi", "Schede e valore per genere"}},
        {"frmCopertine", {"Copertine dei dischi", "Filtro", "Dimensione delle copertine", "Guida", "Esci"}},
        {"frmStampaInventario",
         {"Visualizza la guida", "Cambia il nome del proprietario", "Con le miniature delle copertine", "Chiudi",
          "Anteprima", "Salva PDF", "Stampa"}},
        {"frmProprietario", {"Nome del proprietario", "Annulla", "Conferma"}},
        {"frmStampaCartolina", {"Stampa", "Annulla"}},
        {"frmAnteprimaCartolina", {"Mostra anteprima", "Annulla"}},
        {"frmZoom", {"Foto ingrandita"}},
        {"frmAnteprima",
         {"Pagine del documento", "Stampa", "Riduci", "Ingrandisci", "Dimensioni reali, 100%", "Schermo intero",
          "Chiudi"}},
        {"frmBackup",
         {"File di backup", "Scegli dove salvare il backup", "Avvia backup", "Annulla",
          "Guida: Backup della collezione"}},
        {"frmRipristino", {"Ripristina tutto il backup", "Ripristina", "Annulla", "Guida: Ripristino da backup"}},
        {"frmVerifica",
         {"Avvia verifica", "Annulla", "Guida: Verifica collezione",
          "Leggi ogni foto per intero (più lento con molte foto)"}},
        {"frmVerifica (rapporto)",
         {"Rapporto della verifica", "Ripara ciò che si può riparare in sicurezza", "Verifica di nuovo", "Chiudi",
          "Guida: Verifica collezione", "Leggi ogni foto per intero (più lento con molte foto)"}},
    };
    for (const Finestra& f : finestre()) {
        SCOPED_TRACE(f.nome);
        std::vector<std::unique_ptr<QWidget>> keep;
        QWidget* w = f.apri(*app, platform, keep);
        ASSERT_NE(w, nullptr);
        // Unlike the other two window tests, this one reads the order without showing the window
        // first.
        const QStringList order = tabOrder(*w);
        const auto it = expected.find(f.nome);
        ASSERT_NE(it, expected.end());
        // On failure the order actually found is printed, joined with " | ".
        EXPECT_EQ(order, it->second) << order.join(QStringLiteral(" | ")).toStdString();
        w->hide();
    }
}

// F1 in any window opens the help topic of that window, or of the window that opened
// it; the statistics and the inventory have their own, which their help buttons open
// as well. The help window opens no second one.
TEST_F(AccessibilitaTest, F1OpensTheHelpTopicOfEachWindow)
{
    // A null topic means F1 must open no window at all, as for the help window.
    const std::map<std::string, const GuidaTopic*> topics = {
        {"frmPassword", &guidaAvvio()},
        {"frmCambiaPassword", &guidaAvvio()},
        {"frmAvvio", &guidaAvvio()},
        {"frmCreaCatalogo", &guidaArchivi()},
        {"frmApriCatalogo", &guidaArchivi()},
        {"frmCartoline", &guidaCartoline()},
        {"frmGuida", nullptr},
        {"frmInfo", &guidaAvvio()},
        {"frmSplash", &guidaAvvio()},
        {"frmImportaCatalogo", &guidaImportazione()},
        {"frmAllegaCartella", &guidaCartoline()},
        {"frmWebCam", &guidaCartoline()},
        {"frmZoom", &guidaAvvio()},
        {"frmTrovaCartoline", &guidaCartoline()},
        {"frmTrovaCartoline (risultati)", &guidaCartoline()},
        {"frmInVendita", &guidaCartoline()},
        {"frmExpCartoline", &guidaEsportazione()},
        {"frmSlideshow_Euro_01", &guidaCartoline()},
        {"frmStatistiche", &guidaStatistiche()},
        {"frmCopertine", &guidaCopertine()},
        {"frmStampaInventario", &guidaInventario()},
        {"frmProprietario", &guidaInventario()},
        {"frmStampaCartolina", &guidaCartoline()},
        {"frmAnteprima", &guidaCartoline()},
        {"frmAnteprimaCartolina", &guidaCartoline()},
        {"frmBackup", &guidaBackup()},
        {"frmRipristino", &guidaRipristino()},
        {"frmVerifica", &guidaVerifica()},
        {"frmVerifica (rapporto)", &guidaVerifica()},
    };
    // Registers a handler for the next modal dialog, which records the title if that dialog is the
    // help window and accepts it. It then runs the press and returns the title, left empty if no
    // help window came.
    auto shown = [this](const std::function<void()>& press) {
        QString title;
        // The handler must be in place before the press, since the modal dialog runs inside it.
        dialogs.expectModal([&title](QDialog& d) {
            if (auto* g = dynamic_cast<TfrmGuida*>(&d))
                title = g->lblTitolo->text();
            return int(QDialog::Accepted);
        });
        press();
        return title;
    };
    for (const Finestra& f : finestre()) {
        SCOPED_TRACE(f.nome);
        std::vector<std::unique_ptr<QWidget>> keep;
        QWidget* w = f.apri(*app, platform, keep);
        ASSERT_NE(w, nullptr);
        w->show();
        const auto it = topics.find(f.nome);
        ASSERT_NE(it, topics.end());
        // The key goes to the focused control, or to the window when none has focus, so the
        // shortcut is resolved from where a user's key would start.
        QWidget* at = w->focusWidget() ? w->focusWidget() : w;
        if (!it->second) {
            QTest::keyClick(at, Qt::Key_F1);
            // No modal dialog may be left waiting: F1 in the help window opens nothing.
            EXPECT_FALSE(dialogs.pending());
        } else {
            EXPECT_EQ(shown([at] { QTest::keyClick(at, Qt::Key_F1); }), it->second->titolo);
        }
        // qobject_cast picks out the two windows whose help buttons are also checked.
        if (auto* s = qobject_cast<TfrmStatistiche*>(w)) {
            EXPECT_EQ(shown([s] { s->cmdGuida->click(); }), guidaStatistiche().titolo);
            // The hint must advertise the F1 shortcut at its end.
            EXPECT_TRUE(s->cmdGuida->hint().endsWith(QStringLiteral("(F1)")));
        }
        if (auto* i = qobject_cast<TfrmStampaInventario*>(w)) {
            EXPECT_EQ(shown([i] { i->imgGuida->click(); }), guidaInventario().titolo);
        }
        // Checks that every modal dialog expected in this pass was handled.
        dialogs.verifyDone();
        w->hide();
    }
}

namespace {

// Checks the detailed file list of a shown file dialog on `folder`, which holds a file of
// 2 bytes and one of 1536 bytes, both of 15 December 2026 at 09:46: what a screen reader
// reads of it has no English size or date, and the sizes and dates are the Italian ones.
void expectItalianFileList(QFileDialog& dialog, const QString& folder)
{
    // Detail view is what shows the size and date columns.
    dialog.setDirectory(folder);
    dialog.setViewMode(QFileDialog::Detail);
    // Sizes are formatted by the default locale, which main sets to Italian; 1536 bytes is 1.5 ×
    // 1024, hence "1,50 KiB" with the Italian decimal comma.
    const QString piccolo = QLocale().formattedDataSize(2);
    const QString medio = QLocale().formattedDataSize(1536);
    EXPECT_EQ(medio, QStringLiteral("1,50 KiB"));
    QStringList letti;
    // The file model fills the list in the background, so the texts are polled for up to 5 s until
    // both sizes appear.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            letti = accessibleTexts(dialog);
            return letti.contains(medio) && letti.contains(piccolo);
        },
        5000))
        << letti.join(u'|').toStdString();
    // The date must appear as day/month/year with 24-hour time.
    EXPECT_TRUE(letti.contains(QStringLiteral("15/12/2026 09:46"))) << letti.join(u'|').toStdString();
    const QStringList faults = accessibilityFaults(dialog);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace

// The file dialogs write the sizes and dates of their files in Italian: the program's
// own, and the one Qt opens by itself from the print dialog ("Stampa su file", the button
// beside the file name), which no preparation of ours goes through.
TEST_F(AccessibilitaTest, TheFileDialogsWriteSizesAndDatesInItalian)
{
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QDateTime quando(QDate(2026, 12, 15), QTime(9, 46));
    // Two files, one of 2 bytes and one of 1536, matching the sizes expectItalianFileList looks
    // for.
    for (const auto& [nome, byte] : {std::pair{"due.txt", 2}, std::pair{"medio.bin", 1536}}) {
        QFile f(cartella.filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(byte, 'x'));
        // Flushing before setting the time keeps a later write of buffered data from changing the
        // modification time.
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }

    {
        SCOPED_TRACE("the program's file dialog");
        QFileDialog dialog(nullptr, QStringLiteral("Carica foto"));
        // The program's own preparation of its file dialogs, which the print dialog's file dialog
        // never goes through.
        prepareFileDialog(dialog);
        dialog.show();
        expectItalianFileList(dialog, cartella.path());
    }

    SCOPED_TRACE("the print dialog's own file dialog");
    QPrinter printer;
    QPrintDialog stampa(&printer);
    stampa.show();
    // Looks the controls up by the object names inside Qt's print dialog.
    auto* stampanti = stampa.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* sfoglia = stampa.findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
    ASSERT_NE(stampanti, nullptr);
    ASSERT_NE(sfoglia, nullptr);
    // The file button is enabled only for printing to a file, which is the last printer entry.
    stampanti->setCurrentIndex(stampanti->count() - 1); // "Stampa su file (PDF)"
    ASSERT_TRUE(sfoglia->isEnabled());
    // Qt runs that dialog itself, modally: it is read and closed from inside its own loop,
    // and closed after a while in any case, so that the test never waits for a user.
    bool letto = false;
    // click() below blocks inside the file dialog's own modal loop, so this timer, polling every
    // 20 ms, does the checking from inside that loop.
    QTimer guarda;
    QObject::connect(&guarda, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The timer is stopped first because expectItalianFileList spins the event loop while
        // waiting, which would fire the timer again.
        guarda.stop();
        expectItalianFileList(*dialog, cartella.path());
        letto = true;
        // Rejecting ends the modal loop, so click() returns.
        dialog->reject();
    });
    guarda.start(20);
    // A 20 s fallback closes any visible file dialog; with the print dialog as context it is
    // cancelled if that dialog is destroyed first.
    QTimer::singleShot(20000, &stampa, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
    });
    sfoglia->click();
    // Stays false when no file dialog came up and the fallback closed it instead.
    EXPECT_TRUE(letto);
}
