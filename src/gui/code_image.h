#pragma once
// CodeImage: the code view of the main window. It paints the drawing the code memory's display
// lines give (16 rows from the scroll position); a double click asks for the code editor.

#include <QFont>
#include <QWidget>

#include "codemem/code_memory.h"

namespace bw::gui {

class CodeImage : public QWidget {
    Q_OBJECT
  public:
    explicit CodeImage(QWidget* parent = nullptr);

    // The memory whose display lines are shown; nullptr shows a white view.
    void setMemory(const CodeMemory* memory);

  signals:
    void doubleClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    const CodeMemory* memory_ = nullptr;
    QFont font_;
};

// The code view's font: "Courier New" at 11 pixels, or the system's fixed font where it is absent.
QFont CodeViewFont();

} // namespace bw::gui
