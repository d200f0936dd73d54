/*
 * Builds the frame shared by the export and statistics windows in steps that a subclass calls
 * after the constructor: the logo bar, the picture buttons and the status strip. Hovering over a
 * button puts its hint in panInfo. An event filter on the window, the panel, the bar and the strip
 * empties panInfo when the mouse moves over bare background. Both the hover lambdas and the filter
 * write to panInfo, so creaInfo has to run before the mouse can reach any of them.
 */
#include "output/FinestraBarra.h"

#include "editor/CartolineLayout.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"

#include <QLabel>
#include <QMouseEvent>

TFinestraBarra::TFinestraBarra(QWidget* owner, const char* nome, const QString& titolo, QSize clientSize,
                               QSize panelSize)
    : TDialogForm(owner, Look::FixedDialog)
{
    setObjectName(QString::fromLatin1(nome));
    setWindowTitle(titolo);
    setFixedSize(clientSize);
    setBackground(QColor(117, 163, 201), Qt::white);

    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    // Centres the panel: a client 600 wide with a panel 560 wide puts the panel at x = (600 - 560)
    // / 2 = 20.
    panContainer->setGeometry(
        QRect(QPoint((clientSize.width() - panelSize.width()) / 2, (clientSize.height() - panelSize.height()) / 2),
              panelSize));
    segnaSfondo(this);
    segnaSfondo(panContainer);
}

void TFinestraBarra::creaBarraLogo(int larghezza)
{
    auto* barra = new TShape(QStringLiteral("shpSfondo"), {8, 6, larghezza, 72}, Qt::white, panContainer);
    barra->setBorder(QColor(0x9F, 0xB6, 0xCD));
    barra->setRadius(6);
    shpSfondo = barra;
    segnaSfondo(shpSfondo);

    imgLogo = new QLabel(shpSfondo);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    showPicture(*imgLogo, QStringLiteral("app/logo"), QSize(254, 60));
    imgLogo->setGeometry(12, 6, 254, 60);
}

// The picture buttons lie on the panel, over the bar: a move over one of them must not
// reach the bar, which empties the status line.
void TFinestraBarra::creaPulsantiBarra(std::initializer_list<Pulsante> pulsanti)
{
    for (const Pulsante& p : pulsanti) {
        // p.button is a reference, so the new button is stored in the caller's member that the
        // Pulsante names.
        p.button = new TImageButton(QString::fromLatin1(p.name), picture(QString::fromLatin1(p.picture), QSize(52, 52)),
                                    panContainer);
        p.button->move(p.x, 16);
        p.button->setHint(p.hint);
        p.button->setAccessibleName(p.accessible);
        p.button->setAccessibleDescription(p.hint);
        p.button->setToolTip(p.accessible);
        // The lambda captures this copied pointer rather than the Pulsante, which exists only for
        // the duration of this call.
        TImageButton* b = p.button;
        connect(b, &TImageButton::hovered, this, [this, b] { panInfo->setText(b->hint()); });
        connect(p.button, &TImageButton::clicked, this, p.click);
    }
}

void TFinestraBarra::creaInfo(QRect place, const QString& stato)
{
    auto* info = new TShape(QStringLiteral("shpInfo"), place, QColor(0x6A, 0x5A, 0xCD), panContainer);
    info->setBorder(QColor(0x41, 0x69, 0xE1), 2);
    info->setRadius(4);
    shpInfo = info;
    panInfo = new QLabel(stato, shpInfo);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setStyleSheet(QStringLiteral("QLabel { font: 12pt \"Tahoma\"; color: white; }"));
    panInfo->setGeometry(10, 4, place.width() - 20, 24);
    segnaSfondo(shpInfo);
}

void TFinestraBarra::segnaSfondo(QWidget* w)
{
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

// FormMouseMove: the window and the panel count only where no control covers them.
bool TFinestraBarra::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        auto* w = static_cast<QWidget*>(watched);
        // On the window or the panel, a move counts only where childAt finds no child under the
        // mouse. The bar and the strip are filtered too, and a move over them always empties the
        // line, even over their own labels.
        const bool ricopre =
            (w == this || w == panContainer) && w->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!ricopre)
            panInfo->setText(QString());
    }
    return TDialogForm::eventFilter(watched, event);
}
