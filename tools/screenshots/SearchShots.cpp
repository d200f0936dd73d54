// The windows of src/search: the search on both its pages, the on-sale list and the
// summary report they print.
#include "Shots.h"

#include "editor/Cartoline.h"
#include "platform/Report.h"
#include "platform/ReportOutput.h"
#include "search/InVendita.h"
#include "search/ListPage.h"
#include "search/Riepilogo.h"
#include "search/TrovaCartoline.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

QLineEdit* filtro(TfrmTrovaCartoline& w, const char* name)
{
    return w.findChild<QLineEdit*>(QString::fromLatin1(name));
}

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
        filtro(w, "txtMittente")->setFocus();
        w.lblAttendere->show();
        s.save(w, QStringLiteral("search_filtri"));
    }
    TfrmTrovaCartoline w(s.editor());
    w.lblMemory->setText(QStringLiteral("cartoline"));
    w.show();
    filtro(w, "txtMittente")->setText(QStringLiteral("ital"));
    w.btnCercaClick();
    w.panContainer->txtTrova->setText(QStringLiteral("Battiato"));
    w.btnTrovaClick();
    s.save(w, QStringLiteral("search_risultati"));
});

const shots::Register inVendita("frmInVendita", [](shots::Studio& s) {
    s.sampleArchive(QStringLiteral("Vinili"), 500);
    TfrmInVendita w(s.editor());
    w.show();
    w.panContainer->txtTrova->setText(QStringLiteral("De André"));
    w.btnTrovaClick();
    s.save(w, QStringLiteral("invendita"));
});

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

} // namespace
