#include <gtest/gtest.h>

#include "common/hex_text.h"

namespace bw {
namespace {

TEST(HexText, VerifyHexValuesAndRejections) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"ab", 171},       {"", 0},         {"FFFFFF", 16777215}, {"0000000", -1},
        {"1234567", -1},   {"3F F", -1},    {" 3FF", -1},         {"3fFf", 0x3FFF},
        {"G", -1},         {"-1", -1},      {"000100", 256},      {"8000", 0x8000},
    };
    for (const auto& c : cases) EXPECT_EQ(VerifyHEX(c.text), c.value) << '"' << c.text << '"';
}

TEST(HexText, DigitConversions) {
    EXPECT_EQ(HexToDec('0'), 0);
    EXPECT_EQ(HexToDec('F'), 15);
    EXPECT_EQ(HexToDec('a'), -1);
    EXPECT_EQ(HexToDec('G'), -1);
    EXPECT_EQ(CheckASCII('a'), 'A');
    EXPECT_EQ(CheckASCII('f'), 'F');
    EXPECT_EQ(CheckASCII('7'), '7');
    EXPECT_EQ(CheckASCII('g'), '-');
    EXPECT_EQ(CheckASCII(' '), '-');
    EXPECT_EQ(ToHex(9), '9');
    EXPECT_EQ(ToHex(14), 'E');
    EXPECT_EQ(ToHex(15), 'F');
    EXPECT_EQ(ToHex(16), 'F');
    EXPECT_EQ(ToHex(-1), 'F');
}

TEST(HexText, MyIntToHexKeepsLowDigitsOfLargeValues) {
    EXPECT_EQ(MyIntToHex(0x3FFF, 4), "3FFF");
    EXPECT_EQ(MyIntToHex(0x3FFF, 2), "FF");
    EXPECT_EQ(MyIntToHex(0x12345, 4), "F345");
    EXPECT_EQ(MyIntToHex(0, 4), "0000");
    EXPECT_EQ(MyIntToHex(0xA, 2), "0A");
    EXPECT_EQ(MyIntToHex(0xFFFF, 4), "FFFF");
}

} // namespace
} // namespace bw
