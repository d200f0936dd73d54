#include "app/Avvio.h"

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

#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr QSize kPanelSize(995, 692);

// The fixed content panel: a framed card with a light gradient, drawn by itself.
class TPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x42, 0x7A, 0xA8));
        g.setColorAt(1, Qt::white);
        p.setBrush(g);
        p.setPen(QPen(Qt::white, 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        // The two work areas.
        p.setBrush(QColor(255, 255, 255, 200));
        p.setPen(QPen(QColor(0x1E, 0x3F, 0x66), 1.5));
        p.drawRoundedRect(QRectF(20, 112, 467, 488), 12, 12);
        p.drawRoundedRect(QRectF(508, 112, 467, 488), 12, 12);
    }
};

} // namespace

TfrmAvvio::TfrmAvvio(TGroovarium& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmAvvio"));
    setWindowTitle(QStringLiteral(" Groovarium Pro"));
    m_panel = createPanel(kPanelSize, new TPanel);

    auto* titolo = new QLabel(m_panel);
    titolo->setObjectName(QStringLiteral("imgTitolo"));
    titolo->setPixmap(picture(QStringLiteral("avvio/titolo"), QSize(995, 96)));
    titolo->setGeometry(0, 0, 995, 96);

    auto button = [this](const char* name, const char* pic, QRect place, void (TfrmAvvio::*click)()) {
        auto* b = new TImageButton(QString::fromLatin1(name), picture(QString::fromLatin1(pic), place.size()), m_panel);
        b->move(place.topLeft());
        connect(b, &TImageButton::clicked, this, click);
        return b;
    };
    imgInfo = button("imgInfo", "icons/info", QRect(18, 22, 52, 52), &TfrmAvvio::imgInfoClick);
    imgGuida = button("imgGuida", "icons/guida", QRect(925, 22, 52, 52), &TfrmAvvio::imgGuidaClick);
    imgApp01 = button("imgApp01", "avvio/crea", QRect(40, 130, 427, 360), &TfrmAvvio::imgApp01Click);
    btnApp01 = button("btnApp01", "avvio/btn_crea", QRect(83, 510, 340, 64), &TfrmAvvio::imgApp01Click);
    imgApp02 = button("imgApp02", "avvio/apri", QRect(528, 130, 427, 360), &TfrmAvvio::imgApp02Click);
    btnApp02 = button("btnApp02", "avvio/btn_apri", QRect(571, 510, 340, 64), &TfrmAvvio::imgApp02Click);
    imgCrediti = button("imgCrediti", "icons/crediti", QRect(20, 622, 52, 52), &TfrmAvvio::imgCreditiClick);
    imgSito = button("imgSito", "avvio/sito", QRect(322, 626, 350, 44), &TfrmAvvio::imgSitoClick);
    imgEsci = button("imgEsci", "icons/esci", QRect(923, 622, 52, 52), &TfrmAvvio::imgEsciClick);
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
