// The windows of src/output: the export grid, the slideshow, the statistics, the
// insurance inventory and the record sheet, with the pages they print.
#include "ArchiveGenerator.h"
#include "Samples.h"
#include "Shots.h"

#include "editor/Cartoline.h"
#include "editor/FotoSlot.h"
#include "output/AnteprimaCartolina.h"
#include "output/ExpCartoline.h"
#include "output/Inventario.h"
#include "output/InventarioDati.h"
#include "output/InventarioMiniature.h"
#include "output/Proprietario.h"
#include "output/SchedaVinile.h"
#include "output/Slideshow_Euro_01.h"
#include "output/StampaCartolina.h"
#include "output/StampaInventario.h"
#include "output/Statistiche.h"
#include "platform/ImageButton.h"
#include "platform/Report.h"
#include "platform/ReportOutput.h"
#include "platform/ReportPageView.h"
#include "platform/ReportPreview.h"
#include "storage/FotoStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

// 40 generated cards; the grid's current cell is row 2, column 2, and the mouse rests on
// cmdEsporta for the picture.
const shots::Register esporta("frmExpCartoline", [](shots::Studio& s) {
    s.sampleArchive(QStringLiteral("Vinili"), 40);
    TfrmExpCartoline w(s.editor());
    w.show();
    w.grdRecords->setCurrentIndex(w.grdRecords->model()->index(2, 2));
    QTest::mouseMove(w.cmdEsporta);
    s.save(w, QStringLiteral("frmExpCartoline"));
});

// A one-card archive written straight to Vinili.vin, with a 1500 x 1500 cover for position 1: one
// picture at start and one after cmdAvantiClick, once inAttesa is false.
const shots::Register slideshow("frmSlideshow_Euro_01", [](shots::Studio& s) {
    TScheda card = emptyScheda();
    putText(card, Campo::Titolo, QStringLiteral("Mare d'inverno"));
    if (!samples::writeCards(s.pathOf(QStringLiteral("Vinili.vin")), {card}))
        return;
    fotostore::ensureFolder(s.platform().programFolder);
    samples::sleeve(QSize(1500, 1500), QStringLiteral("Mare d'inverno"), QStringLiteral("Ornella Vanoni"), 20)
        .save(fotostore::path(s.platform().programFolder, QStringLiteral("Vinili"), QStringLiteral("1"),
                              fotostore::Lato::Copertina),
              "JPEG", 90);
    TfrmSlideshow_Euro_01 w(s.editor());
    w.show();
    s.save(w, QStringLiteral("frmSlideshow_avvio"));
    w.cmdAvantiClick();
    // Waits up to 5000 ms; on timeout the failure is counted and the picture is still taken.
    s.waitFor("la copertina", [&] { return !w.inAttesa(); });
    s.save(w, QStringLiteral("frmSlideshow_copertina"));
});

// 400 generated cards, then one picture per tab, in index order 0 to 3.
const shots::Register statistiche("frmStatistiche", [](shots::Studio& s) {
    if (!samples::writeCards(s.pathOf(QStringLiteral("Vinili.vin")), generator::collection(400)))
        return;
    TfrmStatistiche w(s.editor());
    w.show();
    QTest::mouseMove(w.cmdInventario);
    // The names pair with tab indexes 0 to 3, so they must follow the tab order of tabGruppi.
    const char* const tabs[] = {"generi", "decenni", "rarita", "controllo"};
    for (int i = 0; i < 4; ++i) {
        w.tabGruppi->setCurrentIndex(i);
        s.save(w, QStringLiteral("frmStatistiche_") + QLatin1String(tabs[i]));
    }
    // The count 400 matches the cards written above; w is the parent.
    TfrmStampaInventario inventario(s.platform(), {s.pathOf(QStringLiteral("Vinili.vin")), QStringLiteral("Vinili")},
                                    400, &w);
    s.save(inventario, QStringLiteral("frmStampaInventario"));
    // The owner window's parent is the inventory window, so both live until the shot returns.
    TfrmProprietario proprietario(&inventario, QStringLiteral("Mario Rossi"));
    s.save(proprietario, QStringLiteral("frmProprietario"));
});

