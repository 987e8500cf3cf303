#include "gui/window_places.h"

#include <QEvent>
#include <QSettings>
#include <QWidget>

namespace bw::gui {

namespace {
const char* const kKeyProperty = "bwWindowPlace";
}

WindowPlaces::WindowPlaces(const std::string& dir, QObject* parent) : QObject(parent) {
    if (!dir.empty()) file_ = QString::fromStdString(dir) + QLatin1String(kWindowPlacesFileName);
}

void WindowPlaces::Follow(QWidget& window, const QString& key) {
    window.setProperty(kKeyProperty, key);
    window.installEventFilter(this);
    if (file_.isEmpty()) return;
    const QSettings settings(file_, QSettings::IniFormat);
    const QByteArray geometry = settings.value(key + QStringLiteral("/geometry")).toByteArray();
    // A place that no longer fits any screen is put back on one by Qt itself.
    if (!geometry.isEmpty()) window.restoreGeometry(geometry);
}

void WindowPlaces::Keep(QWidget& window) {
    const QString key = window.property(kKeyProperty).toString();
    if (file_.isEmpty() || key.isEmpty()) return;
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(key + QStringLiteral("/geometry"), window.saveGeometry());
}

bool WindowPlaces::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && !window->isMinimized()) Keep(*window);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace bw::gui
