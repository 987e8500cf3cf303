#pragma once
// Chips and code memories of the calibration tests.

#include <cstdint>
#include <vector>

#include "calib/calib_hooks.h"
#include "chipdb/chip_record.h"
#include "codemem/code_memory.h"
#include "support/chip_builder.h"

namespace bw::test {

inline ChipRecord CalChip(CoreTypeCode core, int romSize, bool bandGap = false,
                          bool flash = false) {
    return ChipBuilder("TEST", core)
        .Rom(romSize)
        .Fuses(1)
        .CalWord()
        .BandGap(bandGap)
        .Flash(flash);
}

inline ChipRecord Chip14() {
    return CalChip(CoreTypeCode::BIT14_A, 1024);
}
inline ChipRecord Chip12() {
    return CalChip(CoreTypeCode::BIT12_A, 512);
}
inline ChipRecord ChipBandGap() {
    return CalChip(CoreTypeCode::BIT14_B, 1024, true, true);
}

// ROM of the chip's size, blank but for the OSCAL word; fuse word 1 as given.
inline CodeMemory MemoryWith(const ChipRecord& chip, std::uint16_t oscalWord, int fuse1 = 0x3FFF) {
    CodeMemory m;
    m.ROM.assign(static_cast<std::size_t>(chip.ROMsize), static_cast<std::uint16_t>(chip.WordMask));
    m.ROM.back() = oscalWord;
    m.Fuse.fill(0x3FFF);
    m.Fuse[0] = fuse1;
    return m;
}

// Counts the hook calls.
struct HookCounts {
    int rebuilds = 0;
    int fuseUpdates = 0;
    CalibHooks hooks() {
        return {[this] { ++rebuilds; }, [this] { ++fuseUpdates; }};
    }
};

} // namespace bw::test
