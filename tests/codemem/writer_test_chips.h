#pragma once
// Chip records shaped like real members of each core family, for the writer and size tests.

#include "chipdb/chip_record.h"
#include "support/chip_builder.h"

namespace bw::testchips {

inline ChipRecord Make(CoreTypeCode core, int romWords, int eepromBytes, int fuseCount) {
    return test::ChipBuilder("TEST", core).Rom(romWords).Eeprom(eepromBytes).Fuses(fuseCount);
}

// 14-bit flash chip with EEPROM (a 16F84-like part).
inline ChipRecord Mid14() {
    return Make(CoreTypeCode::BIT14_A, 1024, 64, 1);
}
// 14-bit chip with two configuration words.
inline ChipRecord Mid14TwoFuses() {
    return Make(CoreTypeCode::BIT14_E, 4096, 256, 2);
}
// 12-bit chip without EEPROM and with a calibration word in its last location.
inline ChipRecord Base12Cal() {
    ChipRecord c = Make(CoreTypeCode::BIT12_A, 512, 0, 1);
    c.CALword = true;
    return c;
}
// The 16F54: 12-bit, ID stored right after ROM.
inline ChipRecord Pic16F54() {
    ChipRecord c = Make(CoreTypeCode::BIT12_A, 512, 0, 1);
    c.Name = "16F54";
    c.Is16F54or57 = true;
    return c;
}
// 16-bit chip (an 18F452-like part): 16K words, 256 bytes EEPROM, seven configuration words.
inline ChipRecord High16() {
    return Make(CoreTypeCode::BIT16_A, 16384, 256, 7);
}

} // namespace bw::testchips
