#include "app/windows/oscal_dialog.h"

#include "common/hex_text.h"

namespace bw {

namespace {

constexpr char kBackspace = 8;
constexpr char kEnter = 13;

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsHexText(const std::string& text) {
    for (const char c : text)
        if (HexToDec(c) < 0) return false;
    return true;
}

bool IsBinaryText(const std::string& text) {
    return text.find_first_not_of("01") == std::string::npos;
}

} // namespace

void OscalDialog::FormActivate() {
    RememberedOsc = OscEdit;
    RememberedBg = BGedit;
}

std::optional<char> OscalDialog::OscEditKeyPress(char key) {
    key = AsciiUpper(key);
    if (key == kBackspace || key == kEnter || HexToDec(key) >= 0) return key;
    return std::nullopt;
}

std::optional<char> OscalDialog::BGeditKeyPress(char key) {
    if (key == kBackspace || key == kEnter || key == '0' || key == '1') return key;
    return std::nullopt;
}

DialogResult OscalDialog::OKbuttClick(Prompter& prompter) const {
    // Pasted text passes no key filter, so the characters are checked here as well: a non-hex
    // digit would otherwise turn into a wrong OSCAL word.
    if (OscEdit.size() != kOscEditMaxLength || !IsHexText(OscEdit)) {
        ShowMessage(prompter, MsgKind::Error, "Invalid OSCAL value");
        return DialogResult::StayOpen;
    }
    if (BGedit.size() != kBGeditMaxLength || !IsBinaryText(BGedit)) {
        ShowMessage(prompter, MsgKind::Error, "Invalid BandGap value");
        return DialogResult::StayOpen;
    }
    if (OscEdit == RememberedOsc && BGedit == RememberedBg) return DialogResult::Ok;
    const MsgAnswer answer =
        prompter.ask(MsgKind::Confirmation,
                     "You are about to insert the calibration data into the HEX file.\r\rContinue?",
                     MsgButtons::YesNo);
    return answer == MsgAnswer::Yes ? DialogResult::Ok : DialogResult::Cancel;
}

void OscalDialog::ReadButtClick(const std::function<bool()>& startRead) {
    Panel1Enabled = false;
    if (!startRead || !startRead()) Panel1Enabled = true;
}

void OscalDialog::ShowChipCalibration(const ChipCalibration& fromChip) {
    OscEdit = MyIntToHex(fromChip.Oscal & 0xFF, 2);
    BGedit = BandGapText(fromChip.bandGapBits());
}

bool SetOscalFmValues(OscalDialog& dialog, CodeMemory& memory, const ChipRecord& chip,
                      bool formCheck, Prompter& prompter, const CalibHooks& hooks) {
    dialog.OscEdit = "FF";
    dialog.BGedit = "11";
    if (chip.CALword) {
        if (formCheck && !CheckOscalValue(memory, chip, prompter, hooks)) return false;
        if (const auto index = OscalWordIndex(memory, chip)) {
            const std::string digits = MyIntToHex(memory.ROM[*index], 4);
            dialog.RetlwLab = digits.substr(0, 2);
            dialog.OscEdit = digits.substr(2, 2);
        }
    }
    if (chip.BandGap) dialog.BGedit = BandGapText(BandGapBits(memory.Fuse[0]));
    dialog.BandGapVisible = chip.BandGap;
    return true;
}

bool SetCalibrationValues(const OscalDialog& dialog, CodeMemory& memory, const ChipRecord& chip,
                          const CalibHooks& hooks) {
    const auto index = OscalWordIndex(memory, chip);
    if (!index) return false;
    const auto byteOf = [](const std::string& digits) {
        return digits.size() == 2 ? VerifyHEX(digits) : -1;
    };
    const int high = byteOf(dialog.RetlwLab);
    const int low = byteOf(dialog.OscEdit);
    if (high < 0 || low < 0) return false; // OKbuttClick lets no such text through
    memory.ROM[*index] = static_cast<std::uint16_t>(high * 256 + low);
    hooks.rebuildCodeView();
    if (chip.BandGap) {
        int fuse = memory.Fuse[0] & ~0xF000;
        if (dialog.BGedit.size() > 0 && dialog.BGedit[0] == '1') fuse |= 0x2000;
        if (dialog.BGedit.size() > 1 && dialog.BGedit[1] == '1') fuse |= 0x1000;
        memory.Fuse[0] = fuse;
        hooks.updateFuses1214();
    }
    return true;
}

void OscalButtClick(OscalDialog& dialog, CodeMemory& memory, const ChipRecord& chip,
                    Prompter& prompter, const CalibHooks& hooks, const OscalCommandEnv& env) {
    if (env.CheckButtonsAllow && !env.CheckButtonsAllow()) return;
    if (memory.ROM.empty()) {
        ShowMessage(prompter, MsgKind::Information, "No OSCAL value in memory");
        return;
    }
    if (!SetOscalFmValues(dialog, memory, chip, true, prompter, hooks)) return;
    if (env.AutoUpdateFiles1 && *env.AutoUpdateFiles1) {
        switch (prompter.ask(MsgKind::Information,
                             "Auto File Update is enabled.\r\rThe OSCAL data you change will not "
                             "be programmed because all\rfile data will be reloaded at time of "
                             "programming.\r\rDo you want to un-check this feature?",
                             MsgButtons::YesNoCancel)) {
        case MsgAnswer::Cancel:
            return;
        case MsgAnswer::Yes:
            *env.AutoUpdateFiles1 = false;
            break;
        case MsgAnswer::No:
        case MsgAnswer::Ok:
            break;
        }
    }
    dialog.FormActivate();
    if (!env.ShowModal) return;
    // Only a write sets the changed flag; a write that could not happen keeps an earlier change.
    if (env.ShowModal() == DialogResult::Ok && SetCalibrationValues(dialog, memory, chip, hooks))
        memory.Changed = true;
}

std::optional<CalValueWindow> ReadCalibrationWords1Click(const CodeMemory& memory,
                                                         Prompter& prompter) {
    if (memory.empty()) {
        ShowMessage(prompter, MsgKind::Information, "No data available");
        return std::nullopt;
    }
    CalValueWindow window;
    window.Value1 = MyIntToHex(memory.Fuse[1], 4);
    window.Value2 = MyIntToHex(memory.Fuse[2], 4);
    return window;
}

} // namespace bw
