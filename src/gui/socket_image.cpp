/*
 * Shows a socket picture from a cached image. Setting a new name only drops the cache and asks for
 * a repaint; the next paint event renders the picture again, as it does when the screen's pixel
 * ratio changes.
 */
#include "gui/socket_image.h"

#include <QPainter>

#include "gui/socket_picture_renderer.h"

namespace bw::gui {

SocketImage::SocketImage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SocketImage"));
    setAccessibleName(QStringLiteral("Socket picture"));
    setFixedSize(SocketPictureSize());
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SocketImage::setPictureName(const QString& name) {
    if (name == name_ && !image_.isNull()) return;
    name_ = name;
    image_ = QImage();
    setAccessibleDescription(SocketPictureDescription(name));
    update();
}

void SocketImage::paintEvent(QPaintEvent*) {
    // Rendered at the screen's pixel ratio, so the picture stays sharp on high-DPI screens.
    const qreal ratio = devicePixelRatioF();
    if (image_.isNull() || ratio != ratio_) {
        image_ = RenderSocketPicture(name_, ratio);
        ratio_ = ratio;
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(QPoint(0, 0), image_);
}

} // namespace bw::gui
