// The socket pictures: one distinct drawing per name the main window can ask for, sharp at any
// device pixel ratio, and black for a code without a picture.

#include <QTest>

#include <map>

#include "gui/socket_picture_renderer.h"

using namespace bw;
using namespace bw::gui;

namespace {

const char* const kNames[] = {"sockets", "icsp",    "icspalder", "icsprowan", "pin811",
                              "pin813",  "pin18",   "pin28n",    "pin28w",    "pin40",
                              "pin1411", "pin1413", "pin837",    "pin840"};

bool AllBlack(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(0, 0, 0)) return false;
    return true;
}

} // namespace

class SocketPicturesTest : public QObject {
    Q_OBJECT
  private slots:
    void everyNameHasItsOwnDrawing() {
        std::map<QByteArray, QString> seen;
        for (const char* name : kNames) {
            const QImage image = RenderSocketPicture(QString::fromLatin1(name), 1.0);
            QCOMPARE(image.size(), QSize(114, 266));
            QVERIFY2(!AllBlack(image), name);
            const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()),
                                   image.sizeInBytes());
            const auto [it, fresh] = seen.emplace(bytes, QString::fromLatin1(name));
            QVERIFY2(fresh, qPrintable(it->second + " looks like " + name));
        }
        QVERIFY(AllBlack(RenderSocketPicture(QString(), 1.0)));
        QVERIFY(AllBlack(RenderSocketPicture(QStringLiteral("pin99"), 1.0)));
    }

    // Drawn at the screen's resolution, not scaled up from the small picture.
    void drawnAtTheDevicePixelRatio() {
        for (const qreal ratio : {1.5, 2.0}) {
            const QImage image = RenderSocketPicture(QStringLiteral("pin40"), ratio);
            QCOMPARE(image.devicePixelRatio(), ratio);
            QCOMPARE(image.size(), QSize(114, 266) * ratio);
            QCOMPARE(image.deviceIndependentSize().toSize(), SocketPictureSize());
        }
        const QImage sharp = RenderSocketPicture(QStringLiteral("pin40"), 2.0);
        const QImage blown =
            RenderSocketPicture(QStringLiteral("pin40"), 1.0)
                .scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .convertToFormat(sharp.format());
        QVERIFY(sharp != blown);
    }
};

QTEST_MAIN(SocketPicturesTest)
#include "socket_pictures_test.moc"
