#include "gui/qt_editor_windows.h"

#include "gui/chip_list_editor_window.h"
#include "gui/code_editor_window.h"
#include "gui/fuse_editor_window.h"
#include "gui/oscal_window.h"
#include "gui/value_window.h"

namespace bw::gui {

QtEditorWindows::QtEditorWindows(ProjModel& model, Prompter& prompter, QWidget* parent,
                                 CommandRunner run)
    : QObject(parent), model_(model), run_(std::move(run)),
      chipList_(new ChipListEditorWindow(model.ChipListEdit(), prompter, parent)),
      fuseEditor_(new FuseEditorWindow(model, parent)), values_(new ValueWindow(parent)),
      codeEditor_(new CodeEditorWindow(model.CodeEdit(), parent)),
      oscal_(new OscalWindow(
          model.Oscal(), prompter, [this] { run_([this] { model_.OscalReadButtClick(); }); },
          parent)) {
    connect(chipList_, &ChipListEditorWindow::helpRequested, this, &QtEditorWindows::helpRequested);
    connect(fuseEditor_, &FuseEditorWindow::helpRequested, this, &QtEditorWindows::helpRequested);
    connect(values_, &ValueWindow::helpRequested, this, &QtEditorWindows::helpRequested);
    connect(codeEditor_, &CodeEditorWindow::helpRequested, this, &QtEditorWindows::helpRequested);
    connect(oscal_, &OscalWindow::helpRequested, this, &QtEditorWindows::helpRequested);
    model_.SetEditorWindows(this);
}

QtEditorWindows::~QtEditorWindows() {
    model_.SetEditorWindows(nullptr);
}

void QtEditorWindows::ShowChipListEditor() {
    chipList_->exec();
}

bool QtEditorWindows::ShowFuseEditor() {
    return fuseEditor_->exec() == QDialog::Accepted;
}

void QtEditorWindows::ShowValueWindow(const FuseValueWindow& content) {
    values_->Show(content);
}

bool QtEditorWindows::ShowCodeEditor() {
    return codeEditor_->exec() == QDialog::Accepted;
}

DialogResult QtEditorWindows::ShowOscalDialog() {
    return oscal_->exec() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancel;
}

void QtEditorWindows::OscalChanged() {
    oscal_->Refresh();
}

} // namespace bw::gui
