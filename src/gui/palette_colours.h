#pragma once
// Colours that carry meaning (the red of section titles and of the RETLW label), chosen against
// the palette the desktop gives, light or dark, so they stay readable on both.

#include <QColor>
#include <QPalette>

namespace bw::gui {

// The contrast ratio of two colours as screen-reader guidelines measure it: 1 (none) to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// A red that reads at a contrast of at least 4.5 on this background: a deep red on a light one,
// a light red on a dark one.
QColor ReadableRed(const QColor& background);

// Gives a label the readable red for the background it stands on (the window's colour).
void PaintLabelRed(QWidget& label);

} // namespace bw::gui
