#pragma once
// Intel HEX record lines with correct checksums, for suites that write the files they read.

#include <string>
#include <vector>

#include "common/hex_text.h"

namespace bw::test {

// One record line: ":" count, address, type, data bytes, checksum, all upper case.
inline std::string Rec(int address, int type, const std::vector<int>& bytes) {
    int sum = static_cast<int>(bytes.size()) + (address >> 8) + (address & 0xFF) + type;
    std::string line = ":" + MyIntToHex(static_cast<int>(bytes.size()), 2) +
                       MyIntToHex(address, 4) + MyIntToHex(type, 2);
    for (int b : bytes) {
        line += MyIntToHex(b, 2);
        sum += b;
    }
    return line + MyIntToHex((-sum) & 0xFF, 2);
}

// An extended linear address record setting the upper address.
inline std::string Ext(int upper) {
    return Rec(0, 4, {upper >> 8, upper & 0xFF});
}

inline const std::string kEnd = ":00000001FF";

} // namespace bw::test
