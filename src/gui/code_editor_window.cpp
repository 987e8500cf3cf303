#include "gui/code_editor_window.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include "gui/code_cell_delegate.h"
#include "gui/code_grid_model.h"
#include "gui/wait_cursor.h"

namespace bw::gui {

namespace {

constexpr int kHelpContext = 1;

// Enter on a grid that is not editing runs the grid's Enter rule and stays in the grid: the
// dialog's buttons never act on Enter.
class CodeGridView : public QTableView {
  public:
    CodeGridView(CodeGridModel& model, QWidget* parent) : QTableView(parent), model_(model) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            state() != EditingState) {
            if (currentIndex().isValid()) model_.KeyPress(currentIndex().row(), kKeyEnter);
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }

  private:
    CodeGridModel& model_;
};

} // namespace

CodeEditorWindow::CodeEditorWindow(CodeEditor& editor, QWidget* parent)
    : QDialog(parent), editor_(editor), romModel_(new CodeGridModel(editor, CodeGrid::ROM, this)),
      eepromModel_(new CodeGridModel(editor, CodeGrid::EEPROM, this)),
      romDelegate_(new CodeCellDelegate(*romModel_, this)),
      eepromDelegate_(new CodeCellDelegate(*eepromModel_, this)) {
    setObjectName("EditCodeFm");
    setWindowTitle("Code Editor");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    auto* romLabel = new QLabel("ROM", this);
    romLabel->setObjectName("Label1");
    auto* eepromLabel = new QLabel("EEPROM", this);
    eepromLabel->setObjectName("Label2");
    romGrid_ = MakeGrid(romModel_, romDelegate_, "ROMGrid");
    eepromGrid_ = MakeGrid(eepromModel_, eepromDelegate_, "EEPROMGrid");
    romLabel->setBuddy(romGrid_);
    eepromLabel->setBuddy(eepromGrid_);

    // The two grids side by side share what the window grows; the buttons stay under them.
    auto* grids = new QGridLayout;
    grids->setHorizontalSpacing(2);
    grids->addWidget(romLabel, 0, 0);
    grids->addWidget(eepromLabel, 0, 1);
    grids->addWidget(romGrid_, 1, 0);
    grids->addWidget(eepromGrid_, 1, 1);
    grids->setRowStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    struct Button {
        const char* name;
        const char* caption;
    };
    for (const Button& b : {Button{"SpeedButton1", "&OK"}, Button{"SpeedButton2", "&Cancel"},
                            Button{"HelpButt", "Help"}}) {
        auto* button = new QPushButton(b.caption, this);
        button->setObjectName(b.name);
        button->setMinimumSize(75, 25);
        buttons->addWidget(button);
        buttons->addStretch();
        // Enter belongs to the grids.
        button->setAutoDefault(false);
        button->setDefault(false);
        const QString name = b.name;
        if (name == "SpeedButton1")
            connect(button, &QPushButton::clicked, this, &CodeEditorWindow::Ok);
        else if (name == "SpeedButton2")
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
        else
            connect(button, &QPushButton::clicked, this,
                    [this] { emit helpRequested(kHelpContext); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 5, 6);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);
    // The old size is where it starts and the least it shrinks to.
    setMinimumSize(QSize(315, 303).expandedTo(layout->minimumSize()));
    resize(minimumSize());
}

QTableView* CodeEditorWindow::MakeGrid(CodeGridModel* model, CodeCellDelegate* delegate,
                                       const char* name) {
    auto* grid = new CodeGridView(*model, this);
    grid->setObjectName(name);
    grid->setAccessibleName(name);
    grid->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid->setModel(model);
    grid->setItemDelegateForColumn(1, delegate);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                          QAbstractItemView::EditKeyPressed);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    // Fixed row heights keep a 32 768-row grid as quick as a short one.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const QFontMetrics metrics(grid->font());
    grid->verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
    // The address column fits "0000 [A]"; the value column takes the rest of the width.
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("0000 [A]")) + 12);
    grid->setMinimumWidth(grid->columnWidth(0) + metrics.horizontalAdvance(QStringLiteral("0000")) +
                          12 + grid->verticalScrollBar()->sizeHint().width() + 4);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, model,
            [model](const QModelIndex& current) { model->Select(current); });
    return grid;
}

int CodeEditorWindow::exec() {
    {
        WaitCursor busy;
        romModel_->Refill();
        eepromModel_->Refill();
        for (QTableView* grid : {romGrid_, eepromGrid_}) {
            grid->clearSelection();
            grid->setCurrentIndex({});
            grid->scrollToTop();
        }
        // Column 0 refilled and no cell selected, as the window comes up.
        editor_.Activate();
    }
    return QDialog::exec();
}

void CodeEditorWindow::Ok() {
    romDelegate_->CommitOpenEditor();
    eepromDelegate_->CommitOpenEditor();
    accept();
}

} // namespace bw::gui
