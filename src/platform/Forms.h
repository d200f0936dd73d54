#pragma once

#include <QColor>
#include <QDialog>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QLabel;
class QTableView;

// A single-instance window: lives for the whole run, is switched with show and hide,
// and re-initialises itself on every showing through FormShow().
class TForm : public QWidget {
    Q_OBJECT
  public:
    explicit TForm(QWidget* parent = nullptr);

    // How this window appears when switched to: maximised unless overridden.
    virtual void showForm();

    // The window's content: a fixed-size panel kept centred in the window.
    QWidget* panel() const { return m_panel; }

  protected:
    // Creates the centred content panel (call once, from the constructor).
    QWidget* createPanel(QSize size, QWidget* panel = nullptr);
    // The window background: a vertical gradient, steel blue at the top to white.
    void setBackground(QColor top, QColor bottom);

    virtual void FormShow() {}
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* m_panel = nullptr;
    QColor m_top{0x46, 0x82, 0xB4};
    QColor m_bottom{Qt::white};
};

// Switches between single-instance windows: the target is shown first, then the source
// is hidden, so the application never has no visible window in between.
void switchForm(QWidget& from, TForm& to);

// A per-use window: created by its opener with the opener as owner, run modally,
// destroyed when it returns. Fixed dialogs have no title-bar buttons. The background
// is a vertical gradient, steel blue at the top to white, unless set otherwise.
class TDialogForm : public QDialog {
    Q_OBJECT
  public:
    enum class Look { FixedDialog, Maximised };
    TDialogForm(QWidget* owner, Look look);

  protected:
    void setBackground(QColor top, QColor bottom);
    void paintEvent(QPaintEvent* event) override;
    // A fixed dialog closes through its own buttons only: Escape does nothing.
    void keyPressEvent(QKeyEvent* event) override;
    // Gives the keyboard focus back to the owner's window.
    void hideEvent(QHideEvent* event) override;

  private:
    Look m_look;
    QColor m_top{0x46, 0x82, 0xB4};
    QColor m_bottom{Qt::white};
};

// Makes the window of `owner` the active one again, its focus where it was, after a
// window in front of it closed: when two stacked windows close together (a card opened
// from a preview or a wall), the desktop may give the focus to neither, and every key
// would be lost until a click. Nothing is done while another visible window of the
// program is active, or when the owner is hidden.
void giveFocusBack(QWidget* owner);

// Fills the widget with a vertical gradient from `top` to `bottom`.
void paintGradient(QWidget& widget, QColor top, QColor bottom);

// Centres a top-level window on the screen its parent (or the primary screen) shows on.
void centreOnScreen(QWidget& window);

// Rows of one fixed height and no row header: a view of a hundred thousand rows never
// measures its rows one by one.
void setFixedRowHeight(QTableView& view, int height);

// The caption a control stands under: Qt's label relation, so that a screen reader reads
// the caption with the control, and the caption without its colon as the control's name.
void captionFor(QLabel& caption, QWidget& control);

// The Tab order of a window's controls, in the order given (the visual order: left to
// right, top to bottom, one group after the other).
void setTabChain(std::initializer_list<QWidget*> controls);
void setTabChain(const QList<QWidget*>& controls);
