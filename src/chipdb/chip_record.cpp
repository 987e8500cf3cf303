#include "chipdb/chip_record.h"

namespace bw {

int WordMaskFor(CoreTypeCode core) {
    switch (core) {
    case CoreTypeCode::BIT16_C:
    case CoreTypeCode::BIT16_A:
    case CoreTypeCode::BIT16_B:
        return 0xFFFF;
    case CoreTypeCode::BIT14_G:
    case CoreTypeCode::BIT14_A:
    case CoreTypeCode::BIT14_B:
    case CoreTypeCode::BIT14_C:
    case CoreTypeCode::BIT14_D:
    case CoreTypeCode::BIT14_E:
    case CoreTypeCode::BIT14_F:
        return 0x3FFF;
    case CoreTypeCode::BIT12_A:
    case CoreTypeCode::BIT12_B:
    case CoreTypeCode::BIT14_H:
        return 0xFFF;
    }
    return 0xFFFF;
}

bool Is16BitCore(CoreTypeCode core) {
    switch (core) {
    case CoreTypeCode::BIT16_C:
    case CoreTypeCode::BIT16_A:
    case CoreTypeCode::BIT16_B:
        return true;
    case CoreTypeCode::BIT14_G:
    case CoreTypeCode::BIT12_A:
    case CoreTypeCode::BIT14_A:
    case CoreTypeCode::BIT14_B:
    case CoreTypeCode::BIT14_C:
    case CoreTypeCode::BIT14_D:
    case CoreTypeCode::BIT14_E:
    case CoreTypeCode::BIT14_F:
    case CoreTypeCode::BIT12_B:
    case CoreTypeCode::BIT14_H:
        return false;
    }
    return false; // a code off the table, as a board may receive it
}

int IdDigitsFor(CoreTypeCode core) {
    return WordMaskFor(core) == 0xFFFF ? 8 : 4;
}

std::uint8_t ComputeChipFlags(const ChipRecord& chip) {
    std::uint8_t flags = 0;
    if (chip.CALword) flags |= 1;
    if (chip.BandGap) flags |= 2;
    if (chip.CoreType == CoreTypeCode::BIT16_A) flags |= 4;
    if (chip.FastPower) flags |= 8;
    return flags;
}

bool Is16F54or57(const std::string& listedName) {
    return listedName == "16F54" || listedName == "16F57";
}

} // namespace bw
