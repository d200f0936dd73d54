/*
 * Holds and draws one photo slot. prepara turns file bytes into a Pronta, which has a preview
 * decoded near the drawn size, the whole size and, for a JPEG, the original bytes. It needs no
 * widget, so it can run on other threads. mostra and setFoto then pass that into replace, which
 * resets all of the slot's state. The whole picture is decoded lazily by foto(). bytesToStore and
 * saveTo prefer the original bytes, so an unchanged JPEG goes back out unchanged.
 */
#include "editor/FotoSlot.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Runs on the decoding threads too: it touches no shared state.
QImage decode(const QByteArray& bytes, QSize fitInto = {})
{
    // The copy shares the data, so this does not copy the bytes themselves.
    QByteArray copy = bytes; // shares the data; QBuffer wants a non-const array
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (fitInto.isValid()) {
        QSize stored = reader.size();
        QSize target = fitInto;
        // The decoder scales the picture as stored, before turning it upright.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            target.transpose();
        // Pictures are only shrunk. A stored 4000x3000 JPEG with a 400x400 box is decoded at
        // 400x300, while a 300x200 one is read at its own size.
        if (stored.isValid() && (stored.width() > target.width() || stored.height() > target.height()))
            reader.setScaledSize(stored.scaled(target, Qt::KeepAspectRatio));
    }
    return reader.read();
}

} // namespace

TFotoSlot::TFotoSlot(const QImage& blank, QWidget* parent) : QWidget(parent), m_blankImage(blank)
{
    // Set here, on the UI thread, before any photo is decoded.
    allowLargePhotos();
    setMouseTracking(true);
    showBlank();
}

// Decoding on first call fills the mutable m_foto.image, so later calls reuse it.
const TFoto& TFotoSlot::foto() const
{
    if (m_foto.image.isNull() && !m_foto.jpeg.isEmpty())
        m_foto.image = decode(m_foto.jpeg);
    return m_foto;
}

// Every way of showing a photo comes through here. It clears the unreadable state and the cached
// m_scaled so a stale scaled picture is never drawn.
void TFotoSlot::replace(TFoto foto, QImage preview, QSize size, bool blank)
{
    m_foto = std::move(foto);
    m_preview = std::move(preview);
    m_size = size;
    m_blank = blank;
    m_unreadable = false;
    m_unreadableBytes.reset();
    m_scaled = QImage();
    update();
}

// A 4000x3000 picture in a 1000x1000 box comes back as 1000x750. A 800x600 picture in the same box
// comes back unchanged.
QImage TFotoSlot::fotoRidotta(QSize box) const
{
    if (m_foto.image.isNull() && !m_foto.jpeg.isEmpty())
        return decode(m_foto.jpeg, box);
    const QImage& whole = m_foto.image;
    if (whole.width() <= box.width() && whole.height() <= box.height())
        return whole;
    return whole.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void TFotoSlot::setFoto(TFoto foto)
{
    QImage preview = foto.image;
    const QSize size = foto.image.size();
    replace(std::move(foto), std::move(preview), size, false);
}

TFotoSlot::Pronta TFotoSlot::prepara(QByteArray bytes, QSize drawnSize)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader probe(&buffer);
    probe.setAutoTransform(true);
    const QByteArray format = probe.format();
    QSize size = probe.size();
    // The size is reported upright: a 4000x3000 picture stored with a quarter turn gives
    // 3000x4000.
    if (probe.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    buffer.close();

    Pronta out;
    // Any format that is not JPEG goes here, including bytes that did not decode. That leaves a
    // null preview, which isNull and mostra treat as failure.
    if (!isJpegFormat(format)) {
        // A bitmap has no bytes worth keeping: hold the decoded picture.
        out.foto = TFoto::fromImage(decode(bytes));
        out.preview = out.foto.image;
        out.size = out.foto.image.size();
        return out;
    }
    out.preview = decode(bytes, drawnSize);
    // When the probe could not read a size, the preview's own size stands in for it.
    out.size = size.isValid() ? size : out.preview.size();
    out.foto.jpeg = std::move(bytes);
    return out;
}

QSize TFotoSlot::drawnSize() const
{
    // Device pixels: a 200x150 slot at ratio 2 draws at 400x300.
    return size() * devicePixelRatioF();
}

bool TFotoSlot::mostra(Pronta pronta)
{
    if (pronta.isNull())
        return false;
    replace(std::move(pronta.foto), std::move(pronta.preview), pronta.size, false);
    return true;
}

void TFotoSlot::showBlank()
{
    replace(TFoto::fromImage(m_blankImage), m_blankImage, m_blankImage.size(), true);
}

void TFotoSlot::showUnreadable(std::optional<QByteArray> bytes)
{
    // showBlank runs first because replace clears m_unreadable. The flag and the bytes are set
    // only after it.
    showBlank();
    m_unreadable = true;
    m_unreadableBytes = std::move(bytes);
}

std::optional<QByteArray> TFotoSlot::bytesToStore() const
{
    // The file's own bytes, or nullopt when they could not be read, so an unreadable stored file
    // is never overwritten.
    if (m_unreadable)
        return m_unreadableBytes;
    if (!m_foto.jpeg.isEmpty())
        return m_foto.jpeg;
    // Reached for a bitmap or a setFoto picture. foto() gives the image, and an encoding that
    // comes out empty yields nullopt.
    QByteArray bytes = encodedFoto(foto().image);
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

bool TFotoSlot::saveTo(const QString& path) const
{
    // The original bytes are written only to a name with a JPEG extension. Any other extension
    // decodes and re-encodes the whole picture.
    if (!m_foto.jpeg.isEmpty() && isJpegFileName(path)) {
        // The original bytes go out as they are; the picture only has to be non-null.
        return saveFotoFile(path, TFoto{m_foto.image.isNull() ? m_preview : m_foto.image, m_foto.jpeg});
    }
    return saveFotoFile(path, foto());
}

void TFotoSlot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (m_preview.isNull())
        return;
    // The preview is fitted to the slot in device pixels. m_scaled is rebuilt only when that
    // target changes, for example on a resize or a change of screen ratio.
    const QSize target = m_preview.size().scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatio);
    if (m_scaled.size() != target)
        m_scaled = m_preview.size() == target ? m_preview
                                              : m_preview.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QSizeF shown = QSizeF(m_scaled.size()) / devicePixelRatioF();
    // The picture is centred: a 300x200 shown size in a 400x300 slot is drawn at (50, 50).
    p.drawImage(QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), m_scaled);
}

void TFotoSlot::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release emits clicked.
    if (event->button() == Qt::LeftButton)
        emit clicked();
}
