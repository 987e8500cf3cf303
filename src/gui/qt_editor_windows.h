#pragma once
// The editor windows the app model opens, as Qt dialogs: chip list editor, fuse editor, value
// window, code editor and OSCAL dialog, each created once over the main window and reused.

#include <QObject>
#include <functional>

#include "app/proj_model.h"

class QWidget;

namespace bw::gui {

class ChipListEditorWindow;
class FuseEditorWindow;
class ValueWindow;
class CodeEditorWindow;
class OscalWindow;

class QtEditorWindows : public QObject, public EditorWindows {
    Q_OBJECT
  public:
    // How a window's button runs a command of the app model (the runtime session's gate).
    using CommandRunner = std::function<void(const std::function<void()>&)>;

    // The windows are created over parent; model.SetEditorWindows(this) makes the model use them.
    QtEditorWindows(ProjModel& model, Prompter& prompter, QWidget* parent, CommandRunner run);
    ~QtEditorWindows() override;

    void ShowChipListEditor() override;
    bool ShowFuseEditor() override;
    void ShowValueWindow(const FuseValueWindow& content) override;
    bool ShowCodeEditor() override;
    DialogResult ShowOscalDialog() override;
    void OscalChanged() override;

    ChipListEditorWindow* ChipListEditor() const { return chipList_; }
    FuseEditorWindow* FuseEditor() const { return fuseEditor_; }
    ValueWindow* Values() const { return values_; }
    CodeEditorWindow* CodeEditor() const { return codeEditor_; }
    OscalWindow* Oscal() const { return oscal_; }

  signals:
    // A Help button asked for its topic (context 1 to 7).
    void helpRequested(int context);

  private:
    ProjModel& model_;
    CommandRunner run_;
    ChipListEditorWindow* chipList_;
    FuseEditorWindow* fuseEditor_;
    ValueWindow* values_;
    CodeEditorWindow* codeEditor_;
    OscalWindow* oscal_;
};

} // namespace bw::gui
