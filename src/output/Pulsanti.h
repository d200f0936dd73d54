#pragma once

class QPushButton;
class QString;
class QWidget;

// A text button in the look of the program's small windows: light gradient, dark blue
// border and text, a golden border when it has the focus.
QPushButton* pulsanteTesto(const char* name, const QString& text, QWidget* parent);
