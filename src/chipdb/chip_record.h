#pragma once
// The parameters of the selected chip, read from its entry in the chip configuration lines.

#include <array>
#include <cstdint>
#include <string>

namespace bw {

// The code the board receives for a core family. The numbers do not follow the keyword order.
enum class CoreTypeCode : int {
    BIT16_C = 0,
    BIT16_A = 1,
    BIT16_B = 2,
    BIT14_G = 3,
    BIT12_A = 4,
    BIT14_A = 5,
    BIT14_B = 6,
    BIT14_C = 7,
    BIT14_D = 8,
    BIT14_E = 9,
    BIT14_F = 10,
    BIT12_B = 11,
    BIT14_H = 12,
};

inline int CoreCode(CoreTypeCode c) {
    return static_cast<int>(c);
}

// The socket picture codes of SOCKETIMAGE.
enum class SocketCode : int {
    Pin0 = 0, // in-circuit (ICSP) picture
    Pin8 = 1,
    Pin18 = 2,
    Pin28N = 3,
    Pin28W = 4,
    Pin40 = 5,
    Pin14 = 8,
};

constexpr int kMaxFuseWords = 7;
constexpr int kMaxLists = 34;

struct ChipRecord {
    std::string Name; // the chip's name as listed in ChipSelect (at most 8 characters)
    SocketCode SocketImage = SocketCode::Pin0;
    int EraseMode = 0;
    bool FlashChip = false;
    int PowerSequence = 0;
    bool FastPower = false;
    int ProgramDelay = 0;
    int ProgramTries = 0;
    int OverProgram = 0;
    CoreTypeCode CoreType = CoreTypeCode::BIT16_C;
    int ROMsize = 0;    // program memory words
    int EEPROMsize = 0; // data EEPROM bytes
    std::array<int, kMaxFuseWords> FUSEblank{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                             0xFFFF, 0xFFFF, 0xFFFF};
    int FuseCount = 0;
    bool CPwarn = false;
    bool CALword = false;
    bool BandGap = false;
    bool ICSPonly = false;
    int ChipID = 0xFFFF;
    // Indexed by list number 1..34 (0 and 35 unused): the fuse word a list acts on, -1 if absent.
    std::array<int, kMaxLists + 2> ListFuseWord{};
    int WordMask = 0xFFFF;
    std::uint8_t ChipFlags = 0;
    bool Is16F54or57 = false;

    // A 16-bit chip: all 16 bits of its program word are used (8 ID digits, INHX32 files, the
    // echo request in place of the voltage commands).
    bool Is16Bit() const { return WordMask == 0xFFFF; }
};

// 0xFFFF, 0x3FFF or 0xFFF: all bits of one program word, also the blank program word.
int WordMaskFor(CoreTypeCode core);

// BIT16_C, BIT16_A and BIT16_B, the cores whose program word has 16 bits; any other code is not.
bool Is16BitCore(CoreTypeCode core);

// Number of ID digits of the core family (8 for 16-bit cores, else 4).
int IdDigitsFor(CoreTypeCode core);

// The flags byte sent to the board: 1 CALword, 2 BandGap, 4 CoreType is BIT16_A, 8 FastPower.
std::uint8_t ComputeChipFlags(const ChipRecord& chip);

// True for the chips whose listed name is exactly 16F54 or 16F57; they are handled apart when
// reading and writing HEX files and when programming.
bool Is16F54or57(const std::string& listedName);

} // namespace bw
