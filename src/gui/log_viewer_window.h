#pragma once
// The production log viewer: the log's lines as a table, a filter box that keeps the rows holding
// every word typed, Reload, and an export of the rows shown as CSV. A line that is not a record
// (a torn end, a damaged line) is shown as such, never hidden and never a reason to fail.

#include <QAbstractTableModel>
#include <QWidget>
#include <string>
#include <vector>

#include "common/prompter.h"
#include "gui/production_file_dialogs.h"
#include "production/production_log_table.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace bw::gui {

class LogTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRows(std::vector<LogRow> rows, const std::string& filter);
    void SetFilter(const std::string& filter);
    // The rows the filter lets through, in file order.
    std::vector<const LogRow*> Shown() const;
    int AllRows() const { return static_cast<int>(rows_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::vector<LogRow> rows_;
    std::vector<int> shown_;
};

class LogViewerWindow : public QWidget {
    Q_OBJECT
  public:
    LogViewerWindow(Prompter& prompter, ProductionFileDialogs& files, QWidget* parent = nullptr);

    // Shows the log file (read again) and brings the window up.
    void Open(const std::string& path);
    // Reads the file again, keeping the filter.
    void Reload();

    const std::string& Path() const { return path_; }
    LogTableModel& Model() { return model_; }
    QLineEdit* FilterEdit() const { return filterEdit_; }
    QTableView* Table() const { return table_; }
    QLabel* CountLabel() const { return countLabel_; }
    QPushButton* ExportButton() const { return exportButt_; }

  private:
    void ShowCount();
    void ExportClick();

    Prompter& prompter_;
    ProductionFileDialogs& files_;
    std::string path_;
    LogTableModel model_;
    QLineEdit* filterEdit_;
    QTableView* table_;
    QLabel* countLabel_;
    QPushButton* reloadButt_;
    QPushButton* exportButt_;
};

} // namespace bw::gui
