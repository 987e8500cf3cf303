#pragma once
// The socket pictures of the main window, drawn rather than stored: a ZIF socket with the chip
// placed by its pin count, or an ICSP connector. The keys are the picture names the app model
// gives (SocketPictureName).

#include <QImage>
#include <QString>

namespace bw::gui {

// The logical size of every socket picture.
QSize SocketPictureSize();

// The picture for `name` at `devicePixelRatio` (the image carries that ratio). An unknown or
// empty name gives the black image the window shows for a code without a picture.
QImage RenderSocketPicture(const QString& name, qreal devicePixelRatio);

// The picture in words, for screen readers: "18-pin socket", "ICSP connector: VPP, VDD, ...".
QString SocketPictureDescription(const QString& name);

} // namespace bw::gui
