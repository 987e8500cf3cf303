#pragma once
// The hexadecimal text conversions every part of the program shares. Their results for odd input
// (lower case, too long, values above 0xFFFF) are relied upon by their callers.

#include <string>
#include <string_view>

namespace bw {

// Value of a hexadecimal text of at most 6 digits (either case), 0 for the empty text, else -1.
int VerifyHEX(std::string_view text);

// Value of one upper-case hex digit, or -1.
int HexToDec(char c);

// Hex digit of 0..14; every other value gives 'F'.
char ToHex(int value);

// 4 upper-case hex digits when digits == 4, else the last two of them. Values above 0xFFFF keep
// their low three digits and get 'F' in front.
std::string MyIntToHex(int value, int digits);

// The character as an upper-case hex digit, or '-'.
char CheckASCII(char c);

} // namespace bw
