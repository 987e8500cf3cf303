// The settings file pro.dat, the command line, the recent entries and the chip restore, fed with
// arbitrary text. The input is taken two ways: as the text of a pro.dat (and its lines as command
// line arguments and chip names), and as raw material for arbitrary settings values, including
// texts with line breaks that the writer has to keep off its own lines.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/chip_restore.h"
#include "app/command_line.h"
#include "app/decimal_text.h"
#include "app/recent_entries.h"
#include "app/settings.h"
#include "common/text_file.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace bw;

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// The values a written file must read back as: texts with a line break take their empty form, an
// empty recent entry is "?", and a calibration insert style above 2 reads as 1.
Settings AsReadBack(Settings s) {
    if (HasLineBreak(s.ChipName)) s.ChipName.clear();
    if (HasLineBreak(s.MplabPath)) s.MplabPath = "none";
    for (auto& entry : s.Recent)
        if (entry.empty() || HasLineBreak(entry)) entry = kEmptyRecentEntry;
    if (s.CalInsertStyle > 2) s.CalInsertStyle = 1;
    return s;
}

// The check marks a missing line leaves as they are, set the other way round from the defaults,
// so a reader that ignored a present line would show.
Settings Opposite() {
    Settings s;
    s.AutoUpdateFiles1 = !s.AutoUpdateFiles1;
    s.Positive1 = !s.Positive1;
    s.EepLineMode = !s.EepLineMode;
    s.ICSPMode1 = !s.ICSPMode1;
    s.mplabAuto1 = !s.mplabAuto1;
    return s;
}

const fuzz::ScratchDir& Scratch() {
    static const fuzz::ScratchDir dir;
    return dir;
}

void CheckWrittenReadsBack(const Settings& s) {
    const std::vector<std::string> lines = SettingsLines(s);
    BW_FUZZ_CHECK(lines.size() == static_cast<std::size_t>(kSettingsLineCount));
    for (const auto& line : lines)
        BW_FUZZ_CHECK(!HasLineBreak(line));
    const Settings expected = AsReadBack(s);
    BW_FUZZ_CHECK(ReadSettingsLines(lines, Settings{}) == expected);
    BW_FUZZ_CHECK(ReadSettingsLines(lines, Opposite()) == expected);
    // What was read back, written again, reads back the same: the file is a fixed point.
    const std::vector<std::string> again = SettingsLines(expected);
    BW_FUZZ_CHECK(ReadSettingsLines(again, Opposite()) == expected);
    BW_FUZZ_CHECK(SettingsLines(ReadSettingsLines(again, Settings{})) == again);
}

void CheckFileRoundTrip(const Settings& s) {
    const std::string path = Scratch().file(kSettingsFileName);
    BW_FUZZ_CHECK(WriteSettingsFile(path, s).ok);
    const SettingsLoad load = LoadSettingsFile(path, Opposite());
    BW_FUZZ_CHECK(load.source == SettingsSource::Read);
    BW_FUZZ_CHECK(load.settings == AsReadBack(s));
}

// Arbitrary values, texts of any bytes (line breaks included).
Settings ArbitrarySettings(FuzzedDataProvider& in) {
    Settings s;
    s.Port = in.ConsumeIntegral<int>();
    s.ChipCount = in.ConsumeIntegral<int>();
    s.ChipIndex = in.ConsumeIntegral<int>();
    s.ChipName = in.ConsumeRandomLengthString(32);
    s.AutoUpdateFiles1 = in.ConsumeBool();
    s.ProgrammerModel = in.ConsumeIntegral<int>();
    s.Positive1 = in.ConsumeBool();
    s.IgnoreBlankCheck1 = in.ConsumeBool();
    s.CalInsertStyle = in.ConsumeIntegral<int>();
    s.EepLineMode = in.ConsumeBool();
    s.ICSPMode1 = in.ConsumeBool();
    s.mplabAuto1 = in.ConsumeBool();
    s.MplabPath = in.ConsumeRandomLengthString(64);
    for (auto& entry : s.Recent)
        entry = in.ConsumeRandomLengthString(64);
    return s;
}

