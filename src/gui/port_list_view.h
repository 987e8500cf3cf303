#pragma once
// The machine's serial ports as the port dialog lists them beside its one-digit field: each
// device with the number that leads to it (if any), its by-id name, maker, product and serial
// number, and whether we may open it. The list follows adapters plugged in or pulled out while
// it is shown, and ports.conf when it changes.

#include <QFileSystemWatcher>
#include <QTimer>
#include <QTreeWidget>
#include <optional>
#include <string>

namespace bw::gui {

class PortListView : public QTreeWidget {
    Q_OBJECT
  public:
    // programDir holds ports.conf (with its trailing '/'); root replaces "/" (tests).
    PortListView(std::string programDir, std::string root, QWidget* parent = nullptr);

    // Reads the machine's ports and ports.conf again.
    void Refresh();
    // The number the row's device is reached by now; nullopt for a device no number leads to.
    std::optional<int> NumberOf(const QTreeWidgetItem* row) const;
    // The row's address as ports.conf writes it.
    QString AddressOf(const QTreeWidgetItem* row) const;

    // Makes number lead to the row's device, in ports.conf (other lines stay). False with the
    // reason in *error when the file cannot be written.
    bool MapToNumber(const QTreeWidgetItem* row, int number, std::string* error);

  signals:
    // A row was chosen (double click, Enter).
    void picked(QTreeWidgetItem* row);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Watch();

    std::string programDir_;
    std::string root_;
    QFileSystemWatcher watcher_;
    QTimer settle_; // a plug-in changes several entries: one refresh after them
};

} // namespace bw::gui
