#pragma once

#include <QString>

class QPushButton;
class QRect;
class QWidget;

// The pieces of the program's small windows (the record sheet, the inventory, the
// owner's name), so that they look alike.

// A text button: light gradient, dark blue border and text, a golden border when it has
// the focus.
QPushButton* pulsanteTesto(const char* name, const QString& text, QWidget* parent);

// The white card with a light blue border (shpRiquadro) that holds a small window's
// content; `altriStili` adds style rules for what lies on it.
QWidget* riquadroBianco(QRect place, QWidget* parent, const QString& altriStili = QString());
