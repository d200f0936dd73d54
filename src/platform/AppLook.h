#pragma once

#include "platform/Forms.h"

#include <QFont>
#include <QLabel>
#include <QList>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class TImageButton;

// Look shared by the shell's windows: fonts, focus frames, links, dialog backgrounds.

QFont appFont(const char* family, int pointSize, bool bold = false);

// A push button with the program's look: Return presses it as Space does, and its
// keyboard focus shows the orange frame of the picture buttons.
QPushButton* appButton(const QString& objectName, const QString& text, QWidget* parent);

// Return and Enter press the button while it has the focus, as Space does, without
// making it the window's default button: Return in a box of the window still does only
// what that box does.
void pressedByReturn(QAbstractButton& button);

// The yellow frame behind a password box, shown only while the box has the focus.
class TFocusFrame : public QWidget {
    Q_OBJECT
  public:
    TFocusFrame(const QString& objectName, QLineEdit* box);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The name box's highlight: AliceBlue at rest, yellow while focused, SkyBlue border.
void applyFocusHighlight(QLineEdit* box);

// Link colours: dark blue at rest, orange while a mouse button is held down on the
// text or on its icon.
inline const QColor kLinkRest(0x00, 0x00, 0x8B);
inline const QColor kLinkPressed(0xFF, 0xA5, 0x00);
// A link text (Tahoma 14 underlined, hand cursor) whose colour follows presses on it
// and on `icon`. The caller connects clicked() of both.
void makeLink(QLabel* text, QWidget* icon);
void setLinkColour(QLabel* text, const QColor& colour);

// A per-use fixed dialog of a fixed client size with its own background gradient.
class TGradientDialog : public TDialogForm {
    Q_OBJECT
  public:
    TGradientDialog(QWidget* owner, QSize clientSize, QColor top, QColor bottom);
};

// The panel of a small window: a translucent white card with a soft blue border.
QWidget* appCard(const QString& objectName, QRect place, QWidget* parent);

// A white rectangle with a wheat-coloured border holding a picture: the logo strip.
QLabel* logoStrip(const QString& objectName, const QString& picture, QRect place, QWidget* parent);

// The working windows' fixed content panel: a framed card with a light gradient and
// white work areas.
inline constexpr QSize kWorkPanelSize(995, 692);
class TWorkPanel : public QWidget {
    Q_OBJECT
  public:
    explicit TWorkPanel(QList<QRect> workAreas) : m_workAreas(std::move(workAreas)) {}

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QList<QRect> m_workAreas;
};

// The head of a working window's panel: the title picture across its top (imgTitolo) and
// the help button at its right (imgGuida), returned for the window to connect.
TImageButton* workPanelHead(const QString& titlePicture, QWidget* panel);
// The cancel button at the foot of a working window's panel (btnAnnulla).
TImageButton* workPanelCancel(QWidget* panel);
