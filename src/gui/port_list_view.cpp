#include "gui/port_list_view.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

#include "runtime/port_list.h"

namespace bw::gui {

namespace {

enum Column { kNumber, kDevice, kDescription, kAccess, kColumns };
constexpr int kNumberRole = Qt::UserRole;
constexpr int kAddressRole = Qt::UserRole + 1;

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// Maker, product and serial number, as far as the device tells them.
QString Description(const MachinePort& port) {
    QStringList parts;
    for (const std::string* s : {&port.manufacturer, &port.product})
        if (!s->empty()) parts << Text(*s);
    if (!port.serialNumber.empty()) parts << QStringLiteral("serial ") + Text(port.serialNumber);
    if (parts.isEmpty() && !port.driver.empty()) parts << Text(port.driver);
    return parts.join(QStringLiteral(", "));
}

QString Tooltip(const MachinePort& port, const QString& reason) {
    QStringList lines{Text(port.device)};
    if (!port.byId.empty()) lines << Text(port.byId);
    if (!port.vendorId.empty())
        lines << QStringLiteral("USB %1:%2").arg(Text(port.vendorId), Text(port.productId));
    if (!port.driver.empty()) lines << QStringLiteral("driver ") + Text(port.driver);
    if (!reason.isEmpty()) lines << reason;
    if (!port.accessText.empty()) lines << Text(port.accessText);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

PortListView::PortListView(std::string programDir, std::string root, QWidget* parent)
    : QTreeWidget(parent), programDir_(std::move(programDir)), root_(std::move(root)) {
    setObjectName(QStringLiteral("PortList"));
    setAccessibleName(QStringLiteral("Serial ports of this machine"));
    setColumnCount(kColumns);
    setHeaderLabels({QStringLiteral("Port"), QStringLiteral("Device"), QStringLiteral("Adapter"),
                     QStringLiteral("Access")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setStretchLastSection(true);
    setMinimumSize(440, 140);
    settle_.setSingleShot(true);
    settle_.setInterval(300);
    connect(&settle_, &QTimer::timeout, this, &PortListView::Refresh);
    const auto later = [this] { settle_.start(); };
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, later);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, later);
    connect(this, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* row) { emit picked(row); });
}

void PortListView::Watch() {
    // /dev for adapters that come and go, by-id for their names (udev adds those a moment
    // later), and ports.conf.
    const QString root = QString::fromStdString(root_);
    const QStringList wanted{
        root + QStringLiteral("/dev"), root + QStringLiteral("/dev/serial/by-id"),
        QString::fromStdString(programDir_), QString::fromStdString(programDir_ + kPortsConfName)};
    for (const QString& path : wanted)
        if (QFileInfo::exists(path) && !watcher_.files().contains(path) &&
            !watcher_.directories().contains(path))
            watcher_.addPath(path);
}

void PortListView::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    Refresh();
}

void PortListView::hideEvent(QHideEvent* event) {
    QTreeWidget::hideEvent(event);
    if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
}

void PortListView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        emit picked(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void PortListView::Refresh() {
    Watch();
    const QString selected = currentItem() ? AddressOf(currentItem()) : QString();
    const std::vector<MachinePort> machine = ListMachinePorts(root_);
    const std::vector<NumberedPort> numbers = DescribePortNumbers(programDir_, machine, root_);
    clear();
    std::vector<std::string> listed;
    // First what the numbers lead to, in number order; then the devices no number reaches.
    for (const NumberedPort& n : numbers) {
        if (n.source == PortSource::NoDevice) continue;
        auto* row = new QTreeWidgetItem(this);
        const std::string address = FormatPortAddress(n.address);
        row->setText(kNumber, QString::number(n.number));
        row->setData(kNumber, kNumberRole, n.number);
        row->setData(kNumber, kAddressRole, Text(address));
        if (n.device) {
            row->setText(kDevice, Text(n.device->Path()));
            row->setText(kDescription, Description(*n.device));
            row->setText(kAccess, QString::fromLatin1(PortAccessWord(n.device->access)));
            row->setToolTip(kDevice, Tooltip(*n.device, Text(n.reason)));
            listed.push_back(n.device->device);
        } else {
            row->setText(kDevice, n.source == PortSource::StandIn ? QStringLiteral("stand-in board")
                                                                  : Text(address));
            row->setToolTip(kDevice, Text(n.reason));
        }
        row->setToolTip(kNumber, Text(n.reason));
    }
    for (const MachinePort& port : machine) {
        if (std::find(listed.begin(), listed.end(), port.device) != listed.end()) continue;
        auto* row = new QTreeWidgetItem(this);
        row->setText(kNumber, QStringLiteral("-"));
        row->setData(kNumber, kAddressRole, Text(port.Path()));
        row->setText(kDevice, Text(port.Path()));
        row->setText(kDescription, Description(port));
        row->setText(kAccess, QString::fromLatin1(PortAccessWord(port.access)));
        row->setToolTip(kDevice, Tooltip(port, QStringLiteral("no port number leads here")));
    }
    for (int c = 0; c < kAccess; ++c)
        resizeColumnToContents(c);
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (AddressOf(topLevelItem(i)) == selected) setCurrentItem(topLevelItem(i));
}

std::optional<int> PortListView::NumberOf(const QTreeWidgetItem* row) const {
    const QVariant number = row ? row->data(kNumber, kNumberRole) : QVariant();
    if (!number.isValid()) return std::nullopt;
    return number.toInt();
}

QString PortListView::AddressOf(const QTreeWidgetItem* row) const {
    return row ? row->data(kNumber, kAddressRole).toString() : QString();
}

bool PortListView::MapToNumber(const QTreeWidgetItem* row, int number, std::string* error) {
    const std::optional<PortAddress> address = ParsePortAddress(AddressOf(row).toStdString());
    if (!address) {
        if (error) *error = "the port's address cannot be read: " + AddressOf(row).toStdString();
        return false;
    }
    if (!SetPortsConfEntry(programDir_, number, *address, error)) return false;
    Refresh();
    return true;
}

} // namespace bw::gui
