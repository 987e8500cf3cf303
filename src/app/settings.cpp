#include "app/settings.h"

#include "app/decimal_text.h"
#include "common/text_file.h"

namespace bw {

namespace {

// Line numbers of pro.dat.
enum SettingsLine : std::size_t {
    kPortLine = 0,
    kChipCountLine = 1,
    kChipIndexLine = 2,
    kChipNameLine = 3,
    kAutoUpdateLine = 4,
    kModelLine = 5,
    kPolarityLine = 6,
    kIgnoreBlankLine = 7,
    kCalStyleLine = 8,
    kEepModeLine = 9,
    kIcspLine = 10,
    kMplabAutoLine = 11,
    kMplabPathLine = 12,
    kFirstRecentLine = 13,
};

class LineReader {
  public:
    explicit LineReader(const std::vector<std::string>& lines) : lines_(lines) {}
    bool has(std::size_t n) const { return n < lines_.size(); }
    int number(std::size_t n, int ifNotNumber, int ifMissing) const {
        if (!has(n)) return ifMissing;
        return ParseDecimal(lines_[n]).value_or(ifNotNumber);
    }
    bool flag(std::size_t n, bool ifMissing) const { return has(n) ? lines_[n] == "T" : ifMissing; }
    std::string text(std::size_t n, const std::string& ifMissing) const {
        return has(n) ? lines_[n] : ifMissing;
    }

  private:
    const std::vector<std::string>& lines_;
};

const char* Flag(bool value) {
    return value ? "T" : "F";
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

std::string OneLine(const std::string& text, const char* emptyForm) {
    return HasLineBreak(text) ? std::string(emptyForm) : text;
}

} // namespace

Settings ReadSettingsLines(const std::vector<std::string>& lines, const Settings& current) {
    const LineReader in(lines);
    Settings s = current;
    s.Port = in.number(kPortLine, -1, 1);
    s.ChipCount = in.number(kChipCountLine, -1, -1);
    s.ChipIndex = in.number(kChipIndexLine, -1, -1);
    s.ChipName = in.text(kChipNameLine, "");
    s.AutoUpdateFiles1 = in.flag(kAutoUpdateLine, current.AutoUpdateFiles1);
    s.ProgrammerModel = in.number(kModelLine, 1, 1);
    s.Positive1 = in.flag(kPolarityLine, current.Positive1);
    s.IgnoreBlankCheck1 = in.flag(kIgnoreBlankLine, false);
    s.CalInsertStyle = in.number(kCalStyleLine, 1, 1);
    if (s.CalInsertStyle > 2) s.CalInsertStyle = 1;
    s.EepLineMode = in.flag(kEepModeLine, current.EepLineMode);
    s.ICSPMode1 = in.flag(kIcspLine, current.ICSPMode1);
    s.mplabAuto1 = in.flag(kMplabAutoLine, current.mplabAuto1);
    s.MplabPath = in.text(kMplabPathLine, "none");
    if (in.has(kFirstRecentLine + kRecentEntryCount - 1)) {
        for (std::size_t i = 0; i < kRecentEntryCount; ++i)
            s.Recent[i] = lines[kFirstRecentLine + i];
    } else {
        s.Recent.fill(kEmptyRecentEntry);
    }
    return s;
}

Settings UnreadableSettings(const Settings& current) {
    Settings s = current;
    s.Port = 1;
    s.ChipCount = -1;
    s.ChipIndex = -1;
    s.ProgrammerModel = 1;
    s.Positive1 = true;
    s.Recent.fill(kEmptyRecentEntry);
    return s;
}

SettingsLoad LoadSettingsFile(const std::string& path, const Settings& current) {
    if (!FileExists(path)) return {ReadSettingsLines({}, current), SettingsSource::Missing, {}};
    FileProblem problem;
    auto lines = ReadTextLines(path, kSettingsFileLimit, &problem);
    if (!lines) {
        SettingsLoad unread{UnreadableSettings(current), SettingsSource::Unreadable, {}};
        if (problem.refused)
            unread.refusal = problem.message + " The settings of the previous run are not used.";
        return unread;
    }
    return {ReadSettingsLines(*lines, current), SettingsSource::Read, {}};
}

std::vector<std::string> SettingsLines(const Settings& s) {
    std::vector<std::string> lines{
        std::to_string(s.Port),
        std::to_string(s.ChipCount),
        std::to_string(s.ChipIndex),
        OneLine(s.ChipName, ""),
        Flag(s.AutoUpdateFiles1),
        std::to_string(s.ProgrammerModel),
        Flag(s.Positive1),
        Flag(s.IgnoreBlankCheck1),
        std::to_string(s.CalInsertStyle),
        Flag(s.EepLineMode),
        Flag(s.ICSPMode1),
        Flag(s.mplabAuto1),
        OneLine(s.MplabPath, "none"),
    };
    for (const auto& entry : s.Recent)
        lines.push_back(entry.empty() ? std::string(kEmptyRecentEntry)
                                      : OneLine(entry, kEmptyRecentEntry));
    return lines;
}

SettingsWriteResult WriteSettingsFile(const std::string& path, const Settings& settings) {
    std::string error;
    if (WriteTextLinesAtomic(path, SettingsLines(settings), &error)) return {true, {}};
    return {false, "The settings could not be saved to " + path + "\r\r(" + error +
                       ")\r\rThe options, the chip and the recent files of this session will not "
                       "be restored at the next start."};
}

bool SaveSettingsAtShutdown(const std::string& path, const Settings& settings, Prompter& prompter) {
    const SettingsWriteResult result = WriteSettingsFile(path, settings);
    if (!result.ok) ShowMessage(prompter, MsgKind::Warning, result.message);
    return result.ok;
}

} // namespace bw
