#include "app/windows/chip_list_editor.h"

#include "chipdb/text_helpers.h"
#include "common/text_file.h"

namespace bw {

namespace {
constexpr std::string_view kChipNameKey = "CHIPNAME=";
constexpr std::string_view kIncludeKey = "INCLUDE=";
} // namespace

void ChipListEditor::SetLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    FillChipGrid();
    chosen_.reset();
    changed_ = false;
}

void ChipListEditor::FillChipGrid() {
    rows_.clear();
    for (std::size_t i = 0; i + 1 < lines_.size(); ++i) {
        const std::string line = NormaliseKeyLine(lines_[i]);
        if (!line.starts_with(kChipNameKey)) continue;
        ChipGridRow row;
        row.name = line.substr(kChipNameKey.size(), 8);
        row.included = NormaliseKeyLine(lines_[i + 1]) == "INCLUDE=Y" ? 'Y' : 'N';
        row.includeLine = i + 1;
        rows_.push_back(std::move(row));
    }
}

void ChipListEditor::SelectRow(std::size_t row) {
    if (row < rows_.size()) chosen_ = row;
}

void ChipListEditor::ToggleChosenRow() {
    if (!chosen_) return;
    char& included = rows_[*chosen_].included;
    included = included == 'Y' ? 'N' : 'Y';
    chosen_.reset();
    changed_ = true;
}

void ChipListEditor::CloseQuery(Prompter& prompter) {
    if (!changed_) return;
    if (prompter.ask(MsgKind::Confirmation, kChipListChangedQuestion, MsgButtons::YesNo) ==
        MsgAnswer::Yes)
        ModifyChipList();
    else
        changed_ = false;
}

void ChipListEditor::ModifyChipList() {
    for (const ChipGridRow& row : rows_) {
        std::string& line = lines_[row.includeLine];
        if (!NormaliseKeyLine(line).starts_with(kIncludeKey)) continue;
        line = std::string(kIncludeKey) + row.included;
    }
}

bool WriteDevList(const std::string& path, const std::vector<std::string>& chipSelectItems,
                  std::string* error) {
    return WriteTextLinesAtomic(path, chipSelectItems, error);
}

} // namespace bw
