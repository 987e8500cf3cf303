#include <gtest/gtest.h>

#include "chipdb/text_helpers.h"

namespace bw {
namespace {

TEST(TextHelpers, TrimSpacesDropsBlanksControlsAndNonAscii) {
    EXPECT_EQ(TrimSpaces(" a\tb\x01" "c\x7f d\xc3\xa9!"), "abc\x7f"
                                                       "d!");
    EXPECT_EQ(NormaliseKeyLine("ChipName = pic 16f84a\r"), "CHIPNAME=PIC16F84A");
}

TEST(TextHelpers, ExtractNextWord) {
    struct Case {
        std::string text, word, rest;
    };
    const Case cases[] = {
        {"  LIST1 FUSE1", "LIST1", " FUSE1"},
        {"\t\x01LIST1", "LIST1", ""},             // leading control characters are skipped
        {"LIST1", "LIST1", ""},                   // the word ends the text
        {"   ", "", ""},                          // nothing but blanks
        {"LI\tST1 FUSE1", "", "LI\tST1 FUSE1"},   // a control character spoils the word
        {"3FFF\xc3\xa9 x", "3FFF\xc3\xa9", " x"}, // non-ASCII is part of a word
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ExtractNextWord(text), c.word) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(TextHelpers, ExtractItemName) {
    struct Case {
        std::string text, name, rest;
    };
    const Case cases[] = {
        {R"(  "WDT" "Enabled"=3FFF)", "WDT", R"("Enabled"=3FFF)"},
        {R"("Code Protect"  )", "Code Protect", ""},
        {R"("RC" = 3FFF)", "RC", "= 3FFF"},
        {"    ", "", ""},
        {R"(WDT" x)", "", R"(WDT" x)"}, // no opening quote
        {R"( "WDT)", "", R"("WDT)"},    // no closing quote
        {R"("" "x")", "", R"("" "x")"}, // empty name
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ExtractItemName(text), c.name) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(TextHelpers, ParseWholeNumber) {
    EXPECT_EQ(ParseWholeNumber("0"), 0);
    EXPECT_EQ(ParseWholeNumber("050"), 50);
    EXPECT_EQ(ParseWholeNumber("2147483647"), 2147483647);
    for (const char* bad : {"", "-1", "+1", "1a", "2147483648", "99999999999999999999"})
        EXPECT_FALSE(ParseWholeNumber(bad).has_value()) << bad;
}

} // namespace
} // namespace bw