// A page of the inventory as the insurer sees it: drawn, and read back from its PDF.
const shots::Register inventario("inventario", [](shots::Studio& s) {
    const QString path = s.pathOf(QStringLiteral("Vinili.vin"));
    if (!samples::writeCards(path, generator::collection(30)))
        return;
    // Covers for positions 1 to 30 except the multiples of 5: 24 covers, with 5, 10, 15, 20, 25
    // and 30 left without one.
    std::vector<int> withCover;
    for (int p = 1; p <= 30; ++p)
        if (p % 5 != 0)
            withCover.push_back(p);
    samples::saveCovers(s.platform().programFolder, QStringLiteral("Vinili"), withCover);
    InventarioDati dati;
    dati.carica(path);
    // Thumbnails are looked up by report row: row r maps to dati.posizione(r), then to that
    // position's cover path in the photo store.
    MiniatureInventario miniature(
        [&](int riga) {
            return fotostore::path(s.platform().programFolder, QStringLiteral("Vinili"),
                                   QString::number(dati.posizione(riga)), fotostore::Lato::Copertina);
        },
        dati.righe(), dimensioneMiniatura());
    const auto report = inventarioTemplate(true);
    riempiInventario(*report, dati,
                     {QStringLiteral("Vinili"), QStringLiteral("Mario Rossi"), QDateTime::currentDateTime()},
                     &miniature);
    // Page 0 and page pageCount() - 1; when the report has one page, both pictures show the same
    // page.
    s.save(report::renderPage(*report, 0, 110), QStringLiteral("inventario_pagina_1"));
    s.save(report::renderPage(*report, report->pageCount() - 1, 110), QStringLiteral("inventario_ultima"));
    const QString pdf = s.pathOf(QStringLiteral("inventario.pdf"));
    // The PDF picture is made only when writePdf succeeds; it is rendered by pdftoppm through
    // Studio::pdfPage.
    if (report::writePdf(*report, pdf))
        s.save(s.pdfPage(pdf, 110), QStringLiteral("inventario_pdf_pagina_1"));
});

// The print window lives in its own scope, so it is destroyed before the editor is filled with the
// full card.
const shots::Register scheda("frmStampaCartolina", [](shots::Studio& s) {
    TfrmCartoline& editor = s.editor();
    {
        TfrmStampaCartolina stampa(editor);
        s.save(stampa, QStringLiteral("scheda_stampa"));
    }
    // The sheet is filled from the editor, so the card and the 1800 x 1800 sleeve must be in the
    // editor before riempiSchedaVinile runs.
    editor.MostraScheda(samples::fullCard());
    editor.imgFoto->setFoto(TFoto::fromImage(
        samples::sleeve(QSize(1800, 1800), QStringLiteral("Kind of Blue"), QStringLiteral("Miles Davis"), 220)));
    const auto sheet = schedaVinileTemplate();
    riempiSchedaVinile(*sheet, editor, copertinaPerStampa(editor));
    sheet->prepare();
    s.save(report::renderPage(*sheet, 0, 150), QStringLiteral("scheda_vinile"));

    TfrmAnteprimaCartolina anteprima(editor);
    s.save(anteprima, QStringLiteral("scheda_finestra_anteprima"));
    // Answers the modal dialog opened after btnStampa. When it is a TReportPreview, its preview is
    // updated before the first picture, and a second picture is taken with the actIngrandisci
    // toolbar button focused. Returns Rejected either way.
    s.dialogs().modal.push_back([&s](QDialog& d) {
        d.show();
        auto* preview = dynamic_cast<TReportPreview*>(&d);
        if (preview)
            preview->preview->updatePreview();
        s.save(d, QStringLiteral("scheda_anteprima"));
        if (preview) {
            // A button of the bar with the keyboard focus.
            s.activate(d);
            preview->barComandi->widgetForAction(preview->actIngrandisci)->setFocus(Qt::TabFocusReason);
            s.save(d, QStringLiteral("scheda_anteprima_pulsante_a_fuoco"));
        }
        return int(QDialog::Rejected);
    });
    anteprima.btnStampa->click();
});

} // namespace
