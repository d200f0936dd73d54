/*
 * A maximised window showing one photo in a container sized to the primary screen. Each show sizes
 * the container and the photo to the screen less 60 by 90 pixels and centres them, and each resize
 * centres them again. A left-button release on either of them, caught by the window's event
 * filter, closes the window through accept, as do Escape, Return and Enter.
 */
#include "editor/Zoom.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// The photo, drawn as large as fits with its proportions kept.
class TZoomImage : public QWidget {
  public:
    TZoomImage(QImage foto, QWidget* parent) : QWidget(parent), m_foto(std::move(foto)) {}

  protected:
    // The scaled copy is kept between repaints and redone only when the target size in device
    // pixels changes; the photo never changes, so size alone is enough as a key.
    void paintEvent(QPaintEvent*) override
    {
        if (m_foto.isNull())
            return;
        const QSize target = m_foto.size().scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatio);
        if (m_scaled.size() != target)
            m_scaled = m_foto.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QSizeF shown = QSizeF(m_scaled.size()) / devicePixelRatioF();
        QPainter p(this);
        p.drawImage(QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), m_scaled);
    }

  private:
    QImage m_foto;
    QImage m_scaled;
};

} // namespace

TfrmZoom::TfrmZoom(QWidget* owner, QImage foto) : TDialogForm(owner, Look::Maximised)
{
    setObjectName(QStringLiteral("frmZoom"));
    setWindowTitle(QStringLiteral(" Fai clic sulla foto per chiudere questa finestra"));
    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    imgFoto = new TZoomImage(std::move(foto), panContainer);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setCursor(Qt::PointingHandCursor);
    // The keyboard's way out: the photo takes the focus, so Escape and Return reach the
    // window and a screen reader has something to name.
    imgFoto->setFocusPolicy(Qt::StrongFocus);
    imgFoto->setAccessibleName(QStringLiteral("Foto ingrandita"));
    imgFoto->setAccessibleDescription(kZoomChiusura);
    panContainer->installEventFilter(this);
    imgFoto->installEventFilter(this);
}

void TfrmZoom::FormShow()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024 by 768 screen is assumed, which gives a 964 by 678 area; a
    // 1920 by 1080 screen gives 1860 by 990.
    const QSize whole = screen ? screen->geometry().size() : QSize(1024, 768);
    const QSize area(std::max(1, whole.width() - 60), std::max(1, whole.height() - 90));
    panContainer->resize(area);
    imgFoto->resize(area);
    centre();
    imgFoto->setFocus();
}

void TfrmZoom::centre()
{
    // Both keep their size and only their places change, with half the free space on each side.
    panContainer->move((width() - panContainer->width()) / 2, (height() - panContainer->height()) / 2);
    imgFoto->move((panContainer->width() - imgFoto->width()) / 2, (panContainer->height() - imgFoto->height()) / 2);
}

void TfrmZoom::imgFotoClick()
{
    accept();
}

void TfrmZoom::panContainerClick()
{
    accept();
}

void TfrmZoom::showEvent(QShowEvent* event)
{
    TDialogForm::showEvent(event);
    FormShow();
}

void TfrmZoom::resizeEvent(QResizeEvent* event)
{
    TDialogForm::resizeEvent(event);
    centre();
}

bool TfrmZoom::eventFilter(QObject* watched, QEvent* event)
{
    // A left-button release on either watched object closes the window and is consumed, so it goes
    // no further; all other events take the base path.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == imgFoto)
            imgFotoClick();
        else if (watched == panContainer)
            panContainerClick();
        return true;
    }
    return TDialogForm::eventFilter(watched, event);
}

void TfrmZoom::keyPressEvent(QKeyEvent* event)
{
    // Escape, Return and Enter close it as a click on the photo does (accepted, like the
    // click, so the editor behind sees no difference).
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // Keypad Enter carries the keypad modifier, which is masked out above, so it counts as bare
    // Enter; with Shift, Ctrl or Alt held, the key goes to the base.
    if ((key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat())
            imgFotoClick();
        return;
    }
    TDialogForm::keyPressEvent(event);
}
