#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// A window as a screen reader and a keyboard user meet it.

// The accessible names of the controls that Tab visits, from the one with the focus
// around to it again (the window is shown and made active first).
QStringList tabOrder(QWidget& window);

// What a screen reader would find wrong in the window's accessible tree: a visible
// control that takes the focus but has no name; any text in English (Qt's own words
// that its Italian catalogue leaves out, sizes and dates written the English way, as
// "1.50 KiB", "2 bytes", "17 Dec 2026"); a picture of text that does not say its text.
// Each fault is a line naming the control.
QStringList accessibilityFaults(QWidget& window);

// The names of every node of the window's accessible tree (controls, list cells), as a
// screen reader would read them.
QStringList accessibleTexts(QWidget& window);
