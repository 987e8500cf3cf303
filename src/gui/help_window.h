#pragma once
// The help window: the program's manual, shipped inside the program, opened at its contents or
// at the topic of a dialog's Help button (context numbers 1 to 7).

#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace bw::gui {

// The page of a context number; the contents page for 0 and for numbers without a topic.
QUrl HelpTopicUrl(int context);

// Where a window of this size opens beside the asking window's frame: to its right when the
// screen has room there, else to its left, else over its right edge as far as the screen allows.
// The tops line up, kept on the screen.
QPoint BesidePosition(const QRect& asking, const QSize& size, const QRect& screen);

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    // owner: the window the help window belongs to when no dialog asked for it.
    explicit HelpWindow(QWidget* owner);

    void ShowContents();
    // from: the dialog whose Help button asked. The help window becomes its child window so the
    // dialog's modality does not freeze it, and the dialog stays usable beside it.
    void ShowTopic(int context, QWidget* from = nullptr);
    QUrl Source() const;

  private:
    void ShowPage(const QUrl& url, QWidget* from);

    QWidget* owner_;
    QTextBrowser* browser_;
};

} // namespace bw::gui
