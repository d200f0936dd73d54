// The windows of src/search: the search on both its pages, the on-sale list, the summary
// report they print, and the cover wall.
#include "Samples.h"
#include "Shots.h"

#include "ArchiveGenerator.h"
#include "editor/Cartoline.h"
#include "platform/Report.h"
#include "platform/ReportOutput.h"
#include "search/Copertine.h"
#include "search/CopertineMiniature.h"
#include "search/CopertineVista.h"
#include "search/InVendita.h"
#include "search/ListPage.h"
#include "search/Riepilogo.h"
#include "search/TrovaCartoline.h"
#include "storage/FotoStore.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

// Finds a filter field by object name; findChild gives null when none has that name.
QLineEdit* filtro(TfrmTrovaCartoline& w, const char* name)
{
    return w.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// 600 generated cards. The first window shows filled-in filters and lives in its own scope, so it
// is gone before the second window runs a real search.
const shots::Register trova("frmTrovaCartoline", [](shots::Studio& s) {
    s.sampleArchive(QStringLiteral("Vinili"), 600);
    {
        TfrmTrovaCartoline w(s.editor());
        w.lblMemory->setText(QStringLiteral("cartoline"));
        s.activate(w);
        filtro(w, "txtTitolo")->setText(QStringLiteral("blue"));
        filtro(w, "txtEditore")->setText(QStringLiteral("Miles Davis"));
        filtro(w, "txtAnno")->setText(QStringLiteral("195"));
        filtro(w, "txtMittente")->setText(QStringLiteral("Stati Uniti"));
        // Focus goes to the last filled field so the picture shows its cursor.
        filtro(w, "txtMittente")->setFocus();
        w.lblAttendere->show();
        s.save(w, QStringLiteral("search_filtri"));
    }
    TfrmTrovaCartoline w(s.editor());
    w.lblMemory->setText(QStringLiteral("cartoline"));
    w.show();
    filtro(w, "txtMittente")->setText(QStringLiteral("ital"));
    // The search by txtMittente fills panContainer first, and btnTrovaClick then looks for
    // "Battiato" among those results.
    w.btnCercaClick();
    w.panContainer->txtTrova->setText(QStringLiteral("Battiato"));
    w.btnTrovaClick();
    s.save(w, QStringLiteral("search_risultati"));
    // The list with the keyboard focus, and a button with it.
    s.activate(w);
    w.panContainer->lstRecords->setFocus(Qt::TabFocusReason);
    s.save(w, QStringLiteral("search_risultati_elenco_a_fuoco"));
    w.panContainer->btnStampa->setFocus(Qt::TabFocusReason);
    s.save(w, QStringLiteral("search_risultati_pulsante_a_fuoco"));
});

// 500 generated cards, searched for "De André" in the on-sale list.
const shots::Register inVendita("frmInVendita", [](shots::Studio& s) {
    s.sampleArchive(QStringLiteral("Vinili"), 500);
    TfrmInVendita w(s.editor());
    w.show();
    w.panContainer->txtTrova->setText(QStringLiteral("De André"));
    w.btnTrovaClick();
    s.save(w, QStringLiteral("invendita"));
});

// 75 cards and a search with no filters; every line of the results feeds the summary report.
const shots::Register riepilogo("riepilogo", [](shots::Studio& s) {
    s.sampleArchive(QStringLiteral("Vinili"), 75);
    TfrmTrovaCartoline w(s.editor());
    w.lblMemory->setText(QStringLiteral("cartoline"));
    w.show();
    w.btnCercaClick();
    const auto report = riepilogoTemplate();
    riempiRiepilogo(*report, kTitoloRiepilogoArchivio, w.panContainer->lines(), QDateTime::currentDateTime());
    report->prepare();
    for (int p = 0; p < report->pageCount(); ++p)
        s.save(report::renderPage(*report, p, 150), QStringLiteral("riepilogo_pagina_%1").arg(p + 1));
});

// The wall of a collection whose cards mostly have a cover photo (every seventh none): at
// the first moments, covers still being made; at the usual size with the thumbnails being
// made in the background; large; and filtered.
const shots::Register copertine("frmCopertine", [](shots::Studio& s) {
    // 420 cards; positions that are multiples of 7 get no cover, so 360 covers are drawn.
    constexpr int kCards = 420;
    s.sampleArchive(QStringLiteral("Vinili"), kCards);
    fotostore::ensureFolder(s.platform().programFolder);
    for (int p = 1; p <= kCards; ++p) {
        if (p % 7 == 0)
            continue;
        // Cover p letters the title and Editore text of generator::card(1, p - 1).
        const TScheda card = generator::card(1, p - 1);
        samples::sleeve(QSize(900, 900), takeText(card, Campo::Titolo), takeText(card, Campo::Editore), p * 47)
            .save(fotostore::path(s.platform().programFolder, QStringLiteral("Vinili"), QString::number(p),
                                  fotostore::Lato::Copertina),
                  "JPEG", 88);
    }
    TfrmCopertine w(s.editor());
    // A normal window state with a fixed geometry gives the same 1400 x 860 picture each run.
    w.setWindowState(Qt::WindowNoState);
    w.setGeometry(0, 0, 1400, 860);
    s.activate(w);
    s.save(w, QStringLiteral("copertine_in_preparazione"));
    // The covers in view are the rows from 0 to the item at the viewport's bottom-right corner, 2
    // px inside. When no item is there, the check stops at row min(rowCount - 1, 20). The view is
    // ready when none of those rows is still DaFare; with no rows, fine is -1 and the check holds
    // at once.
    auto inVista = [&w] {
        const QListView* l = w.lstCopertine;
        const QModelIndex ultima = l->indexAt(QPoint(l->viewport()->width() - 2, l->viewport()->height() - 2));
        const int fine = ultima.isValid() ? ultima.row() : std::min(w.model().rowCount() - 1, 20);
        for (int r = 0; r <= fine; ++r)
            if (w.miniature().stato(w.model().indice(r)) == TMiniatureCopertine::Stato::DaFare)
                return false;
        return true;
    };
    s.waitFor("le copertine in vista", inVista);
    s.waitFor("l'avanzamento delle miniature", [&w] { return w.lblMiniature->isVisible(); });
    s.save(w, QStringLiteral("copertine_160"));
    w.sldDimensione->setValue(288);
    // The size change is seen as done once thumbnail 0 has been remade 288 px wide.
    s.waitFor("le copertine grandi", [&w] { return w.miniature().immagine(0).width() == 288; });
    s.save(w, QStringLiteral("copertine_288"));
    // The slider goes back to kLatoIniziale before filtering, so the filtered picture is at the
    // starting size.
    w.sldDimensione->setValue(TfrmCopertine::kLatoIniziale);
    w.txtFiltro->setFocus();
    w.txtFiltro->setText(QStringLiteral("battiato"));
    // The same visibility check runs again, now on the filtered rows.
    s.waitFor("le copertine filtrate", inVista);
    s.save(w, QStringLiteral("copertine_filtro"));
});

} // namespace
