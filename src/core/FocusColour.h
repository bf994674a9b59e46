#pragma once

#include <QColor>

class QWidget;

// Input boxes of the store product turn pale yellow while they have the focus.
inline const QColor FocusBackground(245, 249, 176);

// Gives a box (a line edit, a date box, a combo box) the given background while it has the focus.
void SetFocusColour(QWidget* box, const QColor& colour = FocusBackground);
