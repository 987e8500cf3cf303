#pragma once
// The modal windows of the chip database, the code memory and the calibration, as the app model
// opens them. The front end shows each window over the model's state and returns how it closed;
// without windows (the command line) nothing is shown and every window counts as cancelled.

#include "app/windows/fuse_value_window.h"
#include "app/windows/oscal_dialog.h"

namespace bw {

class EditorWindows {
  public:
    virtual ~EditorWindows() = default;
    // The chip list editor over ProjModel::ChipListEdit(); its closing runs the save question.
    virtual void ShowChipListEditor() = 0;
    // The fuse editor over the chip's option lists and ProjModel::FuseEdit(); true for OK.
    virtual bool ShowFuseEditor() = 0;
    // The value window, as the given content says.
    virtual void ShowValueWindow(const FuseValueWindow& content) = 0;
    // The code editor over ProjModel::CodeEdit(); true for OK.
    virtual bool ShowCodeEditor() = 0;
    // The OSCAL dialog over ProjModel::Oscal(); how it closed.
    virtual DialogResult ShowOscalDialog() = 0;
    // The OSCAL dialog's state changed outside the dialog (a calibration read, a link reset).
    virtual void OscalChanged() {}
};

} // namespace bw
