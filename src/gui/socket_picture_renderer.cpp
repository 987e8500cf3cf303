#include "gui/socket_picture_renderer.h"

namespace bw::gui {

QSize SocketPictureSize() {
    return {114, 266};
}

QImage RenderSocketPicture(const QString& name, qreal devicePixelRatio) {
    const QSize size = SocketPictureSize() * devicePixelRatio;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(name.isEmpty() ? Qt::black : Qt::darkGray);
    return image;
}

} // namespace bw::gui
