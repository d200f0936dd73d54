/*
 * Builds the fixed-size dialog that prints, previews or saves as PDF the insurance inventory of
 * one archive. Each of the three output buttons ends in esegui. esegui first makes sure an owner
 * name exists and asks for a PDF path when one is needed. It then loads the archive's rows into
 * InventarioDati and fills a report template, with cover thumbnails located through fotostore when
 * the box is checked. The filled report goes to the printer, a preview window or a PDF file, under
 * a modal progress dialog that can stop page generation. Loading and output failures end in the
 * program's messages and leave the dialog open.
 */
#include "output/StampaInventario.h"

#include "output/Inventario.h"
#include "output/InventarioDati.h"
#include "output/InventarioMiniature.h"
#include "output/PiccoleFinestre.h"
#include "output/Proprietario.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "platform/Report.h"
#include "platform/ReportOutput.h"
#include "platform/ReportPreview.h"
#include "platform/Shell.h"
#include "storage/Archivio.h"
#include "storage/FotoStore.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

#include <exception>
#include <memory>

// Widgets sit at fixed positions in a 480×318 window; lblProprietario and btnCambia must exist
// before mostraProprietario runs at the end.
TfrmStampaInventario::TfrmStampaInventario(Platform& platform, Archivio archivio, int schede, QWidget* owner)
    : TDialogForm(owner, Look::FixedDialog), m_platform(platform), m_archivio(std::move(archivio))
{
    setObjectName(QStringLiteral("frmStampaInventario"));
    setWindowTitle(QStringLiteral(" Stampa inventario"));
    setFixedSize(480, 318);
    setBackground(QColor(0x42, 0x7A, 0xA8), Qt::white);

    // Labels and check boxes inside the white frame take this style sheet, so only the title
    // overrides it.
    QWidget* riquadro = riquadroBianco({18, 18, 444, 236}, this,
                                       QStringLiteral("QLabel { font: 9pt \"Verdana\"; color: #2E4A66; }"
                                                      "QCheckBox { font: bold 9pt \"Verdana\"; color: #12304F; }"));

    lblTitolo = new QLabel(QStringLiteral("Inventario per l'assicurazione"), riquadro);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setStyleSheet(QStringLiteral("QLabel { font: bold 12pt \"Verdana\"; color: #12304F; }"));
    lblTitolo->setGeometry(16, 12, 370, 24);
    imgGuida =
        new TImageButton(QStringLiteral("imgGuida"), picture(QStringLiteral("icons/guida"), QSize(30, 30)), riquadro);
    imgGuida->move(398, 8);
    imgGuida->setHint(QStringLiteral("Visualizza la guida"));
    imgGuida->setShortcutHint(QKeySequence(Qt::Key_F1));
    imgGuida->setToolTip(imgGuida->hint());
    // The button and the window's help topic both lead to the same "inventario" page.
    connect(imgGuida, &TImageButton::clicked, this,
            [this] { showHelp(m_platform, *this, QStringLiteral("inventario")); });
    setHelpTopic(*this, QStringLiteral("inventario"));
    lblSpiegazione =
        new QLabel(QStringLiteral("Tutti i dischi dell'archivio «%1», divisi per genere, con il valore stimato, i "
                                  "totali e le righe per luogo, data e firma.")
                       .arg(m_archivio.nome),
                   riquadro);
    lblSpiegazione->setObjectName(QStringLiteral("lblSpiegazione"));
    lblSpiegazione->setWordWrap(true);
    lblSpiegazione->setGeometry(16, 40, 412, 48);

    lblProprietario = new QLabel(riquadro);
    lblProprietario->setObjectName(QStringLiteral("lblProprietario"));
    lblProprietario->setGeometry(16, 96, 300, 26);
    btnCambia = pulsanteTesto("btnCambia", QStringLiteral("Cambia…"), riquadro);
    btnCambia->setGeometry(328, 96, 100, 26);
    btnCambia->setAccessibleName(QStringLiteral("Cambia il nome del proprietario"));

    chkMiniature = new QCheckBox(QStringLiteral("Con le miniature delle copertine"), riquadro);
    chkMiniature->setObjectName(QStringLiteral("chkMiniature"));
    chkMiniature->setGeometry(16, 136, 412, 24);
    // Thumbnails start checked only up to kMiniatureFinoA cards: an archive of exactly that many
    // starts checked, and one card more starts unchecked.
    chkMiniature->setChecked(schede <= kMiniatureFinoA);
    lblNota = new QLabel(riquadro);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setWordWrap(true);
    lblNota->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblNota->setGeometry(38, 164, 390, 60);
    // The note is chosen once from the card count and does not follow later changes of the check
    // box.
    lblNota->setText(
        schede > kMiniatureFinoA
            ? QStringLiteral("L'archivio è molto grande: senza miniature l'inventario ha meno pagine e si prepara "
                             "prima.")
            : QStringLiteral("Le foto delle copertine si stampano in piccolo accanto a ogni disco; chi non ne ha "
                             "una riporta «senza foto»."));

    btnAnnulla = pulsanteTesto("btnAnnulla", QStringLiteral("Chiudi"), this);
    btnAnteprima = pulsanteTesto("btnAnteprima", QStringLiteral("Anteprima"), this);
    btnPdf = pulsanteTesto("btnPdf", QStringLiteral("Salva PDF"), this);
    btnStampa = pulsanteTesto("btnStampa", QStringLiteral("Stampa"), this);
    // Four buttons 102 wide at a 114 step: x = 18, 132, 246 and 360. The last one ends at 462, the
    // right edge of the white frame (18 + 444).
    int x = 18;
    for (QPushButton* b : {btnAnnulla, btnAnteprima, btnPdf, btnStampa}) {
        b->setGeometry(x, 272, 102, 28);
        x += 114;
    }
    // Enter prints.
    btnStampa->setDefault(true);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAnteprima, &QPushButton::clicked, this, &TfrmStampaInventario::btnAnteprimaClick);
    connect(btnPdf, &QPushButton::clicked, this, &TfrmStampaInventario::btnPdfClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmStampaInventario::btnStampaClick);
    connect(btnCambia, &QPushButton::clicked, this, &TfrmStampaInventario::btnCambiaClick);
    // The stored owner name, possibly empty, is shown at once.
    mostraProprietario(proprietario::leggi(m_platform.programFolder));
}

