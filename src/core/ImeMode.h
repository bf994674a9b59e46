#pragma once

class QWidget;

// Puts the input method of a window into Hangul (native) or alphanumeric mode, so that a box that
// expects Korean text starts in Hangul. On Windows this is the IMM conversion status; elsewhere the
// request is recorded on the window as the dynamic property "imeMode" ("hangul" or "alpha"), since
// no portable input-method call exists.
void SetImeMode(QWidget* window, bool hangul);
