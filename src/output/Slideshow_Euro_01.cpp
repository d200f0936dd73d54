#include "output/Slideshow_Euro_01.h"

#include "editor/Cartoline.h"
#include "output/SlideshowPasso.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "storage/Archivio.h"
#include "storage/FotoStore.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr QSize kBianco{677, 184};

} // namespace

TfrmSlideshow_Euro_01::TfrmSlideshow_Euro_01(TfrmCartoline& editor)
    : TDialogForm(&editor, Look::Maximised), m_editor(editor)
{
    setObjectName(QStringLiteral("frmSlideshow_Euro_01"));
    setWindowTitle(QStringLiteral(" Slide Show Vinili"));
    // Set here, on the user-interface thread, before any cover is decoded.
    allowLargePhotos();
    // Fill the screen's work area also where no window manager maximises the window.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    panContainer->installEventFilter(this);

    imgFoto = new TImageButton(panContainer);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setAlignment(Qt::AlignCenter);
    imgFoto->setAccessibleName(QStringLiteral("Chiudi lo slide show"));
    imgFoto->setAccessibleDescription(QStringLiteral("Fare clic sulla foto per chiudere lo slide show."));
    connect(imgFoto, &TImageButton::clicked, this, &TfrmSlideshow_Euro_01::imgFotoClick);

    lblPosizione = new QLabel(this);
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    lblPosizione->hide();

    cmdAvanti = new TImageButton(this);
    cmdAvanti->setObjectName(QStringLiteral("cmdAvanti"));
    cmdAvanti->setAccessibleName(QStringLiteral("Foto successiva"));
    cmdAvanti->hide();
    connect(cmdAvanti, &TImageButton::clicked, this, &TfrmSlideshow_Euro_01::cmdAvantiClick);

    imgBianco = new QLabel(this);
    imgBianco->setObjectName(QStringLiteral("imgBianco"));
    imgBianco->setPixmap(picture(QStringLiteral("output/bianco"), kBianco));
    imgBianco->resize(kBianco);
    imgBianco->hide();

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kIntervallo);
    connect(Timer, &QTimer::timeout, this, &TfrmSlideshow_Euro_01::TimerTimer);
}

TfrmSlideshow_Euro_01::~TfrmSlideshow_Euro_01() = default;

void TfrmSlideshow_Euro_01::setIntervallo(int ms)
{
    Timer->setInterval(ms);
}

int TfrmSlideshow_Euro_01::intervallo() const
{
    return Timer->interval();
}

QSize TfrmSlideshow_Euro_01::area() const
{
    return imgFoto->size() * devicePixelRatioF();
}

void TfrmSlideshow_Euro_01::FormShow()
{
    mostra(0, QImage());
    Timer->start();
    // The first step shows the first card: its cover is prepared while the blank
    // picture is on show.
    m_anticipo = richiedi(1);
}

void TfrmSlideshow_Euro_01::TimerTimer()
{
    cmdAvantiClick();
}

void TfrmSlideshow_Euro_01::cmdAvantiClick()
{
    Platform& platform = m_editor.platform();
    slideshow::Passo passo;
    try {
        passo = slideshow::passo(m_editor.archivePath(), lblPosizione->text());
    } catch (const EArchivioAccess&) {
        Timer->stop();
        platform.dialogs.error(this, kMsgArchivioAccesso);
        return;
    }
    lblPosizione->setText(passo.etichetta);
    switch (passo.esito) {
    case slideshow::Passo::Esito::Vuoto:
        Timer->stop();
        platform.dialogs.information(this, kMsgSlideshowVuoto);
        close();
        break;
    case slideshow::Passo::Esito::Foto:
        subApriFoto(passo.posizione, passo.successiva);
        break;
    case slideshow::Passo::Esito::Giro:
    case slideshow::Passo::Esito::Nulla:
        break;
    }
}

void TfrmSlideshow_Euro_01::subApriFoto(int posizione, int successiva)
{
    fotostore::ensureFolder(m_editor.platform().programFolder);
    // A cover still on its way for an earlier step is no longer wanted.
    m_attesa = {};
    if (m_anticipo.generazione != 0 && m_anticipo.posizione == posizione) {
        if (m_pronta)
            mostra(posizione, *m_pronta);
        else
            m_attesa = m_anticipo;
    } else {
        m_attesa = richiedi(posizione);
    }
    m_anticipo = {};
    m_pronta.reset();
    m_anticipo = richiedi(successiva);
}

TfrmSlideshow_Euro_01::Richiesta TfrmSlideshow_Euro_01::richiedi(int posizione)
{
    const Richiesta richiesta{++m_generazione, posizione};
    const QString path = fotostore::path(m_editor.platform().programFolder, m_editor.archiveName(),
                                         QString::number(posizione), fotostore::Lato::Copertina);
    // The watcher goes with the window: a cover decoded after the window closed is
    // simply never delivered.
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generazione = richiesta.generazione] {
        arrivata(generazione, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(&slideshow::decodeCover, path, area()));
    return richiesta;
}

void TfrmSlideshow_Euro_01::arrivata(quint64 generazione, const QImage& copertina)
{
    if (generazione == m_attesa.generazione) {
        const int posizione = m_attesa.posizione;
        m_attesa = {};
        mostra(posizione, copertina);
    } else if (generazione == m_anticipo.generazione) {
        m_pronta = copertina;
    }
}

void TfrmSlideshow_Euro_01::mostra(int posizione, QImage copertina)
{
    // A cover that cannot be read shows the blank picture, silently.
    m_mostrata = copertina.isNull() ? 0 : posizione;
    m_copertina = std::move(copertina);
    aggiornaImmagine();
}

void TfrmSlideshow_Euro_01::aggiornaImmagine()
{
    const QSize room = area();
    if (m_copertina.isNull()) {
        QPixmap bianco = imgBianco->pixmap();
        if (bianco.width() > room.width() || bianco.height() > room.height())
            bianco = bianco.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        imgFoto->setPixmap(bianco);
        return;
    }
    // Covers arrive at the size they are shown; only a window that changed size since
    // they were asked for needs them scaled here.
    const QSize fit = m_copertina.size().scaled(room, Qt::KeepAspectRatio);
    QPixmap foto = QPixmap::fromImage(fit == m_copertina.size() || room.isEmpty()
                                          ? m_copertina
                                          : m_copertina.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    foto.setDevicePixelRatio(devicePixelRatioF());
    imgFoto->setPixmap(foto);
}

void TfrmSlideshow_Euro_01::imgFotoClick()
{
    close();
}

void TfrmSlideshow_Euro_01::panContainerClick()
{
    close();
}

void TfrmSlideshow_Euro_01::showEvent(QShowEvent* event)
{
    TDialogForm::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The panel and the picture share one size: the whole screen less a margin, so that a
// maximised window shows them with some room around; a window that cannot hold that
// size (panels of the desktop, no window manager to maximise it) cuts nothing off.
void TfrmSlideshow_Euro_01::resizeEvent(QResizeEvent* event)
{
    TDialogForm::resizeEvent(event);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize whole = screen ? screen->geometry().size() : size();
    const QSize room(std::max(1, std::min(whole.width() - 60, width())),
                     std::max(1, std::min(whole.height() - 90, height())));
    panContainer->setGeometry(QRect(QPoint((width() - room.width()) / 2, (height() - room.height()) / 2), room));
    imgFoto->setGeometry(QRect(QPoint(0, 0), room));
    aggiornaImmagine();
}

bool TfrmSlideshow_Euro_01::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panContainer && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        panContainerClick();
        return true;
    }
    return TDialogForm::eventFilter(watched, event);
}
