/*
 * Builds the two shared pieces of the small windows, a styled text button and a white rounded
 * card. Each is created as a child of the given parent, so Qt's parent ownership deletes it
 * together with the window.
 */
#include "output/PiccoleFinestre.h"

#include <QPushButton>

QPushButton* pulsanteTesto(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCursor(Qt::PointingHandCursor);
    // The hover and pressed rules change only the background, so a focused button keeps its golden
    // 2-pixel border while hovered or pressed.
    b->setStyleSheet(QStringLiteral(
        "QPushButton { font: bold 13px 'Verdana'; color: #12304F; border: 1px solid #1E3F66; border-radius: 6px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #C9DCEE); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #A9C8E6); }"
        "QPushButton:pressed { background: #8DB3DA; }"
        "QPushButton:disabled { color: #8A9BAD; border-color: #A9B8C8; }"
        "QPushButton:focus { border: 2px solid #E0A800; }"));
    return b;
}

QWidget* riquadroBianco(QRect place, QWidget* parent, const QString& altriStili)
{
    auto* riquadro = new QWidget(parent);
    riquadro->setObjectName(QStringLiteral("shpRiquadro"));
    riquadro->setGeometry(place);
    // Without WA_StyledBackground a plain QWidget does not paint the background from its style
    // sheet, and the card would stay transparent.
    riquadro->setAttribute(Qt::WA_StyledBackground);
    // The rule is scoped to the object name shpRiquadro, so the widgets on the card do not take
    // its border. altriStili is appended after it.
    riquadro->setStyleSheet(
        QStringLiteral("QWidget#shpRiquadro { background: white; border: 1px solid #9DB7D2; border-radius: 6px; }") +
        altriStili);
    return riquadro;
}
