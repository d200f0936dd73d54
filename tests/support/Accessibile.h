#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// A window as a screen reader and a keyboard user meet it.

// The accessible names of the controls that Tab visits, from the one with the focus
// around to it again (the window is shown and made active first).
QStringList tabOrder(QWidget& window);

// What a screen reader would find wrong in the window's accessible tree: a visible
// control that takes the focus but has no name, and any text in English (Qt's own words
// that its Italian catalogue leaves out). Each fault is a line naming the control.
QStringList accessibilityFaults(QWidget& window);
