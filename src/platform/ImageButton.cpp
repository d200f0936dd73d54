#include "platform/ImageButton.h"

#include <QMouseEvent>

TImageButton::TImageButton(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
}

TImageButton::TImageButton(const QString& objectName, const QPixmap& pixmap, QWidget* parent)
    : TImageButton(parent)
{
    setObjectName(objectName);
    setPixmap(pixmap);
    setFixedSize(pixmap.deviceIndependentSize().toSize());
}

void TImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void TImageButton::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    emit hovered();
}

void TImageButton::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    emit hovered();
}
