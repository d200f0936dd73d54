/*
 * Start form of the program: large picture buttons switch to the create and open forms, smaller
 * ones run backup, restore and the collection check, and icons open info, help, credits and the
 * web site. A strip at the bottom shows when the collection was last backed up. Beside it, a
 * dismissable note suggests a new backup when the backup settings call for one. The note is
 * offered only on the first show; later refreshes after a backup or restore may hide it but never
 * bring it back. Closing the window, like the exit icon, ends the program.
 */
#include "app/Avvio.h"

#include "app/ApriCatalogo.h"
#include "app/Backup.h"
#include "app/CreaCatalogo.h"
#include "app/Groovarium.h"
#include "app/Guida.h"
#include "app/GuidaTopics.h"
#include "app/Info.h"
#include "app/OpenURL.h"
#include "app/Ripristino.h"
#include "app/Splash.h"
#include "app/Verifica.h"
#include "backup/Settings.h"
#include "platform/AppLook.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>

TfrmAvvio::TfrmAvvio(TGroovarium& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmAvvio"));
    setWindowTitle(QStringLiteral(" Groovarium Pro"));
    QWidget* panel = createPanel(
        kWorkPanelSize, new TWorkPanel({QRect(20, 112, 467, 400), QRect(508, 112, 467, 400), QRect(20, 522, 955, 80)}));

    auto* titolo = new QLabel(panel);
    titolo->setObjectName(QStringLiteral("imgTitolo"));
    showPicture(*titolo, QStringLiteral("avvio/titolo"), QSize(995, 96));
    titolo->setGeometry(0, 0, 995, 96);

    // Builds one picture button at the given place, with its picture scaled to the place's size.
    // It connects the click to the given member and returns the button so it can be stored in its
    // field.
    auto button = [this, panel](const char* name, const char* pic, QRect place, void (TfrmAvvio::*click)(),
                                const char* hint) {
        auto* b = new TImageButton(QString::fromLatin1(name), picture(QString::fromLatin1(pic), place.size()), panel);
        b->move(place.topLeft());
        b->setHint(QString::fromUtf8(hint));
        connect(b, &TImageButton::clicked, this, click);
        return b;
    };
    imgInfo = button("imgInfo", "icons/info", QRect(18, 22, 52, 52), &TfrmAvvio::imgInfoClick,
                     "Informazioni su Groovarium Pro");
    imgGuida =
        button("imgGuida", "icons/guida", QRect(925, 22, 52, 52), &TfrmAvvio::imgGuidaClick, "Visualizza la guida");
    imgGuida->setShortcutHint(QKeySequence(Qt::Key_F1));
    setHelpTopic(*this, QStringLiteral("avvio"));
    imgApp01 =
        button("imgApp01", "avvio/crea", QRect(75, 122, 356, 300), &TfrmAvvio::imgApp01Click, "Crea nuovo archivio");
    // The picture and the button beneath it share one handler, so either opens the create form.
    btnApp01 =
        button("btnApp01", "avvio/btn_crea", QRect(83, 434, 340, 64), &TfrmAvvio::imgApp01Click, "Crea nuovo archivio");
    imgApp02 = button("imgApp02", "avvio/apri", QRect(563, 122, 356, 300), &TfrmAvvio::imgApp02Click,
                      "Apri archivio esistente");
    btnApp02 = button("btnApp02", "avvio/btn_apri", QRect(571, 434, 340, 64), &TfrmAvvio::imgApp02Click,
                      "Apri archivio esistente");
    btnBackup = button("btnBackup", "avvio/btn_backup", QRect(36, 534, 200, 56), &TfrmAvvio::btnBackupClick,
                       "Backup della collezione");
    btnRipristino = button("btnRipristino", "avvio/btn_ripristino", QRect(246, 534, 200, 56),
                           &TfrmAvvio::btnRipristinoClick, "Ripristina da backup");
    btnVerifica = button("btnVerifica", "avvio/btn_verifica", QRect(456, 534, 200, 56), &TfrmAvvio::btnVerificaClick,
                         "Verifica collezione");
    // Laid out in the bottom strip, to the right of the three backup-related buttons.
    creaStrisciaBackup(panel);
    imgCrediti = button("imgCrediti", "icons/crediti", QRect(20, 622, 52, 52), &TfrmAvvio::imgCreditiClick, "Crediti");
    imgSito = button("imgSito", "avvio/sito", QRect(322, 626, 350, 44), &TfrmAvvio::imgSitoClick,
                     "Visita il sito web del produttore");
    imgEsci = button("imgEsci", "icons/esci", QRect(923, 622, 52, 52), &TfrmAvvio::imgEsciClick, "Esci dal programma");
}

