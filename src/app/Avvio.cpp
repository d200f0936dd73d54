#include "app/Avvio.h"

#include "app/AppLook.h"
#include "app/ApriCatalogo.h"
#include "app/CreaCatalogo.h"
#include "app/Groovarium.h"
#include "app/Guida.h"
#include "app/GuidaTopics.h"
#include "app/Info.h"
#include "app/OpenURL.h"
#include "app/Splash.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QLabel>

TfrmAvvio::TfrmAvvio(TGroovarium& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmAvvio"));
    setWindowTitle(QStringLiteral(" Groovarium Pro"));
    QWidget* panel = createPanel(kWorkPanelSize, new TWorkPanel({QRect(20, 112, 467, 488), QRect(508, 112, 467, 488)}));

    auto* titolo = new QLabel(panel);
    titolo->setObjectName(QStringLiteral("imgTitolo"));
    titolo->setPixmap(picture(QStringLiteral("avvio/titolo"), QSize(995, 96)));
    titolo->setGeometry(0, 0, 995, 96);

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
        button("imgApp01", "avvio/crea", QRect(40, 130, 427, 360), &TfrmAvvio::imgApp01Click, "Crea nuovo archivio");
    btnApp01 =
        button("btnApp01", "avvio/btn_crea", QRect(83, 510, 340, 64), &TfrmAvvio::imgApp01Click, "Crea nuovo archivio");
    imgApp02 = button("imgApp02", "avvio/apri", QRect(528, 130, 427, 360), &TfrmAvvio::imgApp02Click,
                      "Apri archivio esistente");
    btnApp02 = button("btnApp02", "avvio/btn_apri", QRect(571, 510, 340, 64), &TfrmAvvio::imgApp02Click,
                      "Apri archivio esistente");
    imgCrediti = button("imgCrediti", "icons/crediti", QRect(20, 622, 52, 52), &TfrmAvvio::imgCreditiClick, "Crediti");
    imgSito = button("imgSito", "avvio/sito", QRect(322, 626, 350, 44), &TfrmAvvio::imgSitoClick,
                     "Visita il sito web del produttore");
    imgEsci = button("imgEsci", "icons/esci", QRect(923, 622, 52, 52), &TfrmAvvio::imgEsciClick, "Esci dal programma");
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
    TGroovarium::terminate();
}

void TfrmAvvio::closeEvent(QCloseEvent* event)
{
    event->accept();
    TGroovarium::terminate();
}
