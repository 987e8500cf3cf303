#include "app/chip_selection.h"

#include "chipdb/chip_info.h"
#include "chipdb/chip_list.h"
#include "chipdb/chip_list_check.h"
#include "common/text_file.h"

#include <optional>

namespace bw {

bool ChipSelection::CheckAndLoadChipData(const std::string& programDir, int model,
                                         Prompter& prompter) {
    ClearChipList();
    chipConfigLines_.clear();
    const std::string path = programDir + "chipinfo.cid";
    FileProblem problem;
    std::vector<std::string> lines =
        ReadTextLines(path, kDataFileLimit, &problem).value_or(std::vector<std::string>{});
    if (problem.refused) {
        ShowMessage(prompter, MsgKind::Error, problem.message);
        return false;
    }
    if (lines.empty()) {
        ShowMessage(prompter, MsgKind::Error, kChipFileMissingMessage);
        return false;
    }
    std::string entryName;
    const int fault = SyntaxCheckChipList(lines, &entryName);
    if (fault >= 0) {
        ShowMessage(prompter, MsgKind::Error,
                    SyntaxErrorMessage(entryName, fault, lines[static_cast<std::size_t>(fault)]));
        return false;
    }
    DeleteUnwantedChipData(lines, model);
    std::vector<std::string> names = ExtractChipNames(lines);
    if (names.empty()) {
        ShowMessage(prompter, MsgKind::Error, kNoChipInformationMessage);
        return false;
    }
    chipConfigLines_ = std::move(lines);
    chipSelectItems_ = std::move(names);
    return true;
}

bool ChipSelection::OpenChipListEditor(const std::string& programDir, ChipListEditor& editor,
                                       Prompter& prompter) {
    const std::string path = programDir + "chipinfo.cid";
    FileProblem problem;
    std::optional<std::vector<std::string>> lines = ReadTextLines(path, kDataFileLimit, &problem);
    if (!lines) {
        ShowMessage(prompter, MsgKind::Error,
                    problem.refused ? problem.message : kChipFileMissingForEditMessage);
        return false;
    }
    editor.SetLines(std::move(*lines));
    return true;
}

bool ChipSelection::FinishChipListEdit(const std::string& programDir, int model,
                                       const ChipListEditor& editor, Prompter& prompter) {
    ProgramPaths paths{programDir, programDir};
    return FinishChipListEdit(paths, model, editor, prompter);
}

bool ChipSelection::FinishChipListEdit(ProgramPaths& paths, int model, const ChipListEditor& editor,
                                       Prompter& prompter) {
    if (!editor.Changed()) return true;
    std::string error;
    if (WriteTextLinesAtomic(paths.WriteDir + "chipinfo.cid", editor.Lines(), &error))
        paths.ReadDir = paths.WriteDir;
    else
        ShowMessage(prompter, MsgKind::Error,
                    "chipinfo.cid could not be written, the chip list is unchanged.\r\r" + error);
    ClearChipList();
    return CheckAndLoadChipData(paths.ReadDir, model, prompter);
}

bool ChipSelection::DevList1Click(const std::string& dir, Prompter& prompter) const {
    std::string error;
    if (WriteDevList(dir + "devlist.txt", chipSelectItems_, &error)) return true;
    ShowMessage(prompter, MsgKind::Error, "devlist.txt could not be written.\r\r" + error);
    return false;
}

void ChipSelection::ClearChipList() {
    chipSelectItems_.clear();
    chipSelectIndex_ = -1;
}

void ChipSelection::SetICSPMode(bool on) {
    icspMode_ = on;
    icspLabel_ = on ? "ICSP" : "";
}

void ChipSelection::ResetFuseEdits() {
    fuseLists_.ResetFuseEdits();
    idEditVisible_ = false;
}

bool ChipSelection::SelectTheChip(int index, bool startingUp, Prompter& prompter) {
    if (index < 0 || index >= static_cast<int>(chipSelectItems_.size())) return false;
    ChipRecord chip;
    FuseOptionLists lists;
    // The lists and items come from one load, so every listed chip has its entry.
    if (!ExtractChipInfo(chipConfigLines_, index, chip, lists)) return false;
    chipSelectIndex_ = index;
    const std::string& name = chipSelectItems_[static_cast<std::size_t>(index)];

    SetICSPMode(false);
    flyAndFusesEnabled_ = true;
    ResetFuseEdits();
    oscalEnabled_ = false;
    idEditMaxLength_ = 4;
    idEditVisible_ = true;

    chip_ = std::move(chip);
    fuseLists_ = std::move(lists);
    chip_.Is16F54or57 = bw::Is16F54or57(name);
    switch (chip_.CoreType) {
    case CoreTypeCode::BIT16_C:
    case CoreTypeCode::BIT16_A:
    case CoreTypeCode::BIT16_B:
        idEditMaxLength_ = 8;
        break;
    case CoreTypeCode::BIT12_A:
        idEditVisible_ = false;
        oscalEnabled_ = chip_.CALword;
        break;
    case CoreTypeCode::BIT14_G:
    case CoreTypeCode::BIT14_A:
    case CoreTypeCode::BIT14_B:
    case CoreTypeCode::BIT14_C:
    case CoreTypeCode::BIT14_D:
    case CoreTypeCode::BIT14_E:
    case CoreTypeCode::BIT14_F:
    case CoreTypeCode::BIT14_H:
        oscalEnabled_ = chip_.CALword;
        break;
    case CoreTypeCode::BIT12_B:
        break;
    }
    saveReadVerifyEnabled_ = true;
    debugEnabled_ = name.starts_with("18F");

    if (chip_.ICSPonly && !icspMode_) {
        if (!startingUp) ShowMessage(prompter, MsgKind::Information, kICSPRequiredMessage);
        SetICSPMode(true);
    }
    return true;
}

} // namespace bw
