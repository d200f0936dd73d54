#pragma once

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

// A push button of the editor's dialogs (attachments, webcam): bold text on a light
// gradient, the hand cursor, a yellow frame while it has the focus.
QPushButton* dialogButton(const QString& objectName, const QString& text, QRect place, QWidget* parent);
