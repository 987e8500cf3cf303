#include "common/hex_text.h"

namespace bw {

int HexToDec(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char ToHex(int value) {
    if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
    if (value >= 10 && value <= 14) return static_cast<char>('A' + value - 10);
    return 'F';
}

char CheckASCII(char c) {
    if (HexToDec(c) >= 0) return c;
    if (c >= 'a' && c <= 'f') return static_cast<char>(c - 'a' + 'A');
    return '-';
}

int VerifyHEX(std::string_view text) {
    if (text.size() > 6) return -1;
    int value = 0;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const int digit = HexToDec(c);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

std::string MyIntToHex(int value, int digits) {
    const int high = value / 256;
    const int low = value % 256;
    std::string all{ToHex(high / 16), ToHex(high % 16), ToHex(low / 16), ToHex(low % 16)};
    return digits == 4 ? all : all.substr(2);
}

} // namespace bw
