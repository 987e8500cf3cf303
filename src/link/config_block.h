#pragma once
// The 26 bytes that follow the board's 'C' in reply to the configuration read. Positions are
// counted from 1 as in the protocol description; words are low byte first.

#include <array>
#include <cstdint>

namespace bw {

struct ConfigBlock {
    std::array<std::uint8_t, 26> Bytes{};

    // Byte at position 1..26.
    int At(int position) const { return Bytes.at(static_cast<std::size_t>(position - 1)); }
    int ChipIdWord() const { return At(1) | At(2) << 8; }
    int Revision() const { return ChipIdWord() & 0x1F; }
    int DeviceId() const { return ChipIdWord() & 0x3FE0; }
    // Low 4 bits of ID location k (1..8), bytes 3..10.
    int IdDigit(int k) const { return At(k + 2) & 0x0F; }
    // Fuse word k (1..7), bytes 11..24.
    int Fuse(int k) const { return At(9 + 2 * k) | At(10 + 2 * k) << 8; }
    // The OSCAL value, low byte of the calibration word.
    int Oscal() const { return At(25); }
};

} // namespace bw
