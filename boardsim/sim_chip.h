#pragma once
// The chip in the stand-in board's socket: its memories as the programming pins see them.

#include <array>
#include <cstdint>
#include <vector>

#include "chipdb/chip_record.h"

namespace bw::sim {

// What kind of chip sits in the socket. Taken from a chip record, or filled by hand.
struct ChipShape {
    CoreTypeCode core = CoreTypeCode::BIT14_A;
    int romWords = 1024;
    int eepromBytes = 64;
    std::array<int, kMaxFuseWords> fuseBlank{0x3FFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                             0xFFFF, 0xFFFF, 0xFFFF};
    int fuseCount = 1; // fuse words 1..fuseCount can be programmed; the others are read-only
    bool flash = true; // flash chips erase electrically; others only clear bits when programmed
    bool calWord = false;
    bool bandGap = false;
    bool cpWarn = false;   // code protection, once set, survives erase
    int deviceId = 0xFFFF; // bits 5..13 of the ID word; 0xFFFF: the chip has no ID word
    int revision = 0;      // bits 0..4 of the ID word
    int oscal = 0x80;      // factory calibration value (low byte of the last ROM word)
    int bandGapBits = 2;   // factory band-gap bits 13..12 of fuse word 1, as a 2-bit number

    int wordMask() const { return WordMaskFor(core); }
    bool is16Bit() const { return Is16BitCore(core); }
    // The value of ChipID from the record becomes the device ID; the revision is the chip's own.
    static ChipShape FromRecord(const ChipRecord& record, int revision = 0);
};

// ID locations and debug vector are bytes; blank cells read 0xFF.
constexpr int kIdLocations = 8;
constexpr int kDebugVectorBytes = 4;

class SimChip {
  public:
    explicit SimChip(const ChipShape& shape);

    const ChipShape& shape() const { return shape_; }

    // A chip fresh from the factory: everything blank, calibration word and band-gap bits set.
    void factoryReset();
    // Bulk erase: ROM (including the calibration word), EEPROM, ID, writable fuses, debug vector
    // and code protection (unless the chip's protection is permanent). Chips that are not flash
    // chips keep everything.
    void erase();

    // Raw memories. Out-of-range reads give the blank value; out-of-range writes are dropped.
    int romWord(int address) const;
    void setRomWord(int address, int word); // stored as is (masked to the word width)
    int eepromByte(int address) const;
    void setEepromByte(int address, int value);
    int idByte(int index) const; // 0..7
    void setIdByte(int index, int value);
    int fuse(int index) const; // 0..6 is fuse word 1..7
    void setFuse(int index, int value);
    int debugByte(int index) const;
    void setDebugByte(int index, int value);

    // Programming as the board does it: a flash cell takes the new value, a cell of any other
    // chip can only clear bits. Returns what the cell holds afterwards.
    int programRomWord(int address, int word);
    int programFuse(int index, int value);
    int programIdByte(int index, int value);
    void programEepromByte(int address, int value);

    // The ID word: device ID with revision, or the blank word for chips without one.
    int idWord() const;
    // The last ROM word of a calibration chip, the blank word otherwise.
    int calibrationWord() const;
    int bandGapBits() const { return (fuse(0) >> 12) & 3; }

    bool codeProtected() const { return codeProtected_; }
    void setCodeProtected(bool on) { codeProtected_ = on; }

    const std::vector<std::uint16_t>& rom() const { return rom_; }
    const std::vector<std::uint8_t>& eeprom() const { return eeprom_; }

  private:
    ChipShape shape_;
    std::vector<std::uint16_t> rom_;
    std::vector<std::uint8_t> eeprom_;
    std::array<std::uint8_t, kIdLocations> id_{};
    std::array<std::uint16_t, kMaxFuseWords> fuses_{};
    std::array<std::uint8_t, kDebugVectorBytes> debug_{};
    bool codeProtected_ = false;
};

} // namespace bw::sim
