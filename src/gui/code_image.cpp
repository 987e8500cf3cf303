#include "gui/code_image.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>

#include "app/windows/code_view.h"

namespace bw::gui {

namespace {
QColor Colour(const Rgb& c) {
    return QColor(c.Red, c.Green, c.Blue);
}
constexpr int kRowPitch = 14;
} // namespace

QFont CodeViewFont() {
    QFont font(QString::fromLatin1(kCodeFontFamily));
    font.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(kCodeFontHeight);
    return font;
}

CodeImage::CodeImage(QWidget* parent) : QWidget(parent), font_(CodeViewFont()) {
    setObjectName(QStringLiteral("CodeImage"));
    setAccessibleName(QStringLiteral("Code view"));
    setToolTip(QStringLiteral("Double click to edit"));
    setFixedSize(kCodeViewWidth, kCodeViewHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CodeImage::setMemory(const CodeMemory* memory) {
    memory_ = memory;
    update();
}

void CodeImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!memory_) return;
    const CodeViewDrawing drawing = DisplayCodeLines(*memory_);
    if (!drawing.Drawn) return;
    for (const CodeViewLine& line : drawing.Lines) {
        painter.setPen(Colour(line.Colour));
        painter.drawLine(line.X, 0, line.X, height() - 1);
    }
    const CodeViewRect& g = drawing.Gutter;
    painter.fillRect(QRect(QPoint(g.Left, g.Top), QPoint(g.Right - 1, g.Bottom - 1)),
                     Colour(g.Colour));
    painter.setFont(font_);
    const QFontMetrics metrics(font_);
    for (const CodeViewRow& row : drawing.Rows) {
        for (const CodeViewText& segment : row.Segments) {
            const QString text = QString::fromStdString(segment.Text);
            const QRect cell(segment.X, segment.Y, metrics.horizontalAdvance(text), kRowPitch);
            painter.fillRect(cell, Colour(segment.Background));
            painter.setPen(Colour(segment.Foreground));
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
}

void CodeImage::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

} // namespace bw::gui
