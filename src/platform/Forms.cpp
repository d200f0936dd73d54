/*
 * Implements the two window bases and their shared helpers. A TForm is a top-level window whose
 * fixed-size panel, made once by createPanel, is re-centred by resizeEvent on every resize. It
 * runs FormShow only for shows the program asks for. A TDialogForm is a modal dialog, either fixed
 * or maximised. Both paint the same gradient through paintGradient. The free functions switch
 * forms, return focus, centre windows, fix table row heights, tie captions to controls and chain
 * Tab order.
 */
#include "platform/Forms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window) {}

void TForm::showForm()
{
    // Fill the screen's work area first: a session without a window manager ignores
    // the maximised state.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

QWidget* TForm::createPanel(QSize size, QWidget* panel)
{
    // A panel passed in is reparented to this window; otherwise an empty one is made. The minimum
    // size keeps the window from shrinking below the panel.
    m_panel = panel ? panel : new QWidget;
    m_panel->setParent(this);
    m_panel->setObjectName(QStringLiteral("panContainer"));
    m_panel->setFixedSize(size);
    setMinimumSize(size);
    return m_panel;
}

void TForm::setBackground(QColor top, QColor bottom)
{
    m_top = top;
    m_bottom = bottom;
    update();
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // For a 1024x768 window and an 800x600 panel, this moves the panel to (112, 84). A window
    // narrower than the panel gives a negative half, clamped to 0, so the panel's top-left corner
    // stays visible.
    if (m_panel)
        m_panel->move(std::max(0, (width() - m_panel->width()) / 2), std::max(0, (height() - m_panel->height()) / 2));
}

void paintGradient(QWidget& widget, QColor top, QColor bottom)
{
    QPainter p(&widget);
    QLinearGradient g(0, 0, 0, widget.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(widget.rect(), g);
}

void TForm::paintEvent(QPaintEvent*)
{
    paintGradient(*this, m_top, m_bottom);
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising, so they
    // do not re-initialise the form.
    if (!event->spontaneous())
        FormShow();
}

void switchForm(QWidget& from, TForm& to)
{
    to.showForm();
    from.hide();
}

TDialogForm::TDialogForm(QWidget* owner, Look look) : QDialog(owner), m_look(look)
{
    if (look == Look::FixedDialog) {
        // With CustomizeWindowHint, only the title hint is kept, so the close, minimise and
        // maximise buttons are dropped.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    } else {
        // A maximised window keeps the standard border and title-bar buttons.
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                       Qt::WindowCloseButtonHint);
        setWindowState(Qt::WindowMaximized);
    }
    setModal(true);
}

void TDialogForm::setBackground(QColor top, QColor bottom)
{
    m_top = top;
    m_bottom = bottom;
    update();
}

void TDialogForm::paintEvent(QPaintEvent*)
{
    paintGradient(*this, m_top, m_bottom);
}

void TDialogForm::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape is swallowed. With a modifier, or in the maximised look, it reaches
    // QDialog, which rejects the dialog.
    if (m_look == Look::FixedDialog && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDialogForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Minimised by the desktop: the desktop chooses what comes next.
    if (!event->spontaneous())
        giveFocusBack(parentWidget());
}

void giveFocusBack(QWidget* owner)
{
    QWidget* window = owner ? owner->window() : nullptr;
    if (!window || !window->isVisible())
        return;
    QWidget* active = QApplication::activeWindow();
    // Another visible active window keeps the focus; only a hidden or absent active window lets
    // the owner take it back.
    if (active && active != window && active->isVisible())
        return;
    window->activateWindow();
    if (QWidget* focus = window->focusWidget(); focus && focus->isVisible())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

void centreOnScreen(QWidget& window)
{
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame size includes the title bar once the window has been shown. For a 1920x1040 area
    // and an 800x600 size, the centre (959, 519) gives (559, 219).
    const QSize size = window.frameSize().isValid() ? window.frameSize() : window.size();
    window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void setFixedRowHeight(QTableView& view, int height)
{
    QHeaderView* rows = view.verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(height);
    rows->setDefaultSectionSize(height);
}

void captionFor(QLabel& caption, QWidget& control)
{
    caption.setBuddy(&control);
    QString name = caption.text().trimmed();
    // "Title:" becomes the name "Title"; the second trim drops any space that stood before the
    // colon.
    if (name.endsWith(u':'))
        name.chop(1);
    control.setAccessibleName(name.trimmed());
}

void setTabChain(const QList<QWidget*>& controls)
{
    // Each control is linked to the next. Fewer than two controls set no order, and i + 1 avoids
    // any underflow on an empty list.
    for (qsizetype i = 0; i + 1 < controls.size(); ++i)
        QWidget::setTabOrder(controls[i], controls[i + 1]);
}

void setTabChain(std::initializer_list<QWidget*> controls)
{
    setTabChain(QList<QWidget*>(controls));
}
