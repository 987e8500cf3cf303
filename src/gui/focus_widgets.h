#pragma once
// Two controls of the main window that Qt's styles leave without a visible focus: the port label
// (a label that acts) and the code view's scroll bar (whose focus lets the wheel scroll the
// view). Both draw a mark of their own while they have the focus.

#include <QLabel>
#include <QScrollBar>

namespace bw::gui {

// A label that acts on a double click, and on Enter or Space once tabbed to, so the keyboard
// reaches what the mouse does (ComLabel opens the port dialog).
class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ClickLabel(QWidget* parent = nullptr);
  signals:
    void activated();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A vertical scroll bar that shows when it has the focus.
class FocusScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit FocusScrollBar(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace bw::gui
