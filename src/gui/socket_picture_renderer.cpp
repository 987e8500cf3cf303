#include "gui/socket_picture_renderer.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <array>
#include <optional>

namespace bw::gui {
namespace {

// The ZIF socket: 20 rows of contacts on each side, the lever along the left at the top.
constexpr int kRows = 20;
constexpr qreal kRowPitch = 11.0;
constexpr qreal kFirstRowY = 40.0; // centre of row 1
constexpr qreal kBodyLeft = 14.0;
constexpr qreal kBodyRight = 104.0;
constexpr qreal kBodyTop = 22.0;
constexpr qreal kBodyBottom = kFirstRowY + (kRows - 1) * kRowPitch + 14.0;
constexpr qreal kCentreX = (kBodyLeft + kBodyRight) / 2.0;
// Contact columns: a narrow chip (0.3") and a wide one (0.6") each meet their own pair.
constexpr qreal kNarrowHalf = 17.0;
constexpr qreal kWideHalf = 34.0;

const QColor kSocketBody(36, 96, 168);
const QColor kSocketEdge(120, 170, 230);
const QColor kContact(200, 200, 200);
const QColor kChipBody(34, 34, 34);
const QColor kChipEdge(110, 110, 110);
const QColor kPin(210, 210, 210);
const QColor kLabel(235, 235, 235);

// A chip in the socket: its pin count, its width, and the socket row of its pin 1.
struct ChipPlacement {
    int pins;
    bool wide;
    int firstRow;
};

struct Header {
    QString board; // printed under the connector; empty for the common picture
    std::array<const char*, 6> pins;
    int pinCount;
};

// The chip pictures. The number after the pin count names where pin 1 sits: the boards that
// use pin811/pin1411 seat small chips two rows higher than the others (pin813/pin1413); code 9's
// pair puts an 8-pin chip at the top of the socket.
std::optional<ChipPlacement> PlacementFor(const QString& name) {
    struct Entry {
        const char* name;
        ChipPlacement placement;
    };
    static const Entry kEntries[] = {
        {"pin811", {8, false, 11}},   {"pin813", {8, false, 13}},   {"pin18", {18, false, 12}},
        {"pin28n", {28, false, 7}},   {"pin28w", {28, true, 7}},    {"pin40", {40, true, 1}},
        {"pin1411", {14, false, 11}}, {"pin1413", {14, false, 13}}, {"pin840", {8, false, 1}},
        {"pin837", {8, false, 4}},
    };
    for (const Entry& e : kEntries)
        if (name == QLatin1String(e.name)) return e.placement;
    return std::nullopt;
}

std::optional<Header> HeaderFor(const QString& name) {
    if (name == QLatin1String("icsp"))
        return Header{QString(), {"VPP", "VDD", "GND", "PGD", "PGC", ""}, 5};
    if (name == QLatin1String("icspalder"))
        return Header{QStringLiteral("Alder"), {"VPP", "VDD", "GND", "PGD", "PGC", ""}, 5};
    if (name == QLatin1String("icsprowan"))
        return Header{QStringLiteral("Rowan"), {"VPP", "VDD", "GND", "PGD", "PGC", "PGM"}, 6};
    return std::nullopt;
}

qreal RowY(int row) {
    return kFirstRowY + (row - 1) * kRowPitch;
}

void DrawSocket(QPainter& p) {
    // Lever: a bar down the left side with its handle raised (socket open) at the top.
    p.setPen(Qt::NoPen);
    p.setBrush(kContact);
    p.drawRoundedRect(QRectF(4.0, 10.0, 5.0, kBodyBottom - 24.0), 2.0, 2.0);
    p.drawRoundedRect(QRectF(2.0, 4.0, 9.0, 10.0), 3.0, 3.0);

    p.setPen(QPen(kSocketEdge, 1.0));
    p.setBrush(kSocketBody);
    p.drawRoundedRect(QRectF(kBodyLeft, kBodyTop, kBodyRight - kBodyLeft, kBodyBottom - kBodyTop),
                      4.0, 4.0);

    // Each row: a slot for the wide and the narrow contact on either side.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(14, 40, 80));
    for (int row = 1; row <= kRows; ++row) {
        const qreal y = RowY(row);
        for (const qreal half : {kWideHalf, kNarrowHalf}) {
            p.drawRect(QRectF(kCentreX - half - 3.0, y - 2.0, 6.0, 4.0));
            p.drawRect(QRectF(kCentreX + half - 3.0, y - 2.0, 6.0, 4.0));
        }
    }
    // Pin 1 of the socket.
    p.setBrush(kLabel);
    p.drawEllipse(QPointF(kCentreX - kWideHalf, kBodyTop + 6.0), 2.0, 2.0);
}

void DrawChip(QPainter& p, const ChipPlacement& chip) {
    const int rows = chip.pins / 2;
    const qreal half = chip.wide ? kWideHalf : kNarrowHalf;
    const qreal top = RowY(chip.firstRow) - kRowPitch / 2.0 + 1.0;
    const qreal bottom = RowY(chip.firstRow + rows - 1) + kRowPitch / 2.0 - 1.0;
    const QRectF body(kCentreX - half + 4.0, top, 2.0 * half - 8.0, bottom - top);

    // Legs first, so the body covers their inner ends.
    p.setPen(Qt::NoPen);
    p.setBrush(kPin);
    for (int i = 0; i < rows; ++i) {
        const qreal y = RowY(chip.firstRow + i);
        p.drawRect(QRectF(kCentreX - half - 2.5, y - 1.5, 8.0, 3.0));
        p.drawRect(QRectF(kCentreX + half - 5.5, y - 1.5, 8.0, 3.0));
    }

    p.setPen(QPen(kChipEdge, 1.0));
    p.setBrush(kChipBody);
    p.drawRoundedRect(body, 2.0, 2.0);
    // The notch at pin 1's end and the dot beside pin 1.
    QPainterPath notch;
    notch.moveTo(body.center().x() - 5.0, body.top());
    notch.arcTo(QRectF(body.center().x() - 5.0, body.top() - 5.0, 10.0, 10.0), 180.0, 180.0);
    p.fillPath(notch, QColor(Qt::black));
    p.setPen(Qt::NoPen);
    p.setBrush(kLabel);
    p.drawEllipse(QPointF(body.left() + 5.0, body.top() + 5.0), 1.8, 1.8);

    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kLabel);
    const QString text = QString::number(chip.pins);
    if (body.height() > 40.0) {
        p.save();
        p.translate(body.center());
        p.rotate(90.0);
        p.drawText(QRectF(-body.height() / 2.0, -8.0, body.height(), 16.0), Qt::AlignCenter,
                   text + QStringLiteral(" PIN"));
        p.restore();
    } else {
        p.drawText(body, Qt::AlignCenter, text);
    }
}

void DrawHeader(QPainter& p, const Header& header) {
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kLabel);
    p.drawText(QRectF(0.0, 10.0, 114.0, 16.0), Qt::AlignCenter, QStringLiteral("ICSP"));

