// The commands of the main window's menus and buttons that the model carries out itself (the chip
// commands go straight to the link). After each, the views hear what changed.

#include "app/proj_model.h"
#include "app/socket_picture.h"
#include "app/windows/code_view.h"

namespace bw {

void ProjModel::LoadButtClick() {
    files_->LoadButtClick();
    Notify(ModelChange::Options); // recent files
}

bool ProjModel::SaveButtClick() {
    const bool saved = files_->SaveButtClick();
    Notify(ModelChange::Options);
    return saved;
}

void ProjModel::Merge1Click() {
    files_->Merge1Click();
    Notify(ModelChange::Options);
}

void ProjModel::Refresh1Click() {
    files_->Refresh1Click();
}

void ProjModel::Clear1Click() {
    files_->Clear1Click();
}

void ProjModel::RecentFile1Click(std::size_t index) {
    files_->RecentFile1Click(index);
    Notify(ModelChange::Options);
}

void ProjModel::IgnoreBlankCheck1Click() {
    ignoreBlankCheck_ = !ignoreBlankCheck_;
    Notify(ModelChange::Options);
}

void ProjModel::AutoUpdateFiles1Click() {
    files_->AutoUpdateFiles1Click();
    Notify(ModelChange::Options);
}

void ProjModel::ICSPMode1Click() {
    if (!IsChipSelected(chips_.IsChipSelected(), prompter_)) return;
    const bool on = !chips_.ICSPMode1Checked();
    chips_.SetICSPMode(on);
    if (on && link_->Facts().AutoProgram)
        ShowMessage(prompter_, MsgKind::Information,
                    "Auto Program Mode may not work correctly when ICSP is enabled.");
    Notify(ModelChange::Selection);
    Notify(ModelChange::Options);
}

void ProjModel::EepLineModeClick() {
    files_->EepLineModeClick();
    Notify(ModelChange::Options);
}

void ProjModel::SetCalInsertStyle(int style) {
    calOptions_.Restore(style);
    Notify(ModelChange::Options);
}

void ProjModel::DevList1Click() {
    chips_.DevList1Click(paths_.WriteDir, prompter_);
}

void ProjModel::CodeScrollChange(int position) {
    if (SetCodeScrollPosition(memory_.Scroll, position)) Notify(ModelChange::CodeMemory);
}

void ProjModel::CodeScrollWheel(bool towardsUser) {
    if (bw::CodeScrollWheel(memory_.Scroll, towardsUser)) Notify(ModelChange::CodeMemory);
}

void ProjModel::SetCodeViewRows(int rows) {
    if (bw::SetCodeViewRows(memory_, rows)) Notify(ModelChange::CodeMemory);
}

void ProjModel::SetCodeScrollFocus(bool focus) {
    memory_.Scroll.HasFocus = focus;
}

std::string ProjModel::SocketPicture() const {
    return SocketPictureName(chips_.SocketPictureCode(), chips_.ICSPMode1Checked(),
                             link_->ProgrammerModel());
}

LinkOptions ProjModel::CurrentLinkOptions() const {
    LinkOptions o;
    o.QuickMode = quickMode_;
    o.IgnoreBlankCheck = ignoreBlankCheck_;
    o.AutoUpdateFiles = files_->AutoUpdateFiles1();
    o.ICSPMode = chips_.ICSPMode1Checked();
    return o;
}

} // namespace bw