// Files exist by a rule on their names, so the same name always gives the same answer.
bool NameExists(const std::string& name) {
    return !name.empty() && name.find('?') == std::string::npos && name.size() % 3 != 0;
}

void CheckCommandLine(const std::vector<std::string>& args) {
    const CommandLine cl = ParseCommandLine(args, NameExists);
    const bool hexGiven = !args.empty() && NameExists(args[0]);
    BW_FUZZ_CHECK(cl.HexFile == (hexGiven ? args[0] : std::string()));
    // Nothing counts after a missing file, and each argument needs all before it.
    BW_FUZZ_CHECK(cl.ChipName.has_value() == (hexGiven && args.size() >= 2));
    BW_FUZZ_CHECK(cl.Fly == (hexGiven && args.size() >= 3 && args[2] == "/F"));
    BW_FUZZ_CHECK(cl.QuickMode == (hexGiven && args.size() >= 4 && args[3] == "/Q"));
    BW_FUZZ_CHECK(cl.Port.has_value() == (hexGiven && args.size() >= 5));
    if (cl.Port) BW_FUZZ_CHECK(*cl.Port == ParseDecimal(args[4]).value_or(-1));
}

void CheckRecentEntries(const RecentEntries& entries) {
    const RecentEntries cleaned = CleanRecentEntries(entries, NameExists);
    // Expected: invalid entries emptied, then the leading empty ones dropped.
    std::vector<std::string> kept;
    for (const auto& e : entries)
        kept.push_back(CheckFileNames(e, NameExists) ? e : kEmptyRecentEntry);
    while (!kept.empty() && kept.front() == kEmptyRecentEntry)
        kept.erase(kept.begin());
    kept.resize(kRecentEntryCount, kEmptyRecentEntry);
    BW_FUZZ_CHECK(std::equal(kept.begin(), kept.end(), cleaned.begin()));
    for (const auto& e : cleaned) {
        if (e == kEmptyRecentEntry) continue;
        for (const auto& name : SplitRecentEntry(e))
            BW_FUZZ_CHECK(NameExists(name));
    }
}

void CheckChipRestore(const std::vector<std::string>& chipList, const Settings& s,
                      const CommandLine& cl) {
    const StoredChip stored{s.ChipCount, s.ChipIndex, s.ChipName};
    const int index = ChipToRestore(chipList, stored, cl.ChipName);
    if (index == -1) return;
    const auto size = static_cast<long long>(chipList.size());
    BW_FUZZ_CHECK(index >= 0 && index < size);
    BW_FUZZ_CHECK(s.ChipCount == size);
    if (cl.ChipName) {
        std::string upper = *cl.ChipName;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const int named = FindChipCBText(chipList, upper);
        BW_FUZZ_CHECK(named == -1 || index == named);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The input as pro.dat.
    const std::vector<std::string> lines = SplitLines(text);
    const Settings read = ReadSettingsLines(lines, Settings{});
    if (lines.size() < static_cast<std::size_t>(kSettingsLineCount))
        BW_FUZZ_CHECK(read.Recent == Settings{}.Recent);
    BW_FUZZ_CHECK(read.CalInsertStyle <= 2);
    CheckWrittenReadsBack(read);
    CheckFileRoundTrip(read);

    // Its lines as the command line and as the chip list.
    CheckCommandLine(lines);
    CheckRecentEntries(read.Recent);
    CheckChipRestore(lines, read, ParseCommandLine(lines, NameExists));

    // The input as raw values.
    FuzzedDataProvider in(data, size);
    const Settings arbitrary = ArbitrarySettings(in);
    CheckWrittenReadsBack(arbitrary);
    CheckFileRoundTrip(arbitrary);
    CheckRecentEntries(arbitrary.Recent);
    return 0;
}
