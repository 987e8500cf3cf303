#include "gui/chip_list_editor_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "gui/chip_grid_model.h"

namespace bw::gui {

namespace {
constexpr int kHelpContext = 2;
} // namespace

ChipListEditorWindow::ChipListEditorWindow(ChipListEditor& editor, Prompter& prompter,
                                           QWidget* parent)
    : QDialog(parent), editor_(editor), prompter_(prompter),
      model_(new ChipGridModel(editor, this)), grid_(new QTableView(this)) {
    setObjectName("EditFm");
    setWindowTitle("Chip Editor");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    grid_->setObjectName("ChipGrid");
    grid_->setAccessibleName("Chip list");
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setShowGrid(true);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(24);
    grid_->setColumnWidth(0, 135);
    grid_->setColumnWidth(1, 67);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* close = new QPushButton("Close", this);
    close->setObjectName("CloseButt");
    close->setAutoDefault(false);
    auto* help = new QPushButton("Help", this);
    help->setObjectName("HelpButt");
    help->setAutoDefault(false);
    for (QPushButton* b : {close, help})
        b->setMinimumSize(75, 25);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addSpacing(31);
    buttons->addWidget(help);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(6);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    // The old size is where it starts and the least it shrinks to; the list fills the rest.
    setMinimumSize(224, 286);
    resize(224, 286);
    grid_->installEventFilter(this);

    // Every press remembers its row, so each double click toggles the row it lands on.
    connect(grid_, &QAbstractItemView::pressed, this,
            [this](const QModelIndex& index) { editor_.SelectRow(index.row()); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) editor_.SelectRow(current.row());
            });
    connect(grid_, &QAbstractItemView::doubleClicked, model_,
            [this](const QModelIndex&) { model_->ToggleChosenRow(); });
    connect(close, &QPushButton::clicked, this, &ChipListEditorWindow::reject);
    connect(help, &QPushButton::clicked, this, [this] { emit helpRequested(kHelpContext); });
}

bool ChipListEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != grid_ || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // Space and Enter toggle the current row, as a double click does.
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool toggle =
        key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const QModelIndex current = grid_->currentIndex();
    if (!toggle || (key->modifiers() & ~Qt::KeypadModifier) || !current.isValid())
        return QDialog::eventFilter(watched, event);
    editor_.SelectRow(current.row());
    model_->ToggleChosenRow();
    return true;
}

int ChipListEditorWindow::exec() {
    model_->Refill();
    grid_->scrollToTop();
    return QDialog::exec();
}

void ChipListEditorWindow::reject() {
    editor_.CloseQuery(prompter_);
    QDialog::reject();
}

} // namespace bw::gui
