#include "gui/code_image.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "app/windows/code_view.h"
#include "gui/palette_colours.h"

namespace bw::gui {

namespace {

// The drawing names its colours as the old surface had them; each stands for a palette role.
struct Roles {
    QColor base, text, gutter, gutterText, light, mid, heading;
};

Roles RolesOf(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    return {base,
            palette.color(QPalette::Text),
            palette.color(QPalette::Window),
            palette.color(QPalette::WindowText),
            palette.color(QPalette::Light),
            palette.color(QPalette::Mid),
            ReadableRed(base)};
}

QColor LineColour(const Rgb& c, const Roles& roles) {
    return c == kWhite ? roles.light : roles.mid;
}

QColor Background(const Rgb& c, const Roles& roles) {
    return c == kSilver ? roles.gutter : roles.base;
}

QColor Foreground(const CodeViewText& segment, const Roles& roles) {
    if (segment.Foreground == kRed) return roles.heading;
    return segment.Background == kSilver ? roles.gutterText : roles.text;
}

} // namespace

QFont CodeViewFont() {
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

CodeImage::CodeImage(QWidget* parent) : QWidget(parent), font_(CodeViewFont()) {
    setObjectName(QStringLiteral("CodeImage"));
    setAccessibleName(QStringLiteral("Code view"));
    setToolTip(QStringLiteral("Double click to edit"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    changeEvent(nullptr);
}

void CodeImage::changeEvent(QEvent* event) {
    if (event) QWidget::changeEvent(event);
    if (event && event->type() != QEvent::FontChange) return;
    // The fixed font follows the widget's size: a larger desktop font makes a larger view.
    font_ = CodeViewFont();
    font_.setPointSizeF(std::max(font().pointSizeF(), font_.pointSizeF()));
    const QFontMetricsF metrics(font_);
    cellWidth_ = metrics.horizontalAdvance(QLatin1Char('0'));
    rowHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
    rawFont_ = QRawFont::fromFont(font_);
    glyphs_.fill(0);
    if (rawFont_.isValid()) {
        QString printable;
        for (int c = 0x20; c < 0x7F; ++c) printable += QLatin1Char(static_cast<char>(c));
        const QList<quint32> indexes = rawFont_.glyphIndexesForString(printable);
        for (qsizetype i = 0; i < indexes.size() && i < printable.size(); ++i)
            glyphs_[static_cast<std::size_t>(0x20 + i)] = indexes[i];
    }
    updateGeometry();
}

int CodeImage::X(int units) const {
    return static_cast<int>(std::lround(units * cellWidth_ / kCodeCellWidth));
}

int CodeImage::Y(int units) const {
    // Rows start on whole pixels: row r's top is the first row's top plus r row heights.
    const int rows = (units - kCodeFirstRowTop) / kCodeRowHeight;
    const int rest = units - kCodeFirstRowTop - rows * kCodeRowHeight;
    const int first = kCodeFirstRowTop * rowHeight_ / kCodeRowHeight;
    if (units < kCodeFirstRowTop) return units * rowHeight_ / kCodeRowHeight;
    return first + rows * rowHeight_ + rest * rowHeight_ / kCodeRowHeight;
}

int CodeImage::RowsFor(int height) const {
    return std::max(1, (height - Y(kCodeFirstRowTop)) / rowHeight_);
}

int CodeImage::Rows() const {
    return RowsFor(height());
}

QRect CodeImage::RowRect(int row) const {
    return {0, Y(kCodeFirstRowTop + kCodeRowHeight * row), width(), rowHeight_};
}

QRect CodeImage::GutterRect() const {
    return {0, 0, X(kCodeGutterRight), height()};
}

QRect CodeImage::DrawnRect() const {
    // The drawing's width, and a cell to spare for a segment's rounding.
    return {0, 0, std::min(width(), X(kCodeViewWidth) + static_cast<int>(std::ceil(cellWidth_))),
            height()};
}

QSize CodeImage::sizeHint() const {
    return {X(kCodeViewWidth), Y(kCodeFirstRowTop) * 2 + rowHeight_ * kCodeViewRows};
}

QSize CodeImage::minimumSizeHint() const {
    return {X(kCodeViewWidth), Y(kCodeFirstRowTop) * 2 + rowHeight_ * 4};
}

void CodeImage::setMemory(const CodeMemory* memory) {
    memory_ = memory;
    update();
}

void CodeImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int rows = Rows();
    if (rows == rows_) return;
    rows_ = rows;
    emit rowsChanged(rows);
}

void CodeImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Roles roles = RolesOf(palette());
    painter.fillRect(rect(), roles.base);
    if (!memory_) return;
    const CodeViewDrawing drawing = DisplayCodeLines(*memory_);
    if (!drawing.Drawn) return;
    const CodeViewRect& g = drawing.Gutter;
    painter.fillRect(QRect(QPoint(X(g.Left), 0), QPoint(X(g.Right) - 1, height() - 1)),
                     Background(g.Colour, roles));
    for (const CodeViewLine& line : drawing.Lines) {
        painter.setPen(LineColour(line.Colour, roles));
        // The separator lines stand one pixel apart at the gutter's edge.
        const int x = X(g.Right) + (line.X - g.Right);
        painter.drawLine(x, 0, x, height() - 1);
    }
    painter.setFont(font_);
    const int ascent = QFontMetrics(font_).ascent();
    QGlyphRun run;
    run.setRawFont(rawFont_);
    QList<quint32> indexes;
    QList<QPointF> positions;
    for (const CodeViewRow& row : drawing.Rows) {
        for (const CodeViewText& segment : row.Segments) {
            const std::string& text = segment.Text;
            const int x = X(segment.X);
            const int y = Y(row.Top);
            const int width = static_cast<int>(std::ceil(text.size() * cellWidth_));
            painter.fillRect(QRect(x, y, width, rowHeight_), Background(segment.Background, roles));
            painter.setPen(Foreground(segment, roles));
            if (!GlyphsFor(text, indexes, positions)) {
                painter.drawText(QPoint(x, y + ascent), QString::fromStdString(text));
                continue;
            }
            run.setGlyphIndexes(indexes);
            run.setPositions(positions);
            painter.drawGlyphRun(QPointF(x, y + ascent), run);
        }
    }
}

bool CodeImage::GlyphsFor(const std::string& text, QList<quint32>& indexes,
                          QList<QPointF>& positions) const {
    indexes.resize(static_cast<qsizetype>(text.size()));
    positions.resize(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const quint32 glyph = c < glyphs_.size() ? glyphs_[c] : 0;
        if (glyph == 0) return false;
        indexes[static_cast<qsizetype>(i)] = glyph;
        positions[static_cast<qsizetype>(i)] = QPointF(static_cast<qreal>(i) * cellWidth_, 0);
    }
    return true;
}

void CodeImage::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

} // namespace bw::gui
