#pragma once
// The OSCAL dialog as data: what its controls show and the rules its handlers follow. The window
// itself only mirrors this state.

#include <functional>
#include <optional>
#include <string>

#include "calib/calib_hooks.h"
#include "calib/oscal_word.h"
#include "chipdb/chip_record.h"
#include "codemem/code_memory.h"
#include "common/prompter.h"

namespace bw {

constexpr int kOscEditMaxLength = 2;
constexpr int kBGeditMaxLength = 2;

enum class DialogResult { StayOpen, Ok, Cancel };

struct OscalDialog {
    std::string RetlwLab = "0C"; // high byte of the OSCAL word, two hex digits (red, bold)
    std::string OscEdit = "FF";  // the OSCAL value, two hex digits, upper case
    std::string BGedit = "11";   // band-gap bits 13 and 12 as two binary digits
    bool BandGapVisible = true;  // BandGapLabel and BGedit
    bool Panel1Enabled = true;   // off while a calibration read runs
    std::string RememberedOsc = "FF";
    std::string RememberedBg = "11";

    // Remembers the texts of both edits as the dialog comes up.
    void FormActivate();

    // Key filters: the key to pass on to the edit (after upper-casing), or nullopt to drop it.
    static std::optional<char> OscEditKeyPress(char key);
    static std::optional<char> BGeditKeyPress(char key);

    // OK button: both texts checked, then closed at once when unchanged, else after the question.
    DialogResult OKbuttClick(Prompter& prompter) const;

    // Read button: Panel1 is disabled and the calibration read starts. A read that does not start
    // (startRead returns false) gives Panel1 back at once; else the link reset does.
    void ReadButtClick(const std::function<bool()>& startRead);

    // The calibration read has the chip's configuration: show its values. The code memory is not
    // touched until the dialog closes with OK.
    void ShowChipCalibration(const ChipCalibration& fromChip);

    // Every link reset.
    void LinkReset() { Panel1Enabled = true; }
};

// Fills the dialog from the code memory. With formCheck the OSCAL word's form is checked first;
// false when that check was cancelled.
bool SetOscalFmValues(OscalDialog& dialog, CodeMemory& memory, const ChipRecord& chip,
                      bool formCheck, Prompter& prompter, const CalibHooks& hooks);

// Writes the dialog's values into the code memory; true when it wrote them (the ROM is loaded).
bool SetCalibrationValues(const OscalDialog& dialog, CodeMemory& memory, const ChipRecord& chip,
                          const CalibHooks& hooks);

// What the OSCAL command needs from the rest of the program.
struct OscalCommandEnv {
    std::function<bool()> CheckButtonsAllow; // with a chip required
    bool* AutoUpdateFiles1 = nullptr;        // the Options menu check mark
    std::function<DialogResult()> ShowModal; // shows the dialog, returns how it closed
};

// The "&CALIB" button and the "&OSCAL" menu item (F5).
void OscalButtClick(OscalDialog& dialog, CodeMemory& memory, const ChipRecord& chip,
                    Prompter& prompter, const CalibHooks& hooks, const OscalCommandEnv& env);

// The value window's content for "Calibration Word(s)".
struct CalValueWindow {
    std::string Caption = "CAL Value(s)";
    std::string Label1 = "CAL 1";
    std::string Label2 = "CAL 2";
    std::string Value1; // fuse word 2, four hex digits
    std::string Value2; // fuse word 3, four hex digits
    int VisibleRows = 2;
};

// "No data available" (and nullopt) without ROM or EEPROM data; else what the window shows.
std::optional<CalValueWindow> ReadCalibrationWords1Click(const CodeMemory& memory,
                                                         Prompter& prompter);

} // namespace bw
