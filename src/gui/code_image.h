#pragma once
// CodeImage: the code view of the main window. It paints the drawing the code memory's display
// lines give (as many rows as its height holds, from the scroll position) with the palette's
// roles and the system's fixed font; a double click asks for the code editor.

#include <QFont>
#include <QRawFont>
#include <QWidget>
#include <array>

#include "codemem/code_memory.h"

namespace bw::gui {

class CodeImage : public QWidget {
    Q_OBJECT
  public:
    explicit CodeImage(QWidget* parent = nullptr);

    // The memory whose display lines are shown; nullptr shows an empty view.
    void setMemory(const CodeMemory* memory);
    // The rows the view's height holds.
    int Rows() const;
    // Where row r (from the top) is painted, and the address gutter on the left.
    QRect RowRect(int row) const;
    QRect GutterRect() const;
    // The part of the view the drawing can reach; what lies to its right is always blank, so a
    // scroll or an edit repaints only this part (a maximised view is mostly blank to the right).
    QRect DrawnRect() const;
    // The memory's contents or scroll position changed.
    void ShowChange() { update(DrawnRect()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void doubleClicked();
    // The height changed and now holds this many rows.
    void rowsChanged(int rows);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The drawing's units in pixels of the font the view paints with.
    int X(int units) const;
    int Y(int units) const;
    int RowsFor(int height) const;
    // The glyphs and their places for a text of printable ASCII; false when the font lacks one.
    bool GlyphsFor(const std::string& text, QList<quint32>& indexes,
                   QList<QPointF>& positions) const;

    const CodeMemory* memory_ = nullptr;
    QFont font_;
    // The font's glyphs for the printable ASCII characters, looked up once per font: a maximised
    // view draws a hundred rows of hex digits per frame, and shaping each text again costs most
    // of a frame. 0 where the font has no glyph (that text is drawn the ordinary way).
    QRawFont rawFont_;
    std::array<quint32, 128> glyphs_{};
    qreal cellWidth_ = 7;
    int rowHeight_ = 14;
    int rows_ = 0;
};

// The code view's font: the system's fixed-pitch font at the size the user chose.
QFont CodeViewFont();

} // namespace bw::gui
