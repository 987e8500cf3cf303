#include "chipdb/chip_info.h"

#include <algorithm>

#include "chipdb/chip_keys.h"
#include "chipdb/chip_list.h"
#include "chipdb/text_helpers.h"
#include "common/hex_text.h"

namespace bw {

namespace {

int HexValue(std::string_view text) {
    return std::max(0, VerifyHEX(text));
}

int WholeValue(std::string_view text) {
    return ParseWholeNumber(text).value_or(0);
}

// One list line: its list number, the fuse word it acts on, its title and options.
void ReadListLine(const std::string& line, ChipRecord& record, FuseOptionLists& lists,
                  int listNumber) {
    std::string text = line;
    ExtractNextWord(text); // LISTn
    const std::string word2 = ExtractNextWord(text);
    const int fuseWord = word2.size() > 4 ? WholeValue(std::string_view(word2).substr(4)) : 0;
    record.ListFuseWord[static_cast<std::size_t>(listNumber)] = fuseWord;

    OptionList& list = lists[listNumber];
    list = OptionList{};
    list.visible = true;
    list.title = ExtractItemName(text);
    while (!text.empty()) {
        FuseOption option;
        option.name = ExtractItemName(text);
        if (option.name.empty() || text.empty() || text[0] != '=') break;
        text.erase(0, 1);
        option.value = ExtractNextWord(text);
        list.options.push_back(std::move(option));
    }
    if (!list.options.empty()) list.selected = 0;
}

} // namespace

bool ExtractChipInfo(const std::vector<std::string>& lines, int position, ChipRecord& record,
                     FuseOptionLists& lists) {
    const std::vector<std::size_t> starts = ListedEntryStarts(lines);
    if (position < 0 || position >= static_cast<int>(starts.size())) return false;
    const std::size_t first = starts[static_cast<std::size_t>(position)];
    const auto value = [&](ChipKey key) {
        const std::string& line = lines[first + static_cast<std::size_t>(key)];
        const std::size_t keyLength = KeyText(key).size();
        return line.size() > keyLength ? std::string_view(line).substr(keyLength)
                                       : std::string_view();
    };
    const auto flag = [&](ChipKey key) { return value(key) != "N"; };

    ChipRecord r;
    r.Name = std::string(value(ChipKey::CHIPNAME).substr(0, 8));
    r.SocketImage = SocketCodeFor(value(ChipKey::SOCKETIMAGE)).value_or(SocketCode::Pin0);
    r.EraseMode = WholeValue(value(ChipKey::ERASEMODE));
    r.FlashChip = flag(ChipKey::FLASHCHIP);
    const std::string_view power = value(ChipKey::POWERSEQUENCE);
    r.PowerSequence = PowerSequenceFor(power).value_or(0);
    r.FastPower = power.find("FAST") != std::string_view::npos;
    r.ProgramDelay = WholeValue(value(ChipKey::PROGRAMDELAY));
    r.ProgramTries = WholeValue(value(ChipKey::PROGRAMTRIES));
    r.OverProgram = WholeValue(value(ChipKey::OVERPROGRAM));
    r.CoreType = CoreTypeFor(value(ChipKey::CORETYPE)).value_or(CoreTypeCode::BIT16_C);
    r.ROMsize = HexValue(value(ChipKey::ROMSIZE));
    const std::string_view eeprom = value(ChipKey::EEPROMSIZE);
    r.EEPROMsize = eeprom.size() > 2 ? HexValue(eeprom.substr(2)) : 0;
    const std::string_view blank = value(ChipKey::FUSEBLANK);
    r.FuseCount = 0;
    for (std::size_t i = 0; i + 4 <= blank.size() && r.FuseCount < kMaxFuseWords; i += 4)
        r.FUSEblank[static_cast<std::size_t>(r.FuseCount++)] = HexValue(blank.substr(i, 4));
    r.CPwarn = flag(ChipKey::CPWARN);
    r.CALword = flag(ChipKey::CALWORD);
    r.BandGap = flag(ChipKey::BANDGAP);
    r.ICSPonly = flag(ChipKey::ICSPONLY);
    r.ChipID = HexValue(value(ChipKey::CHIPID));
    r.ListFuseWord.fill(-1);
    r.WordMask = WordMaskFor(r.CoreType);
    r.ChipFlags = ComputeChipFlags(r);
    r.Is16F54or57 = Is16F54or57(r.Name);

    lists.ResetFuseEdits();
    for (std::size_t i = first + kKeyLineCount; i < lines.size(); ++i) {
        std::string text = lines[i];
        const std::string word1 = UpperCase(ExtractNextWord(text));
        if (!word1.starts_with("LIST")) break;
        const auto n = ParseWholeNumber(std::string_view(word1).substr(4));
        if (!n || *n < 1 || *n > kMaxLists) break;
        ReadListLine(lines[i], r, lists, *n);
    }
    record = std::move(r);
    return true;
}

bool ExtractChipInfo(const std::vector<std::string>& lines, int position, ChipRecord& record) {
    FuseOptionLists lists;
    return ExtractChipInfo(lines, position, record, lists);
}

} // namespace bw
