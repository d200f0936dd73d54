/*
 * Builds the push buttons of the editor's dialogs, with their placement, hand cursor and look set
 * in one place.
 */
#include "editor/DialogLook.h"

#include <QPushButton>

QPushButton* dialogButton(const QString& objectName, const QString& text, QRect place, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setGeometry(place);
    b->setCursor(Qt::PointingHandCursor);
    // Focus draws a 2px border where the other states draw 1px. The disabled rule sets its own
    // colours and background.
    b->setStyleSheet(QStringLiteral(
        "QPushButton { font: bold 12px 'Verdana'; color: #1B3A5C; border: 1px solid #5B84B1; border-radius: 5px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #D6E4F2); padding: 0 6px; }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #FFE9A8); }"
        "QPushButton:pressed { background: #FFD966; }"
        "QPushButton:focus { border: 2px solid #E0A800; }"
        "QPushButton:disabled { color: #9AA7B4; border-color: #B5C4D3; background: #EEF2F6; }"));
    return b;
}
