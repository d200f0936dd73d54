/*
 * Builds the shared look of the program's windows: fonts, styled push buttons, focus frames behind
 * boxes, link labels, translucent cards, the logo strip and the working panel with its head and
 * cancel buttons. Most helpers create a widget under the given parent and return it, so the parent
 * owns it and frees it. The small private classes are either event filters or painters, and each
 * filter is made a QObject child of the widget it serves, so it lives and dies with that widget.
 * appButton relies on pressedByReturn, and makeLink relies on setLinkColour and the two link
 * colours of the header.
 */
#include "platform/AppLook.h"

#include "platform/ImageButton.h"
#include "platform/Pictures.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

// The family goes through fromLatin1, so only Latin-1 family names survive; the size is in points,
// not pixels.
QFont appFont(const char* family, int pointSize, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

QPushButton* appButton(const QString& objectName, const QString& text, QWidget* parent)
{
    // The parent owns the button; with a null parent the caller must delete it.
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(appFont("Tahoma", 10, true));
    b->setStyleSheet(QStringLiteral(
        "QPushButton { color: #1E3F66; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, "
        "stop:1 #D6E6F5); border: 1px solid #5B84B1; border-radius: 5px; padding: 4px 14px; }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #FFE9A8); }"
        "QPushButton:pressed { background: #FFD966; }"
        // The picture buttons' focus frame: an orange line as thick, the padding giving
        // back what the wider border takes, so the text does not move.
        "QPushButton:focus { border: 3px solid #FFA500; padding: 2px 12px; }"
        "QPushButton:disabled { color: #9AA7B4; border-color: #B5C4D3; background: #EEF2F6; }"));
    // Installed last, as an event filter owned by the button itself, so no caller has to keep it.
    pressedByReturn(*b);
    return b;
}

namespace {

// Holds a reference to its button, which stays valid because the filter is the button's child and
// dies with it.
class TReturnPress : public QObject {
  public:
    explicit TReturnPress(QAbstractButton& button) : QObject(&button), m_button(button) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped so that the keypad Enter counts as unmodified, while
        // Shift+Return, Ctrl+Return and the like pass on untouched.
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || mods != Qt::NoModifier)
            return false;
        // An auto-repeated key is swallowed without a click, so holding Return down clicks once; a
        // disabled button swallows the key too.
        if (!key->isAutoRepeat() && m_button.isEnabled())
            m_button.click();
        // Consuming the key keeps it from reaching the dialog, whose default button would
        // otherwise react as well.
        return true;
    }

  private:
    QAbstractButton& m_button;
};

} // namespace

void pressedByReturn(QAbstractButton& button)
{
    button.installEventFilter(new TReturnPress(button));
}

// The frame is a sibling of the box, 5 pixels larger on every side: a box at (100, 50) of 200×24
// gives a frame at (95, 45) of 210×34. The box must already have its parent and geometry, because
// the frame does not follow later moves.
TFocusFrame::TFocusFrame(const QString& objectName, QLineEdit* box) : QWidget(box->parentWidget())
{
    setObjectName(objectName);
    // Clicks pass through the frame's margin to whatever lies below it, so the frame never takes
    // the focus away from the box.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(box->geometry().adjusted(-5, -5, 5, 5));
    stackUnder(box);
    hide();
    box->installEventFilter(this);
}

// Sees only the box's events; the event is passed on unfiltered, so the box still receives its
// focus changes.
bool TFocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        show();
    else if (event->type() == QEvent::FocusOut)
        hide();
    return QWidget::eventFilter(watched, event);
}

void TFocusFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient border(0, 0, 0, height());
    border.setColorAt(0, QColor(0xFF, 0xFF, 0x00));
    border.setColorAt(1, Qt::white);
    p.setPen(QPen(QBrush(border), 2));
    p.setBrush(QColor(0xFF, 0xFF, 0x00));
    // Inset by half the 2-pixel pen so the whole stroke stays inside the widget instead of being
    // clipped at its edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

void applyFocusHighlight(QLineEdit* box)
{
    box->setStyleSheet(QStringLiteral("QLineEdit { background: #F0F8FF; border: 1px solid #87CEEB; padding: 2px 4px; }"
                                      "QLineEdit:focus { background: #FFFF00; }"));
}

namespace {

// Turns the link text orange while a button is held down on it or on its icon.
class TLinkPress : public QObject {
  public:
    // One instance serves both the text and its icon. It is the label's child, so it is freed with
    // the label even when the icon lives on.
    TLinkPress(QLabel* text) : QObject(text), m_text(text) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            setLinkColour(m_text, kLinkPressed);
        else if (event->type() == QEvent::MouseButtonRelease)
            setLinkColour(m_text, kLinkRest);
        // Never consumes the event, so presses and releases still reach the label and the icon,
        // and their clicks still work.
        return false;
    }

  private:
    QLabel* m_text;
};

} // namespace

