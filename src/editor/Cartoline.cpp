#include "editor/Cartoline.h"

#include "editor/FotoSlot.h"
#include "platform/Platform.h"
#include "storage/FotoStore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

TfrmCartoline::TfrmCartoline(Platform& platform, TEditorLinks links, QWidget* parent)
    : TForm(parent), m_platform(platform), m_links(std::move(links))
{
    setObjectName(QStringLiteral("frmCartoline"));
    setWindowTitle(QStringLiteral(" Groovarium Pro - Archivio Vinili"));
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblFile = label("lblFile");
    lblFile->hide();
    lblNome = label("lblNome");
    lblPosizione = label("lblPosizione");
    for (int i = 0; i < kCampiTesto; ++i) {
        const CampoInfo& info = kCampi[i];
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(info.control));
        e->setMaxLength(info.capacity);
        edits[i] = e;
    }
    chkInVendita = new QCheckBox(QStringLiteral("In vendita"), this);
    chkInVendita->setObjectName(QStringLiteral("chkInVendita"));
    for (int i = 0; i < 6; ++i) {
        allegati[i] = label(kCampi[static_cast<int>(Campo::File01) + i].control);
        allegati[i]->hide();
    }
    QImage blank(366, 260, QImage::Format_RGB32);
    blank.fill(Qt::white);
    imgFoto = new TFotoSlot(blank, this);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto02 = new TFotoSlot(blank, this);
    imgFoto02->setObjectName(QStringLiteral("imgFoto02"));
}

TfrmCartoline::~TfrmCartoline() = default;

QString TfrmCartoline::archivePath() const { return trimControls(lblFile->text()); }
QString TfrmCartoline::archiveName() const { return trimControls(lblNome->text()); }
QString TfrmCartoline::position() const { return trimControls(lblPosizione->text()); }

void TfrmCartoline::MostraScheda(const TScheda& scheda)
{
    for (int i = 0; i < kCampiTesto; ++i)
        edits[i]->setText(takeText(scheda, static_cast<Campo>(i)));
    const QString vendita = takeText(scheda, Campo::InVendita);
    if (vendita == kInVenditaSi)
        chkInVendita->setChecked(true);
    else if (vendita == kInVenditaNo)
        chkInVendita->setChecked(false);
    for (int i = 0; i < 6; ++i)
        allegati[i]->setText(takeText(scheda, static_cast<Campo>(static_cast<int>(Campo::File01) + i)));
}

TScheda TfrmCartoline::LeggiScheda() const
{
    TScheda s = emptyScheda();
    for (int i = 0; i < kCampiTesto; ++i)
        putText(s, static_cast<Campo>(i), edits[i]->text());
    putText(s, Campo::InVendita, chkInVendita->isChecked() ? kInVenditaSi : kInVenditaNo);
    for (int i = 0; i < 6; ++i)
        putText(s, static_cast<Campo>(static_cast<int>(Campo::File01) + i), allegati[i]->text());
    return s;
}

void TfrmCartoline::CaricaFoto()
{
    fotostore::Coppia coppia = fotostore::load(m_platform.programFolder, archiveName(), position());
    if (coppia.copertina)
        imgFoto->setFoto(std::move(*coppia.copertina));
    else
        imgFoto->showBlank();
    if (coppia.disco)
        imgFoto02->setFoto(std::move(*coppia.disco));
    else
        imgFoto02->showBlank();
}

bool TfrmCartoline::SalvaFoto()
{
    return fotostore::save(m_platform.programFolder, archiveName(), position(), imgFoto->foto(), imgFoto02->foto());
}

void TfrmCartoline::SvuotaScheda()
{
    for (QLineEdit* e : edits)
        e->clear();
    edit(Campo::Valore)->setText(QStringLiteral("0,00"));
    chkInVendita->setChecked(false);
    for (QLabel* l : allegati)
        l->clear();
    imgFoto->showBlank();
    imgFoto02->showBlank();
    lblPosizione->clear();
    edit(Campo::Titolo)->setFocus();
}

void TfrmCartoline::FormShow()
{
    SvuotaScheda();
}

void TfrmCartoline::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (m_links.tornaAvvio)
        m_links.tornaAvvio();
}
