#pragma once
// SocketImage: the socket picture of the main window. It keeps the picture's name so the
// picture shown can be named (the names are the keys of the renderer).

#include <QImage>
#include <QWidget>

namespace bw::gui {

class SocketImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString pictureName READ pictureName)
  public:
    explicit SocketImage(QWidget* parent = nullptr);

    const QString& pictureName() const { return name_; }
    // Draws the named picture; an empty name leaves the image black.
    void setPictureName(const QString& name);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    QImage image_;
    qreal ratio_ = 0;
};

} // namespace bw::gui
