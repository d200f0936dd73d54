#include "platform/ImageButton.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QTextDocumentFragment>

namespace {

// What a screen reader sees of a picture button: a button with a name and the press
// action, where a plain label would be a nameless picture.
class ImageButtonAccessible : public QAccessibleWidget {
  public:
    explicit ImageButtonAccessible(TImageButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const auto* b = static_cast<const TImageButton*>(widget());
        for (const QString& name : {b->accessibleName(), b->toolTip()})
            if (!name.isEmpty())
                return name;
        // A text link: its words, without the markup.
        return QTextDocumentFragment::fromHtml(b->text()).toPlainText();
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (!widget()->isEnabled())
            return;
        // Queued, as Qt's own buttons do: a click that opens a modal window must not keep
        // the screen reader waiting for the answer to its request.
        QMetaObject::invokeMethod(static_cast<TImageButton*>(widget()), &TImageButton::click, Qt::QueuedConnection);
    }
};

QAccessibleInterface* imageButtonAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TImageButton") && object && object->isWidgetType())
        return new ImageButtonAccessible(static_cast<TImageButton*>(object));
    return nullptr;
}

} // namespace

TImageButton::TImageButton(QWidget* parent) : QLabel(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(imageButtonAccessible);
        return true;
    }();
    Q_UNUSED(installed);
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

void TImageButton::setHint(const QString& hint)
{
    m_hint = hint;
    setAccessibleName(hint);
}

void TImageButton::click()
{
    emit clicked();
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
