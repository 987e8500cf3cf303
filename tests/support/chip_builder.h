#pragma once
// Chip records for the suites, built the way a chip file entry reads: a name and a core family
// first, then only what the case needs. It starts as a flash chip with the family's word mask,
// no program memory, no EEPROM and no fuse words.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "chipdb/chip_record.h"

namespace bw::test {

class ChipBuilder {
  public:
    ChipBuilder(std::string name, CoreTypeCode core) {
        chip_.Name = std::move(name);
        chip_.CoreType = core;
        chip_.WordMask = WordMaskFor(core);
        chip_.FlashChip = true;
    }

    ChipBuilder& Rom(int words) {
        chip_.ROMsize = words;
        return *this;
    }
    ChipBuilder& Eeprom(int bytes) {
        chip_.EEPROMsize = bytes;
        return *this;
    }
    // `count` fuse words, each blank at the word mask; the unused ones 0xFFFF.
    ChipBuilder& Fuses(int count) {
        chip_.FuseCount = count;
        for (int i = 0; i < kMaxFuseWords; ++i)
            chip_.FUSEblank[static_cast<std::size_t>(i)] = i < count ? chip_.WordMask : 0xFFFF;
        return *this;
    }
    // One fuse word for each blank value given; the unused ones 0xFFFF.
    ChipBuilder& FuseBlanks(std::initializer_list<int> blanks) {
        chip_.FuseCount = static_cast<int>(blanks.size());
        chip_.FUSEblank.fill(0xFFFF);
        std::size_t i = 0;
        for (const int blank : blanks)
            chip_.FUSEblank.at(i++) = blank;
        return *this;
    }
    ChipBuilder& Id(int chipId) {
        chip_.ChipID = chipId;
        return *this;
    }
    ChipBuilder& Power(int sequence) {
        chip_.PowerSequence = sequence;
        return *this;
    }
    // How the board writes it: the delay per word, the erase mode and the tries per word.
    ChipBuilder& Programming(int delay, int eraseMode, int tries) {
        chip_.ProgramDelay = delay;
        chip_.EraseMode = eraseMode;
        chip_.ProgramTries = tries;
        return *this;
    }
    ChipBuilder& Flash(bool flash) {
        chip_.FlashChip = flash;
        return *this;
    }
    ChipBuilder& CalWord(bool calWord = true) {
        chip_.CALword = calWord;
        return *this;
    }
    ChipBuilder& BandGap(bool bandGap = true) {
        chip_.BandGap = bandGap;
        return *this;
    }
    ChipBuilder& Flags(std::uint8_t flags) {
        chip_.ChipFlags = flags;
        return *this;
    }

    operator ChipRecord() const { return chip_; }

  private:
    ChipRecord chip_;
};

} // namespace bw::test
