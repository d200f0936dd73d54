#include "editor/FotoSlot.h"

#include <QMouseEvent>
#include <QPainter>

TFotoSlot::TFotoSlot(const QImage& blank, QWidget* parent) : QWidget(parent), m_blankImage(blank)
{
    showBlank();
}

void TFotoSlot::setFoto(TFoto foto)
{
    m_foto = std::move(foto);
    m_blank = false;
    m_scaled = QImage();
    update();
}

void TFotoSlot::showBlank()
{
    m_foto = TFoto::fromImage(m_blankImage);
    m_blank = true;
    m_scaled = QImage();
    update();
}

void TFotoSlot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (m_foto.image.isNull())
        return;
    if (m_scaled.isNull() || m_scaled.size() != m_foto.image.size().scaled(size(), Qt::KeepAspectRatio))
        m_scaled = m_foto.image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage((width() - m_scaled.width()) / 2, (height() - m_scaled.height()) / 2, m_scaled);
}

void TFotoSlot::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
}
