#pragma once
// The settings file pro.dat: 17 text lines that carry the options, the chip and the recent HEX
// files of the previous run from one run to the next.

#include <array>
#include <string>
#include <vector>

#include "common/prompter.h"

namespace bw {

constexpr int kRecentEntryCount = 4;
constexpr int kSettingsLineCount = 17;
inline constexpr const char* kEmptyRecentEntry = "?";
inline constexpr const char* kSettingsFileName = "pro.dat";

using RecentEntries = std::array<std::string, kRecentEntryCount>;

// Every value pro.dat carries, one field per line (the recent entries take lines 13 to 16).
// The member initialisers are the values the program starts with before pro.dat is read.
struct Settings {
    int Port = 1;         // serial port number 1..9 (others fail the port activation)
    int ChipCount = -1;   // entries of the chip list when the file was written
    int ChipIndex = -1;   // selected chip, -1 for none
    std::string ChipName; // selected chip as listed, empty for none
    bool AutoUpdateFiles1 = true;
    int ProgrammerModel = 1; // board type code; passed on without a range check
    bool Positive1 = true;   // reset polarity positive (Negative1 is the reverse)
    bool IgnoreBlankCheck1 = false;
    int CalInsertStyle = 1;   // 0 Message Prompt, 1 Insert Original Into File, other Use File
    bool EepLineMode = false; // EEPROM Override
    bool ICSPMode1 = false;
    bool mplabAuto1 = false;
    std::string MplabPath = "none";
    RecentEntries Recent{kEmptyRecentEntry, kEmptyRecentEntry, kEmptyRecentEntry,
                         kEmptyRecentEntry};

    bool operator==(const Settings&) const = default;
};

// Applies the lines of pro.dat to the values the program holds now. A missing line gives the
// value's default, or leaves a check mark as it is; a yes/no line means yes only when it is
// exactly "T"; a number line that is not a number (see ParseDecimal) gives the default. The
// recent entries are taken only when all four lines are there.
Settings ReadSettingsLines(const std::vector<std::string>& lines, const Settings& current);

// What a file that exists but cannot be read leaves: port 1, no stored chip, model 1, positive
// polarity, no recent entries; nothing else changes.
Settings UnreadableSettings(const Settings& current);

enum class SettingsSource {
    Read,       // the file was read (perhaps with missing lines)
    Missing,    // no file: every value took its default
    Unreadable, // a file is there but could not be read: UnreadableSettings
};

struct SettingsLoad {
    Settings settings;
    SettingsSource source = SettingsSource::Missing;
    // For a file that is there but is not one to read (not a regular file, far too large): what
    // to tell the user. Empty otherwise.
    std::string refusal;
};

// Reads pro.dat at path over the current values. Never shows a message.
SettingsLoad LoadSettingsFile(const std::string& path, const Settings& current);

// The 17 lines as written. A text that holds a line break would split the file's lines, so it is
// written as its empty form ("?" for a recent entry, "none" for the MPLAB path, empty chip name).
std::vector<std::string> SettingsLines(const Settings& settings);

struct SettingsWriteResult {
    bool ok = false;
    std::string message; // empty when ok; else the warning text for the user
};

// Writes all lines with CR LF, atomically: a failure leaves the old file as it was.
SettingsWriteResult WriteSettingsFile(const std::string& path, const Settings& settings);

// The shutdown write: on failure the user gets a warning (OK only) and the program still ends,
// since nothing the user could do in that moment would make the directory writable.
bool SaveSettingsAtShutdown(const std::string& path, const Settings& settings, Prompter& prompter);

} // namespace bw
