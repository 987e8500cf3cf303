#pragma once
// A stand-in board wired to a recorder: what the host sends goes in, each chunk the board sends
// is kept apart so tests can check the chunking as well as the bytes.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "boardsim/board.h"

namespace bw::sim::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes B(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

inline Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes Repeat(const Bytes& unit, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i)
        out = Cat(out, unit);
    return out;
}

// A 14-bit flash chip of 1024 words and 64 EEPROM bytes, device ID 0x0560 revision 7.
inline ChipShape Flash14() {
    ChipShape s;
    s.core = CoreTypeCode::BIT14_A;
    s.romWords = 1024;
    s.eepromBytes = 64;
    s.fuseBlank = {0x3FFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    s.fuseCount = 1;
    s.flash = true;
    s.deviceId = 0x0560;
    s.revision = 7;
    return s;
}

// A 14-bit flash chip with an OSCAL word and band-gap bits (1024 words, 128 EEPROM bytes).
inline ChipShape Cal14() {
    ChipShape s = Flash14();
    s.eepromBytes = 128;
    s.fuseBlank[0] = 0x01FF;
    s.calWord = true;
    s.bandGap = true;
    s.oscal = 0x70;
    s.bandGapBits = 2;
    s.deviceId = 0x0F80;
    s.revision = 3;
    return s;
}

// A 16-bit flash chip: 16384 words, 256 EEPROM bytes, seven fuse words.
inline ChipShape Flash16() {
    ChipShape s;
    s.core = CoreTypeCode::BIT16_A;
    s.romWords = 16384;
    s.eepromBytes = 256;
    s.fuseBlank = {0x2700, 0x0F0F, 0x0100, 0x0085, 0xC00F, 0xE00F, 0x400F};
    s.fuseCount = 7;
    s.flash = true;
    s.deviceId = 0x0420;
    s.revision = 4;
    return s;
}

// The chip parameter block for a shape: 'P' 3 and the 11 bytes.
inline Bytes ParameterBlock(const ChipShape& s, int flags = 0) {
    return B({'P', 3, (s.romWords >> 8) & 0xFF, s.romWords & 0xFF, (s.eepromBytes >> 8) & 0xFF,
              s.eepromBytes & 0xFF, static_cast<int>(s.core), flags, 10, 1, 0, 25, 3});
}

struct Harness {
    explicit Harness(BoardOptions options) : board(std::move(options)) {
        board.setSink(
            [this](const std::uint8_t* d, std::size_t n) { chunks.emplace_back(d, d + n); });
    }
    // A board that runs (not held in reset) and has announced itself; the announcement is
    // dropped from the record.
    static BoardOptions Running(ChipShape shape, int type = kBirchA) {
        BoardOptions o;
        o.boardType = type;
        o.chip = shape;
        o.dtr = true; // Birch with positive polarity runs at DTR set
        if (type != kBirchA && type != kBirchBC) o.dtr = false;
        return o;
    }

    // Sends bytes; returns everything the board said meanwhile, joined.
    Bytes send(const Bytes& bytes) {
        chunks.clear();
        board.hostBytes(bytes);
        return all();
    }
    Bytes all() const {
        Bytes out;
        for (const auto& c : chunks)
            out = Cat(out, c);
        return out;
    }

    Board board;
    std::vector<Bytes> chunks;
};

} // namespace bw::sim::test
