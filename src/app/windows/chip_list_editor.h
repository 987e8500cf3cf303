#pragma once
// The chip list editor's model: one row per entry of chipinfo.cid as written (name and INCLUDE
// value), toggled by the user, written back into the file's lines; and the device list file.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/prompter.h"

namespace bw {

struct ChipGridRow {
    std::string name; // the normalised name after CHIPNAME=, cut to 8 characters
    char included = 'N';
    std::size_t includeLine = 0; // the line right after the entry's CHIPNAME line
};

class ChipListEditor {
  public:
    // Takes the file's lines as read (not normalised), builds the rows (FillChipGrid), forgets
    // the chosen row and clears the changed flag.
    void SetLines(std::vector<std::string> lines);

    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<ChipGridRow>& Rows() const { return rows_; }
    bool Changed() const { return changed_; }

    // ChipGridSelectCell: remembers a row (0 is the first entry; the grid's header is not a row).
    void SelectRow(std::size_t row);
    // ChipGridDblClick: toggles the remembered row between Y and N, forgets it and marks the list
    // changed. Does nothing without a remembered row.
    void ToggleChosenRow();

    // FormCloseQuery: when changed, asks whether to save; Yes writes the rows into the lines
    // (the flag stays set, so the caller writes the file), No clears the flag.
    void CloseQuery(Prompter& prompter);

    // Writes each row's value into the INCLUDE line of that row's own entry, as INCLUDE=Y or
    // INCLUDE=N. A row whose next line is not an INCLUDE line writes nothing, so no other line
    // of the file can ever be overwritten; every other line stays exactly as read.
    void ModifyChipList();

  private:
    void FillChipGrid();

    std::vector<std::string> lines_;
    std::vector<ChipGridRow> rows_;
    std::optional<std::size_t> chosen_;
    bool changed_ = false;
};

inline constexpr const char* kChipListChangedQuestion = "Chip list has changed.\r\rSave changes?";

// Writes the chip list, one name per line, to path (atomically, CR LF line ends like every text
// file the program writes). False with a reason in *error when writing failed.
bool WriteDevList(const std::string& path, const std::vector<std::string>& chipSelectItems,
                  std::string* error = nullptr);

} // namespace bw
