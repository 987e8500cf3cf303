// The app model's commands that open the editor windows: chip list editor and device list, fuse
// editor and value window, code editor, OSCAL dialog.

#include "app/proj_model.h"
#include "common/hex_text.h"

namespace bw {

namespace {

constexpr const char* kFuseAutoUpdateQuestion =
    "Auto File Update is enabled.\r\rAny ID / FUSE data you change will not be programmed "
    "because all\rfile data will be reloaded at time of programming.\r\rDo you want to un-check "
    "this feature?";

} // namespace

bool ProjModel::Edit1Click() {
    if (!chips_.OpenChipListEditor(paths_.ReadDir, chipListEditor_, prompter_)) {
        CloseMainWindow();
        return false;
    }
    if (editorWindows_) editorWindows_->ShowChipListEditor();
    bool loaded = true;
    if (chipListEditor_.Changed()) {
        // Loading the chip list empties the ROM; changed data is offered for saving first, and
        // Cancel leaves the file and the data as they were.
        if (!files_->FileSaveQuery(true)) return true;
        loaded =
            chips_.FinishChipListEdit(paths_, link_->ProgrammerModel(), chipListEditor_, prompter_);
        ChipListReloaded();
        SetCaption();
    }
    if (!loaded) {
        CloseMainWindow();
        return false;
    }
    SetStatus("Ready");
    return true;
}

void ProjModel::FuseButtClick() {
    if (!IsChipSelected(chips_.IsChipSelected(), prompter_)) return;
    if (memory_.empty()) {
        ShowMessage(prompter_, MsgKind::Information, "No fuse data");
        return;
    }
    if (files_->AutoUpdateFiles1()) {
        switch (
            prompter_.ask(MsgKind::Information, kFuseAutoUpdateQuestion, MsgButtons::YesNoCancel)) {
        case MsgAnswer::Cancel:
            return;
        case MsgAnswer::Yes:
            SetAutoUpdateFiles1(false);
            break;
        case MsgAnswer::No:
        case MsgAnswer::Ok:
            break;
        }
    }
    const int idLength = chips_.IDeditMaxLength();
    const FuseWords fuses = memory_.Fuse;
    const std::string idText = memory_.IdText;
    fuseEdit_.IDedit = idText;
    fuseEdit_.FormActivate(idLength);
    const bool ok = editorWindows_ && editorWindows_->ShowFuseEditor();
    fuseEdit_.FormClose(idLength);
    if (!ok) {
        memory_.Fuse = fuses;
        memory_.IdText = idText;
        UpdateFuseSelections();
        return;
    }
    memory_.Fuse = CreateFuseValueFromFuseEdits(chips_.FuseLists(), chips_.Chip());
    memory_.IdText = fuseEdit_.IDedit;
    // Edits left unmarked would be dropped by the next Load or Clear without the save question.
    if (memory_.Fuse != fuses || memory_.IdText != idText) memory_.Changed = true;
}

void ProjModel::SelectFuseOption(int listNumber, int index) {
    if (listNumber < 1 || listNumber > kMaxLists) return;
    OptionList& list = chips_.FuseLists()[listNumber];
    if (index >= 0 && index < static_cast<int>(list.options.size())) list.selected = index;
}

void ProjModel::FuseDefButtClick() {
    fuseEdit_.DefButtClick(chips_.FuseLists(), chips_.IDeditMaxLength());
}

void ProjModel::FuseValue1Click() {
    if (memory_.empty()) {
        ShowMessage(prompter_, MsgKind::Information, "No data available");
        return;
    }
    for (std::size_t i = 0; i < valueWindow_.Values.size(); ++i)
        valueWindow_.Values[i] = MyIntToHex(memory_.Fuse[i], 4);
    valueWindow_.ShowLabels(chips_.Chip().FuseCount - 1, false);
    if (editorWindows_) editorWindows_->ShowValueWindow(valueWindow_);
}

void ProjModel::ReadCalibrationWords1Click() {
    const std::optional<CalValueWindow> cal = bw::ReadCalibrationWords1Click(memory_, prompter_);
    if (!cal) return;
    valueWindow_.Values[0] = cal->Value1;
    valueWindow_.Values[1] = cal->Value2;
    valueWindow_.ShowLabels(cal->VisibleRows - 1, true);
    if (editorWindows_) editorWindows_->ShowValueWindow(valueWindow_);
}

void ProjModel::EditHEXCode1Click() {
    // While an operation runs the ROM is being filled or sent: an editor filled from a partial
    // list, or an OK that rewrites the data under the exchange, would corrupt it.
    if (link_->CommandsLocked() || link_->State() != LinkState::Idle) return;
    bool autoUpdate = files_->AutoUpdateFiles1();
    const bool opened = codeEditor_.Open(memory_, chips_.Chip(), autoUpdate, prompter_);
    if (autoUpdate != files_->AutoUpdateFiles1()) SetAutoUpdateFiles1(autoUpdate);
    if (!opened) return;
    if (!editorWindows_ || !editorWindows_->ShowCodeEditor()) return;
    codeEditor_.Ok(memory_, chips_.Chip());
}

void ProjModel::OscalButtClick() {
    bool autoUpdate = files_->AutoUpdateFiles1();
    OscalCommandEnv env;
    env.CheckButtonsAllow = [this] { return link_->CheckButtonsAllow(true); };
    env.AutoUpdateFiles1 = &autoUpdate;
    env.ShowModal = [this, &autoUpdate] {
        if (autoUpdate != files_->AutoUpdateFiles1()) SetAutoUpdateFiles1(autoUpdate);
        return editorWindows_ ? editorWindows_->ShowOscalDialog() : DialogResult::Cancel;
    };
    bw::OscalButtClick(oscal_, memory_, chips_.Chip(), prompter_, Hooks(), env);
    if (autoUpdate != files_->AutoUpdateFiles1()) SetAutoUpdateFiles1(autoUpdate);
}

void ProjModel::OscalReadButtClick() {
    oscal_.ReadButtClick([this] {
        link_->ReadCalibrationAndBG();
        return link_->State() != LinkState::Idle;
    });
    OscalChanged();
}

void ProjModel::SetAutoUpdateFiles1(bool on) {
    files_->SetAutoUpdateFiles(on);
    Notify(ModelChange::Options);
}

void ProjModel::OscalChanged() {
    if (editorWindows_) editorWindows_->OscalChanged();
}

} // namespace bw
