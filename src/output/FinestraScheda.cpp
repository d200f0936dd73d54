/*
 * A small dialog that prints the record card of the vinyl open in the editor. It holds an
 * instructions picture, a Cancel button and a print button; the print button's caption, the window
 * title and the warning come from the Aspetto passed in. Showing the dialog centres it and loads
 * the cover once. The print button fills the report template from the editor and that cover,
 * prepares it and runs it, then closes the window whether or not this succeeded.
 */
#include "output/FinestraScheda.h"

#include "editor/Cartoline.h"
#include "editor/FotoSlot.h"
#include "output/PiccoleFinestre.h"
#include "output/SchedaVinile.h"
#include "platform/Dialogs.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "platform/Report.h"
#include "platform/ReportOutput.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include <exception>

TFinestraScheda::TFinestraScheda(TfrmCartoline& editor, const Aspetto& aspetto)
    : TDialogForm(&editor, Look::FixedDialog), m_editor(editor), m_avviso(aspetto.avviso)
{
    setObjectName(QString::fromLatin1(aspetto.nome));
    setWindowTitle(QString::fromUtf8(aspetto.titolo));
    setFixedSize(364, 287);
    setBackground(QColor(0x42, 0x7A, 0xA8), Qt::white);

    shpRiquadro = riquadroBianco({18, 18, 326, 215}, this);
    imgIstruzioni = new QLabel(shpRiquadro);
    imgIstruzioni->setObjectName(QStringLiteral("imgIstruzioni"));
    showPicture(*imgIstruzioni, QString::fromLatin1(aspetto.istruzioni), QSize(326, 215));
    imgIstruzioni->setGeometry(0, 0, 326, 215);
    imgIstruzioni->setAttribute(Qt::WA_TransparentForMouseEvents);

    btnAnnulla = pulsanteTesto("btnAnnulla", QStringLiteral("Annulla"), this);
    btnAnnulla->setGeometry(18, 243, 145, 28);
    btnStampa = pulsanteTesto("btnStampa", QString::fromUtf8(aspetto.pulsante), this);
    btnStampa->setGeometry(200, 243, 145, 28);
    btnStampa->setDefault(true);
    connect(btnAnnulla, &QPushButton::clicked, this, &TFinestraScheda::btnAnnullaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TFinestraScheda::btnStampaClick);
}

TFinestraScheda::~TFinestraScheda() = default;

void TFinestraScheda::FormShow()
{
    report::BusyPointer busy;
    try {
        // Any exception while loading the cover leaves a null image, which the next step replaces
        // with the blank picture.
        m_copertina = copertinaPerStampa(m_editor);
    } catch (const std::exception&) {
        m_copertina = QImage();
    }
    // A photo that does not decode prints as the slot's blank picture.
    if (m_copertina.isNull())
        m_copertina = m_editor.imgFoto->blankImage();
    btnStampa->setFocus();
}

void TFinestraScheda::showEvent(QShowEvent* event)
{
    TDialogForm::showEvent(event);
    // Spontaneous shows come from the system, for example on restoring a minimised window; only a
    // show that the program requests re-centres the dialog and reloads the cover.
    if (event->spontaneous())
        return;
    // Centred on the editor.
    const QRect owner = m_editor.frameGeometry();
    if (m_editor.isVisible())
        move(owner.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    else
        centreOnScreen(*this);
    FormShow();
}

void TFinestraScheda::btnStampaClick()
{
    try {
        const auto scheda = schedaVinileTemplate();
        {
            report::BusyPointer busy;
            // The busy pointer covers only filling and preparing the report, and it is gone by the
            // time esegui runs.
            riempiSchedaVinile(*scheda, m_editor, m_copertina);
            scheda->prepare();
        }
        esegui(*scheda);
    } catch (const std::exception&) {
        m_editor.platform().dialogs.warning(this, m_avviso);
    }
    close();
}

void TFinestraScheda::btnAnnullaClick()
{
    close();
}