void TfrmAvvio::creaStrisciaBackup(QWidget* panel)
{
    lblUltimoBackup = new QLabel(panel);
    lblUltimoBackup->setObjectName(QStringLiteral("lblUltimoBackup"));
    lblUltimoBackup->setFont(appFont("Verdana", 11, true));
    lblUltimoBackup->setStyleSheet(QStringLiteral("color: #1E3F66;"));
    lblUltimoBackup->setGeometry(666, 530, 296, 24);

    // The suggestion: a note on the screen, never a box to answer.
    panConsiglio = new QWidget(panel);
    panConsiglio->setObjectName(QStringLiteral("panConsiglio"));
    panConsiglio->setAttribute(Qt::WA_StyledBackground);
    panConsiglio->setStyleSheet(QStringLiteral("QWidget#panConsiglio { background: #FFF4C2; border: 1px solid #E0B23A; "
                                               "border-radius: 6px; }"));
    panConsiglio->setGeometry(662, 556, 304, 40);
    lblConsiglio = new QLabel(panConsiglio);
    lblConsiglio->setObjectName(QStringLiteral("lblConsiglio"));
    lblConsiglio->setFont(appFont("Verdana", 8));
    lblConsiglio->setStyleSheet(QStringLiteral("color: #5A3E00; background: transparent; border: none;"));
    lblConsiglio->setWordWrap(true);
    lblConsiglio->setGeometry(6, 2, 270, 36);
    cmdChiudiConsiglio = new QPushButton(QStringLiteral("×"), panConsiglio);
    cmdChiudiConsiglio->setObjectName(QStringLiteral("cmdChiudiConsiglio"));
    cmdChiudiConsiglio->setAccessibleName(QStringLiteral("Chiudi il consiglio"));
    cmdChiudiConsiglio->setToolTip(QStringLiteral("Chiudi il consiglio"));
    cmdChiudiConsiglio->setCursor(Qt::PointingHandCursor);
    cmdChiudiConsiglio->setStyleSheet(QStringLiteral("QPushButton { color: #5A3E00; background: transparent; border: "
                                                     "none; font: bold 12pt; } QPushButton:focus { color: #B00000; }"));
    cmdChiudiConsiglio->setGeometry(278, 8, 22, 22);
    // Hidden until aggiornaBackup decides a suggestion is due.
    panConsiglio->hide();
    connect(cmdChiudiConsiglio, &QPushButton::clicked, this, &TfrmAvvio::cmdChiudiConsiglioClick);
}

void TfrmAvvio::FormShow()
{
    // Only the first show passes true, so the note can appear at most once for the life of this
    // form.
    aggiornaBackup(!m_consiglioDato);
    m_consiglioDato = true;
}

void TfrmAvvio::aggiornaBackup(bool suggerisci)
{
    const QDateTime adesso = QDateTime::currentDateTime();
    // The date compared against now is the one recorded in the backup settings of the program
    // folder.
    const QDateTime ultimo = backup::readBackupSettings(m_app.platform().programFolder).lastVerified;
    lblUltimoBackup->setText(backup::lastBackupText(ultimo, adesso));
    // No suggestion due hides the note. A suggestion due with suggerisci false leaves the note as
    // it was: still shown if not dismissed, hidden if closed, with its text unchanged.
    if (!backup::backupSuggested(ultimo, adesso)) {
        panConsiglio->hide();
    } else if (suggerisci) {
        lblConsiglio->setText(backup::suggestionText(ultimo, adesso));
        // The note's accessible name repeats its text, so it can be read out when the note is
        // shown.
        lblConsiglio->setAccessibleName(lblConsiglio->text());
        panConsiglio->show();
    }
    // Runs last because the label's place depends on whether the note ended up visible.
    posizionaUltimoBackup();
}

void TfrmAvvio::btnBackupClick()
{
    faiBackup(*this, m_app.platform());
    // Passing false lets a fresh backup hide the note without ever reopening one the user closed.
    aggiornaBackup(false);
}

void TfrmAvvio::btnRipristinoClick()
{
    ripristinaDaBackup(*this, m_app.platform());
    aggiornaBackup(false);
}

void TfrmAvvio::btnVerificaClick()
{
    // The strip is not refreshed here; only backup and restore pass through aggiornaBackup.
    verificaCollezione(*this, m_app.platform());
}

void TfrmAvvio::cmdChiudiConsiglioClick()
{
    panConsiglio->hide();
    posizionaUltimoBackup();
}

// Above the suggestion while it shows, in the middle of the strip otherwise.
void TfrmAvvio::posizionaUltimoBackup()
{
    // Uses isVisibleTo rather than isVisible, so the answer is right even during FormShow, before
    // the window itself is on screen.
    lblUltimoBackup->move(666, panConsiglio->isVisibleTo(this) ? 530 : 550);
}

void TfrmAvvio::imgApp01Click()
{
    switchForm(*this, m_app.frmCreaCatalogo());
}

void TfrmAvvio::imgApp02Click()
{
    switchForm(*this, m_app.frmApriCatalogo());
}

void TfrmAvvio::imgGuidaClick()
{
    mostraGuida(*this, m_app.platform(), guidaAvvio());
}

void TfrmAvvio::imgInfoClick()
{
    mostraInfo(*this, m_app.platform());
}

void TfrmAvvio::imgSitoClick()
{
    TMisc::Open(m_app.platform(), kSitoWeb);
}

void TfrmAvvio::imgCreditiClick()
{
    mostraSplash(*this, m_app.platform());
}

void TfrmAvvio::imgEsciClick()
{
    // Leaving the start form always ends the whole program; no other form is shown.
    TGroovarium::terminate();
}

void TfrmAvvio::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closing the window ends the program exactly as the exit icon does.
    TGroovarium::terminate();
}
