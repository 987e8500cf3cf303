#include "gui/log_viewer_window.h"

#include <QBrush>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <variant>

#include "common/text_file.h"
#include "gui/palette_colours.h"

namespace bw::gui {

void LogTableModel::SetRows(std::vector<LogRow> rows, const std::string& filter) {
    beginResetModel();
    rows_ = std::move(rows);
    shown_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (LogRowMatches(rows_[i], filter)) shown_.push_back(static_cast<int>(i));
    endResetModel();
}

void LogTableModel::SetFilter(const std::string& filter) {
    SetRows(std::move(rows_), filter);
}

std::vector<const LogRow*> LogTableModel::Shown() const {
    std::vector<const LogRow*> shown;
    shown.reserve(shown_.size());
    for (int i : shown_)
        shown.push_back(&rows_[static_cast<std::size_t>(i)]);
    return shown;
}

int LogTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int LogTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(LogColumns().size());
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const LogRow& row =
        rows_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(index.row())])];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // A line that is no record says so across the row (the view spans it from column 1).
        if (row.Kind != LogRowKind::Record && index.column() == 1)
            return QString::fromStdString(row.Cells.back());
        return QString::fromStdString(row.Cells[static_cast<std::size_t>(index.column())]);
    case Qt::ForegroundRole:
        // A line that is not a record stands out.
        if (row.Kind != LogRowKind::Record)
            return QBrush(ReadableRed(QGuiApplication::palette().color(QPalette::Base)));
        return {};
    default:
        return {};
    }
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnCount())
        return {};
    return QString::fromStdString(LogColumns()[static_cast<std::size_t>(section)]);
}

LogViewerWindow::LogViewerWindow(Prompter& prompter, ProductionFileDialogs& files, QWidget* parent)
    : QWidget(parent, Qt::Window), prompter_(prompter), files_(files) {
    setObjectName(QStringLiteral("LogViewerFm"));
    setAccessibleName(QStringLiteral("Production Log"));
    setWindowTitle(QStringLiteral("Production Log"));
    resize(820, 360);

    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"));
    filterLabel->setObjectName(QStringLiteral("FilterLabel"));
    filterEdit_ = new QLineEdit;
    filterEdit_->setObjectName(QStringLiteral("FilterEdit"));
    filterEdit_->setAccessibleName(QStringLiteral("Filter"));
    filterEdit_->setPlaceholderText(QStringLiteral("words every row shown must hold"));
    filterEdit_->setClearButtonEnabled(true);
    filterLabel->setBuddy(filterEdit_);
    countLabel_ = new QLabel;
    countLabel_->setObjectName(QStringLiteral("CountLabel"));
    countLabel_->setAccessibleName(QStringLiteral("Rows shown"));

    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("LogTable"));
    table_->setAccessibleName(QStringLiteral("Production log lines"));
    table_->setModel(&model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setWordWrap(false);

    reloadButt_ = new QPushButton(QStringLiteral("&Reload"));
    reloadButt_->setObjectName(QStringLiteral("ReloadButt"));
    reloadButt_->setAccessibleName(QStringLiteral("Reload"));
    exportButt_ = new QPushButton(QStringLiteral("&Export CSV..."));
    exportButt_->setObjectName(QStringLiteral("ExportButt"));
    exportButt_->setAccessibleName(QStringLiteral("Export CSV"));
    auto* closeButt = new QPushButton(QStringLiteral("&Close"));
    closeButt->setObjectName(QStringLiteral("CloseButt"));
    closeButt->setAccessibleName(QStringLiteral("Close"));

    auto* top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(filterEdit_, 1);
    top->addWidget(countLabel_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(reloadButt_);
    bottom->addWidget(exportButt_);
    bottom->addStretch(1);
    bottom->addWidget(closeButt);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addLayout(bottom);
    setTabOrder(filterEdit_, table_);
    setTabOrder(table_, reloadButt_);
    setTabOrder(reloadButt_, exportButt_);
    setTabOrder(exportButt_, closeButt);

    connect(filterEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.SetFilter(text.toStdString());
        ShowCount();
    });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        table_->clearSpans();
        const auto shown = model_.Shown();
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i]->Kind != LogRowKind::Record)
                table_->setSpan(static_cast<int>(i), 1, 1, model_.columnCount() - 1);
    });
    connect(reloadButt_, &QPushButton::clicked, this, &LogViewerWindow::Reload);
    connect(exportButt_, &QPushButton::clicked, this, &LogViewerWindow::ExportClick);
    connect(closeButt, &QPushButton::clicked, this, &QWidget::close);
}

void LogViewerWindow::Open(const std::string& path) {
    path_ = path;
    setWindowTitle(QStringLiteral("Production Log - ") + QString::fromStdString(path));
    Reload();
    show();
    raise();
    activateWindow();
}

void LogViewerWindow::Reload() {
    auto rows = ReadLogRows(path_);
    if (auto* error = std::get_if<std::string>(&rows)) {
        ShowMessage(prompter_, MsgKind::Error, *error);
        model_.SetRows({}, {});
    } else {
        model_.SetRows(std::move(std::get<std::vector<LogRow>>(rows)),
                       filterEdit_->text().toStdString());
    }
    table_->resizeColumnsToContents();
    ShowCount();
}

void LogViewerWindow::ShowCount() {
    countLabel_->setText(
        QStringLiteral("%1 of %2 lines").arg(model_.rowCount()).arg(model_.AllRows()));
}

void LogViewerWindow::ExportClick() {
    const std::string start = path_.empty() ? std::string() : path_ + ".csv";
    const auto chosen =
        files_.ExportFile("Export Production Log", start, "CSV files (*.csv);;All files (*)");
    if (!chosen) return;
    std::string error;
    if (!WriteFileAtomic(*chosen, LogCsv(model_.Shown()), &error))
        ShowMessage(prompter_, MsgKind::Error,
                    "The CSV file " + *chosen + " could not be written: " + error);
}

} // namespace bw::gui