void setLinkColour(QLabel* text, const QColor& colour)
{
    // Works on a copy of the palette and changes only the window text colour, keeping the rest the
    // label inherited.
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, colour);
    text->setPalette(pal);
}

void makeLink(QLabel* text, QWidget* icon)
{
    QFont f = appFont("Tahoma", 11);
    f.setUnderline(true);
    text->setFont(f);
    text->setCursor(Qt::PointingHandCursor);
    setLinkColour(text, kLinkRest);
    auto* press = new TLinkPress(text);
    text->installEventFilter(press);
    // A null icon is allowed; then only presses on the text change the colour.
    if (icon)
        icon->installEventFilter(press);
}

TGradientDialog::TGradientDialog(QWidget* owner, QSize clientSize, QColor top, QColor bottom)
    : TDialogForm(owner, Look::FixedDialog)
{
    // The dialog cannot be resized: its size is the client size it was given.
    setFixedSize(clientSize);
    setBackground(top, bottom);
}

namespace {

// Paints only a rounded, half-transparent white shape, so the parent's background shows through
// the card and around its corners.
class TCard : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x1E, 0x3F, 0x66, 120), 1.5));
        p.setBrush(QColor(255, 255, 255, 150));
        // A 1-pixel inset for the 1.5-pixel pen, with a corner radius of 10.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
};

} // namespace

QWidget* appCard(const QString& objectName, QRect place, QWidget* parent)
{
    auto* card = new TCard(parent);
    card->setObjectName(objectName);
    card->setGeometry(place);
    return card;
}

namespace {

class TLogoStrip : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xF5, 0xDE, 0xB3), 3));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
        // The frame painter must end before QLabel::paintEvent opens its own painter on the same
        // widget, since one widget takes only one active painter; the label's picture is then
        // drawn over the frame.
        p.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

// Returns the inner picture label, not the strip. objectName goes to that label, while the strip
// always gets the fixed name shpSfondo.
QLabel* logoStrip(const QString& objectName, const QString& pictureName, QRect place, QWidget* parent)
{
    auto* shp = new TLogoStrip(parent);
    shp->setObjectName(QStringLiteral("shpSfondo"));
    shp->setGeometry(place);
    auto* img = new QLabel(shp);
    img->setObjectName(objectName);
    img->setAlignment(Qt::AlignCenter);
    // Drawn at the largest size that keeps the picture's proportions.
    const QSize natural = pictureSize(pictureName);
    // The picture is fitted into the place less 16×12 pixels: a 600×100 picture in a 300×100 place
    // is bounded by 284×88, and keeping its proportions gives 284×47.
    showPicture(*img, pictureName, natural.scaled(place.size() - QSize(16, 12), Qt::KeepAspectRatio));
    // The label covers the whole strip and centres the picture inside it, which leaves the 8- and
    // 6-pixel margins around it.
    img->setGeometry(shp->rect());
    return img;
}

void TWorkPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x42, 0x7A, 0xA8));
    g.setColorAt(1, Qt::white);
    p.setBrush(g);
    p.setPen(QPen(Qt::white, 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    p.setBrush(QColor(255, 255, 255, 215));
    p.setPen(QPen(QColor(0x1E, 0x3F, 0x66), 1.5));
    // Work areas are in the panel's own coordinates and are drawn in list order, so a later area
    // covers an earlier one where they overlap.
    for (const QRect& area : m_workAreas)
        p.drawRoundedRect(QRectF(area), 12, 12);
}

// The title picture and the help button use fixed coordinates sized to a panel 995 pixels wide:
// the 52-pixel button at x 925 ends at 977. The title label stays with the panel; only the button
// is returned.
TImageButton* workPanelHead(const QString& titlePicture, QWidget* panel)
{
    auto* titolo = new QLabel(panel);
    titolo->setObjectName(QStringLiteral("imgTitolo"));
    showPicture(*titolo, titlePicture, QSize(995, 96));
    titolo->setGeometry(0, 0, 995, 96);
    auto* guida =
        new TImageButton(QStringLiteral("imgGuida"), picture(QStringLiteral("icons/guida"), QSize(52, 52)), panel);
    guida->setGeometry(925, 22, 52, 52);
    guida->setToolTip(QStringLiteral("Guida"));
    guida->setHint(QStringLiteral("Visualizza la guida"));
    guida->setShortcutHint(QKeySequence(Qt::Key_F1));
    return guida;
}

TImageButton* workPanelCancel(QWidget* panel)
{
    auto* annulla = new TImageButton(QStringLiteral("btnAnnulla"),
                                     picture(QStringLiteral("app/btn_annulla"), QSize(200, 56)), panel);
    // Placed at a fixed point near the panel's foot; its size comes from the 200×56 picture it is
    // given.
    annulla->move(700, 610);
    annulla->setHint(QStringLiteral("Annulla"));
    return annulla;
}
