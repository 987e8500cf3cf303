#include "gui/code_editor_window.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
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
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(315, 303);

    auto* romLabel = new QLabel("ROM", this);
    romLabel->setObjectName("Label1");
    romLabel->setGeometry(8, 6, 150, 16);
    auto* eepromLabel = new QLabel("EEPROM", this);
    eepromLabel->setObjectName("Label2");
    eepromLabel->setGeometry(160, 6, 150, 16);
    romGrid_ = MakeGrid(romModel_, romDelegate_, "ROMGrid");
    romGrid_->setGeometry(8, 24, 150, 232);
    eepromGrid_ = MakeGrid(eepromModel_, eepromDelegate_, "EEPROMGrid");
    eepromGrid_->setGeometry(160, 24, 150, 232);
    romLabel->setBuddy(romGrid_);
    eepromLabel->setBuddy(eepromGrid_);

    struct Button {
        const char* name;
        const char* caption;
        int x;
    };
    for (const Button& b :
         {Button{"SpeedButton1", "&OK", 24}, Button{"SpeedButton2", "&Cancel", 116},
          Button{"HelpButt", "Help", 208}}) {
        auto* button = new QPushButton(b.caption, this);
        button->setObjectName(b.name);
        button->setGeometry(b.x, 272, 75, 25);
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
}

QTableView* CodeEditorWindow::MakeGrid(CodeGridModel* model, CodeCellDelegate* delegate,
                                       const char* name) {
    auto* grid = new CodeGridView(*model, this);
    grid->setObjectName(name);
    grid->setAccessibleName(name);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    grid->setFont(font);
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
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setFixedHeight(18);
    grid->setColumnWidth(0, 72);
    grid->setColumnWidth(1, 44);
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
