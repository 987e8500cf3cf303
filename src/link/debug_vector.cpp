#include "link/debug_vector.h"

#include <cctype>

#include "common/hex_text.h"

namespace bw {

DebugVector MakeDebugVector(const std::string& editText) {
    DebugVector v;
    v.Text = editText.substr(0, 4);
    while (v.Text.size() < 4)
        v.Text.insert(v.Text.begin(), '0');
    int value = VerifyHEX(v.Text);
    if (value < 0) value = 0; // the key filter lets only hex digits in
    const int k = value / 2;
    v.Bytes = {0xF0, static_cast<std::uint8_t>(k >> 8 & 0xFF), static_cast<std::uint8_t>(k & 0xFF)};
    v.CodeText = "0x EF FO " + MyIntToHex(v.Bytes[1], 2) + " " + MyIntToHex(v.Bytes[2], 2);
    return v;
}

std::optional<char> DebugEditKey(char key) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == 8 || c == 13) return c;
    return std::nullopt;
}

} // namespace bw
