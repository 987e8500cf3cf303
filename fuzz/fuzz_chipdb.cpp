// The chip configuration file: load, check, filter by programmer model, list, select every listed
// chip, build its option lists, and find the options for fuse words taken from the input.
//
// Input: byte 0 chooses the programmer model and the start-up flag, bytes 1 to 14 give seven
// fuse words, the rest is the text of chipinfo.cid.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "app/chip_restore.h"
#include "app/chip_selection.h"
#include "chipdb/fuse_options.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace bw;

constexpr std::size_t kHeaderSize = 15;

const fuzz::ScratchDir& Scratch() {
    static const fuzz::ScratchDir dir;
    return dir;
}

void CheckLists(const FuseOptionLists& lists, bool justSelected) {
    for (int n = 1; n <= kMaxLists; ++n) {
        const OptionList& list = lists[n];
        const int count = static_cast<int>(list.options.size());
        BW_FUZZ_CHECK(list.selected >= -1 && list.selected < count);
        if (justSelected && list.visible && count > 0) BW_FUZZ_CHECK(list.selected == 0);
    }
}

// Fuse words from the options never set a bit the blank word has clear.
void CheckFuseWords(const FuseWords& fuses, const ChipRecord& chip) {
    for (int i = 0; i < kMaxFuseWords; ++i) {
        const int f = fuses[static_cast<std::size_t>(i)];
        BW_FUZZ_CHECK(f >= 0 && f <= 0xFFFF);
        BW_FUZZ_CHECK((f & ~chip.FUSEblank[static_cast<std::size_t>(i)]) == 0);
    }
}

void CheckSelectedChip(ChipSelection& cs, int index, const FuseWords& randomFuses) {
    const ChipRecord& chip = cs.Chip();
    const auto& items = cs.ChipSelectItems();
    BW_FUZZ_CHECK(cs.ChipSelectIndex() == index);
    BW_FUZZ_CHECK(chip.Name == items[static_cast<std::size_t>(index)]);
    BW_FUZZ_CHECK(chip.WordMask == WordMaskFor(chip.CoreType));
    BW_FUZZ_CHECK(chip.ROMsize >= 0 && chip.EEPROMsize >= 0);
    BW_FUZZ_CHECK(chip.FuseCount >= 0 && chip.FuseCount <= kMaxFuseWords);
    BW_FUZZ_CHECK(cs.IDeditMaxLength() == (chip.WordMask == 0xFFFF ? 8 : 4));
    for (const int f : chip.FUSEblank)
        BW_FUZZ_CHECK(f >= 0 && f <= 0xFFFF);

    FuseOptionLists& lists = cs.FuseLists();
    CheckLists(lists, true);
    CheckFuseWords(CreateFuseValueFromFuseEdits(lists, chip), chip);

    // The fuse editor following fuse words read from a chip or a file.
    if (chip.WordMask == 0xFFFF)
        UpdateFuses16(lists, chip, randomFuses);
    else
        UpdateFuses1214(lists, chip, randomFuses);
    CheckLists(lists, false);
    CheckFuseWords(CreateFuseValueFromFuseEdits(lists, chip), chip);

    const std::string id = UpdateIDedit("", cs.IDeditMaxLength());
    BW_FUZZ_CHECK(id == std::string(static_cast<std::size_t>(cs.IDeditMaxLength()), 'F'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderSize) return 0;
    const int model = data[0] % 6;
    const bool startingUp = data[0] & 0x80;
    FuseWords randomFuses{};
    for (std::size_t i = 0; i < randomFuses.size(); ++i)
        randomFuses[i] = data[1 + 2 * i] | data[2 + 2 * i] << 8;
    {
        std::ofstream file(Scratch().file("chipinfo.cid"), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + kHeaderSize),
                   static_cast<std::streamsize>(size - kHeaderSize));
    }

    ChipSelection cs;
    fuzz::BitPrompter prompter(0);
    const bool loaded = cs.CheckAndLoadChipData(Scratch().file(""), model, prompter);
    if (!loaded) {
        // A refused file is explained and leaves nothing to choose from.
        BW_FUZZ_CHECK(prompter.shown == 1);
        BW_FUZZ_CHECK(cs.ChipSelectItems().empty() && cs.ChipConfigLines().empty());
        BW_FUZZ_CHECK(!cs.SelectTheChip(0, startingUp, prompter));
        return 0;
    }
    BW_FUZZ_CHECK(prompter.shown == 0);
    const auto items = cs.ChipSelectItems();
    BW_FUZZ_CHECK(!items.empty());
    for (std::size_t i = 0; i < items.size(); ++i) {
        BW_FUZZ_CHECK(items[i].size() <= 8);
        // The chip restore finds a listed name at its first place.
        if (items[i].starts_with("PIC")) continue;
        const int found = FindChipCBText(items, items[i]);
        BW_FUZZ_CHECK(found >= 0 && found <= static_cast<int>(i));
        BW_FUZZ_CHECK(items[static_cast<std::size_t>(found)] == items[i]);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        BW_FUZZ_CHECK(cs.SelectTheChip(static_cast<int>(i), startingUp, prompter));
        CheckSelectedChip(cs, static_cast<int>(i), randomFuses);
    }
    BW_FUZZ_CHECK(!cs.SelectTheChip(static_cast<int>(items.size()), startingUp, prompter));
    BW_FUZZ_CHECK(!cs.SelectTheChip(-1, startingUp, prompter));
    return 0;
}
