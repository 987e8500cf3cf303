#pragma once
// The chip database part of the presentation model: the chip configuration lines, the chip list
// (ChipSelect), the chip record of the selected chip, its fuse option lists, and the state of the
// controls that choosing a chip sets up.

#include <string>
#include <vector>

#include "app/program_dir.h"
#include "app/windows/chip_list_editor.h"
#include "chipdb/chip_record.h"
#include "chipdb/fuse_options.h"
#include "common/prompter.h"

namespace bw {

class ChipSelection {
  public:
    // Reads programDir + "chipinfo.cid", checks it, drops the entries model does not offer and
    // lists the rest. True when at least one chip is listed. Every load leaves no chip selected;
    // a failed load (its message shown) also leaves the chip list and the lines empty, so no name
    // is offered whose entry is not loaded. Emptying the code memory's ROM words and repainting
    // are the caller's part.
    bool CheckAndLoadChipData(const std::string& programDir, int model, Prompter& prompter);

    // Selects chip-list item index, fills the chip record and the option lists and sets the
    // controls up for it. startingUp keeps the ICSP information box quiet. False, with nothing
    // changed, when there is no such item.
    bool SelectTheChip(int index, bool startingUp, Prompter& prompter);

    // Empties the chip list (as before the chip list editor reloads the file); no chip selected.
    void ClearChipList();

    // No chip selected (a programmer model change); the list and the record stay.
    void Deselect() { chipSelectIndex_ = -1; }

    // Edit Chip List, before the editor is shown: false after the error box "chipinfo.cid file is
    // missing" (the program then ends); else the editor holds the file's lines as read.
    bool OpenChipListEditor(const std::string& programDir, ChipListEditor& editor,
                            Prompter& prompter);
    // Edit Chip List, after the editor has closed: when its list changed, writes its lines to
    // chipinfo.cid (atomically, CR LF line ends), empties the chip list and loads the file again;
    // the result is the load's (false: the program ends). Unchanged: true, nothing written. A
    // failed write is reported and leaves the old file, which is then loaded again.
    bool FinishChipListEdit(const std::string& programDir, int model, const ChipListEditor& editor,
                            Prompter& prompter);
    // The same where the file is read from paths.ReadDir and written to paths.WriteDir: once the
    // rewritten file is there, it is the one read from then on (paths.ReadDir follows).
    bool FinishChipListEdit(ProgramPaths& paths, int model, const ChipListEditor& editor,
                            Prompter& prompter);

    // Dev List: writes the chip list to dir + "devlist.txt". A failed write is reported.
    bool DevList1Click(const std::string& dir, Prompter& prompter) const;

    // The ICSP Mode check mark and its indicator; the main window's ICSP Mode command (with its
    // gating and the Auto Program warning) calls this to switch.
    void SetICSPMode(bool on);

    // The fuse editor's option lists emptied and hidden, titles blank, the ID edit hidden.
    void ResetFuseEdits();

    // State, named after the controls it mirrors.
    const std::vector<std::string>& ChipConfigLines() const { return chipConfigLines_; }
    const std::vector<std::string>& ChipSelectItems() const { return chipSelectItems_; }
    int ChipSelectIndex() const { return chipSelectIndex_; }
    bool IsChipSelected() const { return chipSelectIndex_ >= 0; }
    const ChipRecord& Chip() const { return chip_; }
    const FuseOptionLists& FuseLists() const { return fuseLists_; }
    FuseOptionLists& FuseLists() { return fuseLists_; }
    bool Is16F54or57() const { return chip_.Is16F54or57; }
    std::uint8_t ChipFlags() const { return chip_.ChipFlags; }

    bool ICSPMode1Checked() const { return icspMode_; }
    const std::string& ICSPLabelText() const { return icspLabel_; }
    bool IDeditVisible() const { return idEditVisible_; }
    int IDeditMaxLength() const { return idEditMaxLength_; }
    bool OscalButtEnabled() const { return oscalEnabled_; } // OSCAL1 follows it
    bool OSCAL1Enabled() const { return oscalEnabled_; }
    // SaveButt, ReadButt, VerfButt and the menu commands Save1, Read1, Verify1. These and the
    // commands below are enabled by selecting a chip; with none selected (at start, after the
    // chip list was loaded again or the programmer model changed) they are off again, as
    // every one of them needs a chip.
    bool SaveReadVerifyEnabled() const { return saveReadVerifyEnabled_ && IsChipSelected(); }
    bool FlyWindow1Enabled() const { return flyAndFusesEnabled_ && IsChipSelected(); }
    bool FuseButtEnabled() const { return flyAndFusesEnabled_ && IsChipSelected(); }
    bool ReadDebugEnabled() const { return debugEnabled_ && IsChipSelected(); }
    bool WriteDebugEnabled() const { return debugEnabled_ && IsChipSelected(); }
    // The SOCKETIMAGE code whose picture is drawn, -1 for the blank socket (no chip selected).
    int SocketPictureCode() const {
        return IsChipSelected() ? static_cast<int>(chip_.SocketImage) : -1;
    }

  private:
    std::vector<std::string> chipConfigLines_;
    std::vector<std::string> chipSelectItems_;
    int chipSelectIndex_ = -1;
    ChipRecord chip_;
    FuseOptionLists fuseLists_;

    bool icspMode_ = false;
    std::string icspLabel_;
    bool idEditVisible_ = false;
    int idEditMaxLength_ = 4;
    bool oscalEnabled_ = true; // enabled until the first chip says otherwise
    bool saveReadVerifyEnabled_ = false;
    bool flyAndFusesEnabled_ = false;
    bool debugEnabled_ = false;
};

// The texts of the chip configuration load failures.
inline constexpr const char* kChipFileMissingMessage =
    "Chip configuration file is missing or contains no data";
inline constexpr const char* kNoChipInformationMessage =
    "Chip configuration file contains no chip information";
inline constexpr const char* kICSPRequiredMessage = "This chip requires ICSP Mode to be enabled.";
inline constexpr const char* kChipFileMissingForEditMessage = "chipinfo.cid file is missing";

} // namespace bw
