#include "boardsim/sim_chip.h"

namespace bw::sim {

ChipShape ChipShape::FromRecord(const ChipRecord& record, int revision) {
    ChipShape shape;
    shape.core = record.CoreType;
    shape.romWords = record.ROMsize;
    shape.eepromBytes = record.EEPROMsize;
    shape.fuseBlank = record.FUSEblank;
    shape.fuseCount = record.FuseCount > 0 ? record.FuseCount : 1;
    shape.flash = record.FlashChip;
    shape.calWord = record.CALword;
    shape.bandGap = record.BandGap;
    shape.cpWarn = record.CPwarn;
    shape.deviceId = record.ChipID == 0xFFFF ? 0xFFFF : (record.ChipID & 0x3FE0);
    shape.revision = revision & 0x1F;
    return shape;
}

SimChip::SimChip(const ChipShape& shape) : shape_(shape) {
    if (shape_.romWords < 0) shape_.romWords = 0;
    if (shape_.eepromBytes < 0) shape_.eepromBytes = 0;
    if (shape_.fuseCount < 1 || shape_.fuseCount > kMaxFuseWords)
        shape_.fuseCount = shape_.is16Bit() ? kMaxFuseWords : 1;
    factoryReset();
}

void SimChip::factoryReset() {
    rom_.assign(static_cast<std::size_t>(shape_.romWords),
                static_cast<std::uint16_t>(shape_.wordMask()));
    eeprom_.assign(static_cast<std::size_t>(shape_.eepromBytes), 0xFF);
    id_.fill(0xFF);
    debug_.fill(0xFF);
    for (int i = 0; i < kMaxFuseWords; ++i)
        fuses_[i] = static_cast<std::uint16_t>(shape_.fuseBlank[i]);
    codeProtected_ = false;
    if (shape_.calWord && shape_.romWords > 0) {
        // MOVLW on 12-bit words, RETLW otherwise: the form the program expects back.
        const int op = shape_.wordMask() == 0xFFF ? 0x0C00 : 0x3400;
        rom_.back() = static_cast<std::uint16_t>(op | (shape_.oscal & 0xFF));
    }
    if (shape_.bandGap)
        fuses_[0] =
            static_cast<std::uint16_t>((fuses_[0] & ~0x3000) | ((shape_.bandGapBits & 3) << 12));
}

void SimChip::erase() {
    if (!shape_.flash) return;
    for (auto& w : rom_)
        w = static_cast<std::uint16_t>(shape_.wordMask());
    for (auto& b : eeprom_)
        b = 0xFF;
    id_.fill(0xFF);
    debug_.fill(0xFF);
    for (int i = 0; i < shape_.fuseCount; ++i)
        fuses_[i] = static_cast<std::uint16_t>(shape_.fuseBlank[i]);
    if (!shape_.cpWarn) codeProtected_ = false;
}

int SimChip::romWord(int address) const {
    if (address < 0 || address >= static_cast<int>(rom_.size())) return shape_.wordMask();
    return rom_[address];
}

void SimChip::setRomWord(int address, int word) {
    if (address >= 0 && address < static_cast<int>(rom_.size()))
        rom_[address] = static_cast<std::uint16_t>(word & shape_.wordMask());
}

int SimChip::eepromByte(int address) const {
    if (address < 0 || address >= static_cast<int>(eeprom_.size())) return 0xFF;
    return eeprom_[address];
}

void SimChip::setEepromByte(int address, int value) {
    if (address >= 0 && address < static_cast<int>(eeprom_.size()))
        eeprom_[address] = static_cast<std::uint8_t>(value);
}

// 12- and 14-bit chips have four ID locations; the other four read blank.
int SimChip::idByte(int index) const {
    const int locations = shape_.is16Bit() ? kIdLocations : 4;
    if (index < 0 || index >= locations) return 0xFF;
    return id_[index];
}

void SimChip::setIdByte(int index, int value) {
    const int locations = shape_.is16Bit() ? kIdLocations : 4;
    if (index >= 0 && index < locations) id_[index] = static_cast<std::uint8_t>(value);
}

int SimChip::fuse(int index) const {
    if (index < 0 || index >= kMaxFuseWords) return 0xFFFF;
    return fuses_[index];
}

void SimChip::setFuse(int index, int value) {
    if (index >= 0 && index < kMaxFuseWords) fuses_[index] = static_cast<std::uint16_t>(value);
}

int SimChip::debugByte(int index) const {
    if (index < 0 || index >= kDebugVectorBytes) return 0xFF;
    return debug_[index];
}

void SimChip::setDebugByte(int index, int value) {
    if (index >= 0 && index < kDebugVectorBytes) debug_[index] = static_cast<std::uint8_t>(value);
}

int SimChip::programRomWord(int address, int word) {
    const int now = romWord(address);
    setRomWord(address, shape_.flash ? word : (now & word));
    return romWord(address);
}

int SimChip::programFuse(int index, int value) {
    if (index < 0 || index >= shape_.fuseCount)
        return fuse(index); // configuration words beyond the chip's own are read-only
    setFuse(index, shape_.flash ? value : (fuse(index) & value));
    return fuse(index);
}

int SimChip::programIdByte(int index, int value) {
    setIdByte(index, shape_.flash ? value : (idByte(index) & value));
    return idByte(index);
}

void SimChip::programEepromByte(int address, int value) {
    setEepromByte(address, value);
}

int SimChip::idWord() const {
    if (shape_.deviceId == 0xFFFF) return shape_.wordMask();
    return (shape_.deviceId & 0x3FE0) | (shape_.revision & 0x1F);
}

int SimChip::calibrationWord() const {
    if (!shape_.calWord || rom_.empty()) return shape_.wordMask();
    return rom_.back();
}

} // namespace bw::sim