void TfrmStampaInventario::mostraProprietario(const QString& nome)
{
    // A long name ends with "…" beside "Cambia…"; the whole of it is in the hint.
    lblProprietario->ensurePolished();
    const QString prima = QStringLiteral("Proprietario: ");
    QFont grassetto = lblProprietario->font();
    grassetto.setBold(true);
    // The bold name gets the label width minus the plain prefix and 4 pixels. For example, a
    // 300-pixel label whose prefix takes 96 leaves 200 for the name.
    const int spazio = lblProprietario->width() - lblProprietario->fontMetrics().horizontalAdvance(prima) - 4;
    const QString mostrato = QFontMetrics(grassetto).elidedText(nome, Qt::ElideRight, spazio);
    // The shown part is HTML-escaped because the label renders the <b> markup. An empty name shows
    // a placeholder instead, and the tool tip keeps the full, unescaped name.
    lblProprietario->setText(
        prima +
        QStringLiteral("<b>%1</b>").arg(nome.isEmpty() ? QStringLiteral("da indicare") : mostrato.toHtmlEscaped()));
    lblProprietario->setToolTip(nome);
    // The wording invites entering a name when none is stored.
    btnCambia->setText(nome.isEmpty() ? QStringLiteral("Indica…") : QStringLiteral("Cambia…"));
}

QString TfrmStampaInventario::pdfProposto() const
{
    // programFolder is joined with no separator added, so the path is right only when it already
    // ends with one.
    return m_platform.programFolder + QStringLiteral("Inventario ") + m_archivio.nome + QStringLiteral(".pdf");
}

void TfrmStampaInventario::btnStampaClick()
{
    esegui(Uscita::Stampa);
}

void TfrmStampaInventario::btnAnteprimaClick()
{
    esegui(Uscita::Anteprima);
}

void TfrmStampaInventario::btnPdfClick()
{
    esegui(Uscita::Pdf);
}

void TfrmStampaInventario::btnCambiaClick()
{
    // The stored name is offered as the default; an empty optional leaves the label as it is.
    if (const auto nome = proprietario::chiedi(m_platform, this, proprietario::leggi(m_platform.programFolder)))
        mostraProprietario(*nome);
}

