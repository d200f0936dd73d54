#include "platform/ImageButton.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocumentFragment>

namespace {

// What a screen reader sees of a picture button: a button with a name and the press
// action, where a plain label would be a nameless picture.
class ImageButtonAccessible : public QAccessibleWidget {
  public:
    explicit ImageButtonAccessible(TImageButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* button = static_cast<const TImageButton*>(widget());
        if (t == QAccessible::Accelerator && !button->shortcutHint().isEmpty())
            return button->shortcutHint().toString(QKeySequence::NativeText);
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
    // Tab only: a click on a toolbar button must not take the focus from the field the
    // user is editing (saving, for one, finishes that field first).
    setFocusPolicy(Qt::TabFocus);
}

TImageButton::TImageButton(const QString& objectName, const QPixmap& pixmap, QWidget* parent) : TImageButton(parent)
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

void TImageButton::setShortcutHint(const QKeySequence& key)
{
    const QString name = accessibleName();
    m_shortcut = key;
    m_hint += QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')';
    setAccessibleName(name);
}

void TImageButton::click()
{
    emit clicked();
}

void TImageButton::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus frame: the orange of a pressed link around a dark-blue line, seen on the
    // white boxes and on the blue panels alike.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xFF, 0xA5, 0x00), 3));
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    p.setPen(QPen(QColor(0x1E, 0x3F, 0x66), 1, Qt::DotLine));
    p.drawRoundedRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5), 4, 4);
}

void TImageButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TImageButton::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    update();
    emit hovered();
}

void TImageButton::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    update();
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
