/*
 * Runs the window that creates a new, empty vinyl archive file in the program folder. The
 * constructor lays out instructions, a name box with a validator, a note of refused characters,
 * the program folder and the Applica and Annulla buttons. btnApplicaClick turns the trimmed name
 * into a path ending in ".vin" and rejects a name already in use. It then builds the file through
 * TArchivioNuovo, calling finish and then publish. Closing the visible window switches back to the
 * start window.
 */
#include "app/CreaCatalogo.h"

#include "app/AppLook.h"
#include "app/Archivi.h"
#include "app/Avvio.h"
#include "app/Groovarium.h"
#include "app/Guida.h"
#include "app/GuidaTopics.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "storage/ArchivioNuovo.h"
#include "storage/Scheda.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <stdexcept>

TfrmCreaCatalogo::TfrmCreaCatalogo(TGroovarium& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmCreaCatalogo"));
    setWindowTitle(QStringLiteral(" Groovarium Pro - Creazione archivio vinili"));
    QWidget* panel = createPanel(kWorkPanelSize, new TWorkPanel({QRect(20, 112, 955, 488)}));

    imgGuida = workPanelHead(QStringLiteral("app/titolo_crea"), panel);
    setHelpTopic(*this, QStringLiteral("archivi"));

    auto* imgArchivio = new QLabel(panel);
    imgArchivio->setObjectName(QStringLiteral("imgArchivio"));
    imgArchivio->setPixmap(picture(QStringLiteral("app/crea_archivio"), QSize(300, 300)));
    imgArchivio->setGeometry(50, 196, 300, 300);

    auto* lblIstruzioni = new QLabel(panel);
    lblIstruzioni->setObjectName(QStringLiteral("lblIstruzioni"));
    lblIstruzioni->setWordWrap(true);
    lblIstruzioni->setFont(appFont("Verdana", 11));
    lblIstruzioni->setStyleSheet(QStringLiteral("color: #1E3F66;"));
    lblIstruzioni->setText(QStringLiteral(
        "<b>Nome del nuovo archivio di dischi in vinile</b><br><br>Scegliere un nome completo e descrittivo, "
        "ad esempio <i>Rock anni 70</i> oppure <i>Jazz - prime stampe</i>, poi premere <b>Applica e chiudi</b>. "
        "L'archivio appena creato si apre dall'elenco degli archivi esistenti."));
    lblIstruzioni->setGeometry(390, 190, 550, 130);

    txtFile = new QLineEdit(panel);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setFont(appFont("Verdana", 16, true));
    // Two limits apply: at most 250 characters here, plus the byte limit that
    // TNomeArchivioValidator receives from maxFileNameBytes for the program folder.
    txtFile->setMaxLength(250);
    new TNomeArchivioValidator(txtFile, maxFileNameBytes(app.platform().programFolder));
    applyFocusHighlight(txtFile);
    txtFile->setGeometry(390, 340, 550, 44);
    lblIstruzioni->setBuddy(txtFile);
    txtFile->setAccessibleName(QStringLiteral("Nome del nuovo archivio di dischi in vinile"));

    auto* lblNota = new QLabel(panel);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setWordWrap(true);
    lblNota->setFont(appFont("Verdana", 9));
    lblNota->setStyleSheet(QStringLiteral("color: #4A5D70;"));
    lblNota->setText(QStringLiteral("Il nome non può contenere i caratteri  \"  *  /  :  <  >  ?  \\  °  ç  ñ"));
    lblNota->setGeometry(390, 392, 550, 22);

    auto* lblCartella = new QLabel(panel);
    lblCartella->setObjectName(QStringLiteral("lblCartella"));
    lblCartella->setWordWrap(true);
    lblCartella->setFont(appFont("Verdana", 9));
    lblCartella->setStyleSheet(QStringLiteral("color: #1E3F66; background: #F0F8FF; border: 1px solid #87CEEB; "
                                              "border-radius: 4px; padding: 6px;"));
    // A long folder is shortened in the middle rather than clipped.
    const QString cartella = lblCartella->fontMetrics().elidedText(
        QDir::toNativeSeparators(app.platform().programFolder), Qt::ElideMiddle, 530);
    lblCartella->setText(QStringLiteral("Gli archivi si trovano nella cartella del programma:\n") + cartella);
    lblCartella->setGeometry(390, 440, 550, 52);

    // Hidden; it holds the path of the last attempt and is cleared at the start of each click.
    lblFile = new QLabel(panel);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();

    btnApplica = new TImageButton(QStringLiteral("btnApplica"),
                                  picture(QStringLiteral("app/btn_applica"), QSize(260, 56)), panel);
    btnApplica->move(418, 610);
    btnApplica->setHint(QStringLiteral("Applica e chiudi"));
    btnAnnulla = workPanelCancel(panel);

    connect(btnApplica, &TImageButton::clicked, this, &TfrmCreaCatalogo::btnApplicaClick);
    connect(btnAnnulla, &TImageButton::clicked, this, &TfrmCreaCatalogo::btnAnnullaClick);
    connect(imgGuida, &TImageButton::clicked, this, &TfrmCreaCatalogo::imgGuidaClick);
}

void TfrmCreaCatalogo::FormShow()
{
    txtFile->clear();
    txtFile->setFocus();
}

void TfrmCreaCatalogo::btnApplicaClick()
{
    Platform& platform = m_app.platform();
    lblFile->clear();
    // A name that trimControls reduces to nothing counts as missing.
    const QString nome = trimControls(txtFile->text());
    if (nome.isEmpty()) {
        platform.dialogs.warning(this, kMsgNomeMancante);
        txtFile->setFocus();
        return;
    }
    // The name is appended straight onto programFolder, so "Rock anni 70" becomes programFolder +
    // "Rock anni 70.vin".
    const QString path = platform.programFolder + nome + QStringLiteral(".vin");
    lblFile->setText(path);
    // Checked by name before anything is written.
    if (nomeArchivioUsato(platform.programFolder, nome)) {
        platform.dialogs.warning(this, kMsgNomeUsato);
        return;
    }
    // Written aside and named without replacing: a file (or a link) that took the name
    // since the check above is left alone.
    try {
        // finish runs before publish; an exception from either skips the success notice and the
        // close.
        TArchivioNuovo nuovo(path);
        nuovo.finish();
        nuovo.publish();
    } catch (const EArchivioEsistente&) {
        platform.dialogs.warning(this, kMsgNomeUsato);
        return;
    } catch (const EArchivioAccess&) {
        // Rethrown as std::runtime_error carrying kMsgCreazioneFallita; the window is not closed.
        throw std::runtime_error(kMsgCreazioneFallita.toStdString());
    }
    platform.dialogs.information(this, kMsgArchivioCreato);
    // The window is still visible here, so closeEvent switches to the start window.
    close();
}

void TfrmCreaCatalogo::btnAnnullaClick()
{
    close();
}

void TfrmCreaCatalogo::imgGuidaClick()
{
    mostraGuida(*this, m_app.platform(), guidaArchivi());
}

void TfrmCreaCatalogo::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Only a visible window switches forms; an already hidden one only accepts the close.
    if (isVisible())
        switchForm(*this, m_app.frmAvvio());
}
