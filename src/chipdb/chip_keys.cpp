#include "chipdb/chip_keys.h"

#include <utility>

#include "chipdb/text_helpers.h"
#include "common/hex_text.h"

namespace bw {

namespace {

constexpr std::array<std::string_view, kKeyLineCount> kKeyTexts{
    "CHIPNAME=",     "INCLUDE=",      "SOCKETIMAGE=", "ERASEMODE=", "FLASHCHIP=", "POWERSEQUENCE=",
    "PROGRAMDELAY=", "PROGRAMTRIES=", "OVERPROGRAM=", "CORETYPE=",  "ROMSIZE=",   "EEPROMSIZE=",
    "FUSEBLANK=",    "CPWARN=",       "CALWORD=",     "BANDGAP=",   "ICSPONLY=",  "CHIPID=",
};

constexpr std::array<std::pair<std::string_view, SocketCode>, 7> kSockets{{
    {"0PIN", SocketCode::Pin0},
    {"8PIN", SocketCode::Pin8},
    {"14PIN", SocketCode::Pin14},
    {"18PIN", SocketCode::Pin18},
    {"28NPIN", SocketCode::Pin28N},
    {"28WPIN", SocketCode::Pin28W},
    {"40PIN", SocketCode::Pin40},
}};

constexpr std::array<std::pair<std::string_view, int>, 9> kPowerSequences{{
    {"VCC", 0},
    {"VCCVPP1", 1},
    {"VCCFASTVPP1", 1},
    {"VCCVPP2", 2},
    {"VCCFASTVPP2", 2},
    {"VPP1VCC", 3},
    {"VPP1FASTVCC", 3},
    {"VPP2VCC", 4},
    {"VPP2FASTVCC", 4},
}};

constexpr std::array<std::pair<std::string_view, CoreTypeCode>, 13> kCoreTypes{{
    {"BIT16_C", CoreTypeCode::BIT16_C},
    {"BIT16_A", CoreTypeCode::BIT16_A},
    {"BIT16_B", CoreTypeCode::BIT16_B},
    {"BIT14_G", CoreTypeCode::BIT14_G},
    {"BIT12_A", CoreTypeCode::BIT12_A},
    {"BIT14_A", CoreTypeCode::BIT14_A},
    {"BIT14_B", CoreTypeCode::BIT14_B},
    {"BIT14_C", CoreTypeCode::BIT14_C},
    {"BIT14_D", CoreTypeCode::BIT14_D},
    {"BIT14_E", CoreTypeCode::BIT14_E},
    {"BIT14_F", CoreTypeCode::BIT14_F},
    {"BIT12_B", CoreTypeCode::BIT12_B},
    {"BIT14_H", CoreTypeCode::BIT14_H},
}};

template <typename Table> auto Lookup(const Table& table, std::string_view value) {
    using Value = typename Table::value_type::second_type;
    for (const auto& [text, code] : table)
        if (text == value) return std::optional<Value>(code);
    return std::optional<Value>();
}

bool IsYesNo(std::string_view v) {
    return v == "Y" || v == "N";
}

// One to six hex digits.
bool IsHexNumber(std::string_view v) {
    return !v.empty() && VerifyHEX(v) >= 0;
}

bool IsEepromSize(std::string_view v) {
    if (v.size() < 2) return false;
    if (VerifyHEX(v.substr(0, 2)) < 0) return false;
    const int size = VerifyHEX(v.substr(2)); // empty spells 0
    return size >= 0 && size <= 0x10000;
}

bool IsFuseBlank(std::string_view v) {
    if (v.size() != 4 && v.size() != 8 && v.size() != 4 * kMaxFuseWords) return false;
    for (std::size_t i = 0; i < v.size(); i += 4)
        if (VerifyHEX(v.substr(i, 4)) < 0) return false;
    return true;
}

} // namespace

std::string_view KeyText(ChipKey key) {
    return kKeyTexts[static_cast<std::size_t>(key)];
}

bool KeyValueValid(ChipKey key, std::string_view value) {
    if (value.empty()) return false;
    switch (key) {
    case ChipKey::CHIPNAME:
        return true;
    case ChipKey::INCLUDE:
    case ChipKey::FLASHCHIP:
    case ChipKey::CPWARN:
    case ChipKey::CALWORD:
    case ChipKey::BANDGAP:
    case ChipKey::ICSPONLY:
        return IsYesNo(value);
    case ChipKey::SOCKETIMAGE:
        return SocketCodeFor(value).has_value();
    case ChipKey::ERASEMODE: {
        const auto n = ParseWholeNumber(value);
        return n && *n <= 7;
    }
    case ChipKey::POWERSEQUENCE:
        return PowerSequenceFor(value).has_value();
    case ChipKey::PROGRAMDELAY:
    case ChipKey::PROGRAMTRIES:
    case ChipKey::OVERPROGRAM:
        return ParseWholeNumber(value).has_value();
    case ChipKey::CORETYPE:
        return CoreTypeFor(value).has_value();
    case ChipKey::ROMSIZE: {
        if (!IsHexNumber(value)) return false;
        const int words = VerifyHEX(value);
        return words % 0x100 == 0 && words <= 0x8000;
    }
    case ChipKey::EEPROMSIZE:
        return IsEepromSize(value);
    case ChipKey::FUSEBLANK:
        return IsFuseBlank(value);
    case ChipKey::CHIPID:
        return IsHexNumber(value);
    }
    return false;
}

std::optional<SocketCode> SocketCodeFor(std::string_view value) {
    return Lookup(kSockets, value);
}

std::optional<CoreTypeCode> CoreTypeFor(std::string_view value) {
    return Lookup(kCoreTypes, value);
}

std::optional<int> PowerSequenceFor(std::string_view value) {
    return Lookup(kPowerSequences, value);
}

std::string_view CoreTypeKeyword(CoreTypeCode core) {
    for (const auto& [text, code] : kCoreTypes)
        if (code == core) return text;
    return {};
}

} // namespace bw
