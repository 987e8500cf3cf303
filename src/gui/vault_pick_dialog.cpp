/*
 * Lets the user pick one vault entry for a chip. Pick stores the entries, fills one table row for
 * each, runs the dialog modally and turns the chosen row back into an entry. Row numbers double as
 * indexes into entries_, so the table must keep the order it was filled in. The restoring itself
 * is left to the caller.
 */
#include "gui/vault_pick_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "calib/oscal_word.h"
#include "common/hex_text.h"

namespace bw::gui {

VaultPickDialog::VaultPickDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VaultPickFm"));
    setWindowTitle(QStringLiteral("Calibration Vault"));
    setAccessibleName(QStringLiteral("Calibration Vault"));
    resize(560, 300);

    // The widgets are made without a parent; adding them to the layout below hands them to the
    // dialog, which then deletes them.
    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("VaultNote"));
    note_->setAccessibleName(QStringLiteral("Vault note"));
    note_->setWordWrap(true);
    table_ = new QTableWidget(0, 6);
    table_->setObjectName(QStringLiteral("VaultTable"));
    table_->setAccessibleName(QStringLiteral("Vault entries"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Entry"), QStringLiteral("Time"),
                                       QStringLiteral("OSCAL"), QStringLiteral("Band gap"),
                                       QStringLiteral("Serial"), QStringLiteral("Label")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    okButt_ = buttons->button(QDialogButtonBox::Ok);
    okButt_->setObjectName(QStringLiteral("OKButt"));
    okButt_->setText(QStringLiteral("&Restore"));
    okButt_->setAccessibleName(QStringLiteral("Restore"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButt"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note_);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click on a cell makes its row current first, so accepting at once returns that row.
    connect(table_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    connect(table_, &QTableWidget::itemSelectionChanged, this,
            [this] { okButt_->setEnabled(table_->currentRow() >= 0); });
}

// Returns a copy of the chosen entry, or nullopt after Cancel or when no row is current. The
// entries are not sorted here: the caller has to pass them newest first for the note to be true.
std::optional<VaultEntry> VaultPickDialog::Pick(const std::string& chip,
                                                std::vector<VaultEntry> entries,
                                                std::size_t unreadable) {
    entries_ = std::move(entries);
    QString note = entries_.empty() ? QStringLiteral("The vault holds no values of a %1.")
                                    : QStringLiteral("Values kept from %1 chips, newest first.");
    note = note.arg(QString::fromStdString(chip));
    // This count is added even when there are no entries, so an empty table caused by unreadable
    // lines is explained.
    if (unreadable > 0)
        note += QStringLiteral(" %1 line(s) of the vault cannot be read and are not shown.")
                    .arg(unreadable);
    note_->setText(note);
    table_->setRowCount(static_cast<int>(entries_.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const VaultEntry& e = entries_[static_cast<std::size_t>(row)];
        // A missing OSCAL, band gap or serial gives an empty cell, which keeps it apart from a
        // stored zero. OSCAL is cut to its low 16 bits to fit four hex digits.
        const QStringList cells = {
            QString::number(e.Number),
            QString::fromStdString(e.Time),
            e.Oscal ? QString::fromStdString(MyIntToHex(*e.Oscal & 0xFFFF, 4)) : QString(),
            e.BandGap ? QString::fromStdString(BandGapText(*e.BandGap)) : QString(),
            e.Serial ? QString::number(*e.Serial) : QString(),
            QString::fromStdString(e.Label)};
        for (int column = 0; column < cells.size(); ++column)
            table_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // Has to follow the filling, since the widths are measured from the cell contents.
    table_->resizeColumnsToContents();
    if (!entries_.empty()) table_->selectRow(0);
    // Set directly because selectRow is skipped for an empty list, and then no selection signal
    // can be relied on to disable the button.
    okButt_->setEnabled(!entries_.empty());
    table_->setFocus();
    if (exec() != QDialog::Accepted) return std::nullopt;
    // currentRow is -1 when no cell is current, so the range is checked before it is used as an
    // index.
    const int row = table_->currentRow();
    if (row < 0 || row >= static_cast<int>(entries_.size())) return std::nullopt;
    return entries_[static_cast<std::size_t>(row)];
}

} // namespace bw::gui