    // The connector: a black shroud with square posts, pin 1 marked by a triangle.
    const qreal pitch = 20.0;
    const qreal top = 42.0;
    const QRectF shroud(20.0, top - 6.0, 22.0, pitch * (header.pinCount - 1) + 12.0);
    p.setPen(QPen(kChipEdge, 1.0));
    p.setBrush(QColor(20, 20, 20));
    p.drawRoundedRect(shroud, 2.0, 2.0);
    QPainterPath mark;
    mark.moveTo(shroud.left() - 7.0, top - 4.0);
    mark.lineTo(shroud.left() - 2.0, top);
    mark.lineTo(shroud.left() - 7.0, top + 4.0);
    mark.closeSubpath();
    p.fillPath(mark, kLabel);

    font.setPixelSize(10);
    p.setFont(font);
    for (int i = 0; i < header.pinCount; ++i) {
        const qreal y = top + pitch * i;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(212, 175, 55));
        p.drawRect(QRectF(shroud.center().x() - 3.0, y - 3.0, 6.0, 6.0));
        // The wire to the target, and the signal it carries.
        p.setPen(QPen(kContact, 1.5));
        p.drawLine(QPointF(shroud.right(), y), QPointF(58.0, y));
        p.setPen(kLabel);
        p.drawText(QRectF(60.0, y - 8.0, 50.0, 16.0), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(i + 1) + QLatin1Char(' ') + QLatin1String(header.pins[i]));
    }

    // The target board the cable leads to.
    const qreal boardTop = top + pitch * header.pinCount + 10.0;
    p.setPen(QPen(kSocketEdge, 1.0));
    p.setBrush(QColor(24, 92, 44));
    p.drawRoundedRect(QRectF(14.0, boardTop, 86.0, 56.0), 3.0, 3.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kChipBody);
    p.drawRect(QRectF(40.0, boardTop + 11.0, 34.0, 34.0));
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(kLabel);
    p.drawText(QRectF(40.0, boardTop + 11.0, 34.0, 34.0), Qt::AlignCenter, QStringLiteral("PIC"));
    if (!header.board.isEmpty()) {
        font.setPixelSize(11);
        p.setFont(font);
        p.drawText(QRectF(0.0, boardTop + 60.0, 114.0, 16.0), Qt::AlignCenter, header.board);
    }
}

} // namespace

QSize SocketPictureSize() {
    return {114, 266};
}

QImage RenderSocketPicture(const QString& name, qreal devicePixelRatio) {
    const QSize logical = SocketPictureSize();
    QImage image(logical * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::black);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (name == QLatin1String("sockets")) {
        DrawSocket(p);
    } else if (const std::optional<ChipPlacement> chip = PlacementFor(name)) {
        DrawSocket(p);
        DrawChip(p, *chip);
    } else if (const std::optional<Header> header = HeaderFor(name)) {
        DrawHeader(p, *header);
    }
    return image;
}

QString SocketPictureDescription(const QString& name) {
    if (name == QLatin1String("sockets")) return QStringLiteral("Empty socket");
    if (const std::optional<ChipPlacement> chip = PlacementFor(name)) {
        QString text = QString::number(chip->pins) + QStringLiteral("-pin socket");
        if (chip->pins == 28)
            text += chip->wide ? QStringLiteral(", wide") : QStringLiteral(", narrow");
        return text;
    }
    if (const std::optional<Header> header = HeaderFor(name)) {
        QStringList pins;
        for (int i = 0; i < header->pinCount; ++i)
            pins << QLatin1String(header->pins[static_cast<std::size_t>(i)]);
        QString text = QStringLiteral("ICSP connector");
        if (!header->board.isEmpty())
            text += QStringLiteral(" (") + header->board + QLatin1Char(')');
        return text + QStringLiteral(": ") + pins.join(QStringLiteral(", "));
    }
    return QStringLiteral("No picture");
}

} // namespace bw::gui