void TfrmStampaInventario::esegui(Uscita uscita)
{
    Dialogs& dialogs = m_platform.dialogs;
    // Without an owner name nothing is produced and the function returns silently.
    const std::optional<QString> nome = proprietario::nomeOppureChiedi(m_platform, this);
    if (!nome)
        return;
    // Refreshes the label, since the name may have just been entered.
    mostraProprietario(*nome);

    QString pdf;
    // The PDF path is asked before the slow loading, so cancelling the save dialog costs nothing.
    if (uscita == Uscita::Pdf) {
        pdf = dialogs.saveFileName(this, QStringLiteral("Salva l'inventario in PDF"), pdfProposto(),
                                   QStringLiteral("Documenti PDF (*.pdf)"));
        if (pdf.isEmpty())
            return;
    }

    // dati, copertine and report live outside the try because the output below uses them. The
    // lambda holds dati by reference, so dati must outlive copertine.
    InventarioDati dati;
    const bool miniature = chkMiniature->isChecked();
    std::unique_ptr<MiniatureInventario> copertine;
    std::unique_ptr<report::Report> report;
    try {
        report::BusyPointer busy;
        dati.carica(m_archivio.percorso);
        if (miniature) {
            const QString cartella = m_platform.programFolder;
            const QString archivio = m_archivio.nome;
            // The row's archive position, as text, names the cover file. cartella and archivio are
            // copied into the lambda.
            copertine = std::make_unique<MiniatureInventario>(
                [&dati, cartella, archivio](int riga) {
                    return fotostore::path(cartella, archivio, QString::number(dati.posizione(riga)),
                                           fotostore::Lato::Copertina);
                },
                dati.righe(), dimensioneMiniatura());
        }
        // The template depends on the same flag that decides whether a thumbnail source or null is
        // passed.
        report = inventarioTemplate(miniature);
        riempiInventario(*report, dati, {m_archivio.nome, *nome, QDateTime::currentDateTime()}, copertine.get());
    } catch (const EArchivioAccess&) {
        dialogs.error(this, kMsgArchivioAccesso);
        return;
    } catch (const std::exception&) {
        // Out of memory for a huge archive, say: the program's own words.
        dialogs.warning(this, uscita == Uscita::Pdf ? kMsgPdfInventario : kMsgStampaInventario);
        return;
    }

    // Thousands of thumbnails take a while: the pages done show, and the user may stop.
    QProgressDialog avanzamento(QStringLiteral("Preparazione dell'inventario…"), QStringLiteral("Interrompi"), 0,
                                report->pageCount(), this);
    avanzamento.setObjectName(QStringLiteral("dlgAvanzamento"));
    avanzamento.setWindowTitle(QStringLiteral(" Stampa inventario"));
    avanzamento.setWindowModality(Qt::WindowModal);
    // The dialog appears only if the work lasts over 800 ms. With autoReset off, it does not reset
    // itself when the last page is reached.
    avanzamento.setMinimumDuration(800);
    avanzamento.setAutoReset(false);
    bool interrotto = false;
    // Returning false asks the output to stop; interrotto records that the user chose it, and the
    // PDF branch reads it.
    const report::Progress progresso = [&](int pagina, int pagine) {
        avanzamento.setMaximum(pagine);
        avanzamento.setLabelText(QStringLiteral("Pagina %1 di %2 dell'inventario").arg(pagina).arg(pagine));
        avanzamento.setValue(pagina);
        interrotto = avanzamento.wasCanceled();
        return !interrotto;
    };
    try {
        switch (uscita) {
        case Uscita::Stampa:
            // Cancelled, in the print dialog or while printing: nothing more is said.
            if (report::printWithDialog(*report, dialogs, this, progresso) == report::Outcome::Failed)
                dialogs.warning(this, kMsgStampaInventario);
            break;
        case Uscita::Anteprima: {
            TReportPreview anteprima(*report, dialogs, this);
            // Printing from the preview reports failure through this callback, with the preview as
            // the message's parent.
            anteprima.onPrintFailed = [&dialogs, &anteprima] { dialogs.warning(&anteprima, kMsgStampaInventario); };
            dialogs.execModal(anteprima);
            break;
        }
        case Uscita::Pdf: {
            bool scritto = false;
            {
                // The busy pointer covers only the writing, so the normal cursor is back before
                // any message box.
                report::BusyPointer busy;
                scritto = report::writePdf(*report, pdf, progresso);
            }
            // A stopped export is neither reported as a failure nor offered for opening.
            if (interrotto)
                break;
            if (!scritto)
                dialogs.warning(this, kMsgPdfInventario);
            else if (dialogs.confirm(this, kMsgPdfInventarioApri))
                m_platform.shell.open(u'"' + pdf + u'"');
            break;
        }
        }
    } catch (const std::exception&) {
        dialogs.warning(this, uscita == Uscita::Pdf ? kMsgPdfInventario : kMsgStampaInventario);
    }
}
