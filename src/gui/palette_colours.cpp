#include "gui/palette_colours.h"

#include <QWidget>
#include <cmath>

namespace bw::gui {

namespace {
double Channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const QColor& c) {
    return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}
} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableRed(const QColor& background) {
    // From the plain red towards black on a light background, towards white on a dark one.
    const bool dark = Luminance(background) < 0.18;
    QColor best(255, 0, 0);
    for (int step = 0; step <= 16; ++step) {
        const int other = dark ? std::min(255, step * 16) : 0;
        const int red = dark ? 255 : 255 - step * 12;
        best = QColor(red, other, other);
        if (ContrastRatio(best, background) >= 4.5) return best;
    }
    return dark ? QColor(Qt::white) : QColor(Qt::black);
}

void PaintLabelRed(QWidget& label) {
    QPalette palette = label.palette();
    const QColor red = ReadableRed(palette.color(QPalette::Window));
    palette.setColor(QPalette::WindowText, red);
    palette.setColor(QPalette::Text, red);
    label.setPalette(palette);
}

} // namespace bw::gui
