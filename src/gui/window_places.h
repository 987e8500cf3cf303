#pragma once
// Where the program's windows stood and how large they were, kept between runs in windows.ini
// beside pro.dat (pro.dat's own lines stay as they are). A window that follows its place gets it
// back when it is first shown and gives it up each time it is hidden.

#include <QObject>
#include <QString>

class QWidget;

namespace bw::gui {

inline constexpr const char* kWindowPlacesFileName = "windows.ini";

class WindowPlaces : public QObject {
    Q_OBJECT
  public:
    // dir ends with a separator; an empty dir keeps nothing.
    explicit WindowPlaces(const std::string& dir, QObject* parent = nullptr);

    // Puts the window where it was last time (when it was kept), and keeps its place whenever it
    // is hidden from now on. key names it in the file.
    void Follow(QWidget& window, const QString& key);
    // Keeps the window's place now.
    void Keep(QWidget& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString file_;
};

} // namespace bw::gui
