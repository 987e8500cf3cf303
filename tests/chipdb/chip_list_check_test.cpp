#include <gtest/gtest.h>

#include "chipdb/chip_fixture.h"
#include "chipdb/chip_list_check.h"

namespace bw {
namespace {

using test::Entry16F84A;
using test::EntryNamed;
using test::EntryWith;
using test::JoinEntries;

int Check(std::vector<std::string> lines, std::string* name = nullptr) {
    return SyntaxCheckChipList(lines, name);
}

TEST(SyntaxCheck, TheExampleEntryAndTwoEntriesPass) {
    EXPECT_EQ(Check(Entry16F84A()), -1);
    EXPECT_EQ(Check(JoinEntries({Entry16F84A(), EntryNamed("16F628")})), -1);
    // Any closing line that does not begin with LIST will do, even one that looks like a key.
    auto lines = JoinEntries({Entry16F84A(), EntryNamed("16F628")});
    lines[22] = "INCLUDE=N";
    EXPECT_EQ(Check(lines), -1);
}

TEST(SyntaxCheck, KeyLinesAreNormalisedInMemory) {
    auto lines = EntryWith("CHIPNAME=", "ChipName = pic 16f84a\t");
    lines[1] = " include = y";
    EXPECT_EQ(SyntaxCheckChipList(lines), -1);
    EXPECT_EQ(lines[0], "CHIPNAME=PIC16F84A");
    EXPECT_EQ(lines[1], "INCLUDE=Y");
    // List lines keep their case and blanks.
    EXPECT_EQ(lines[18], R"(LIST1 FUSE1 "WDT" "Enabled"=3FFF "Disabled"=3FFB)");
}

TEST(SyntaxCheck, KeyValues) {
    struct Case {
        std::string line;
        bool ok;
    };
    const Case cases[] = {
        {"CHIPNAME=", false},
        {"INCLUDE=y", true},
        {"INCLUDE=YES", false},
        {"SOCKETIMAGE=28NPIN", true},
        {"SOCKETIMAGE=20PIN", false},
        {"ERASEMODE=7", true},
        {"ERASEMODE=8", false},
        {"FLASHCHIP=", false},
        {"POWERSEQUENCE=VPP2FASTVCC", true},
        {"POWERSEQUENCE=VPP3VCC", false},
        {"PROGRAMDELAY=0", true},
        {"PROGRAMDELAY=-1", false},
        {"PROGRAMTRIES=x", false},
        {"OVERPROGRAM=25", true},
        {"CORETYPE=bit14_h", true},
        {"CORETYPE=BIT14_I", false},
        {"ROMSIZE=0", true},
        {"ROMSIZE=8000", true},
        {"ROMSIZE=0401", false},
        {"ROMSIZE=8100", false},
        {"ROMSIZE=1000000", false},
        {"EEPROMSIZE=00", true},
        {"EEPROMSIZE=0", false},
        {"EEPROMSIZE=000100", true},
        {"EEPROMSIZE=0010000", true},
        {"EEPROMSIZE=0010001", false},
        {"EEPROMSIZE=G040", false},
        {"FUSEBLANK=3FFF 3FFF", true},
        {"FUSEBLANK=FFFFFFFFFFFFFFFFFFFFFFFFFFFF", true},
        {"FUSEBLANK=3FFF3FFF3FFF", false},
        {"FUSEBLANK=3FF", false},
        {"FUSEBLANK=3FFG", false},
        {"CPWARN=N", true},
        {"CHIPID=FFFF", true},
        {"CHIPID=XYZ", false},
        {"CHIPID=1234567", false},
    };
    for (const auto& c : cases) {
        const std::string key = c.line.substr(0, c.line.find('=') + 1);
        auto lines = EntryWith(key, c.line);
        std::string name;
        const int expected = c.ok ? -1 : [&] {
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (lines[i] == c.line) return static_cast<int>(i);
            return -2;
        }();
        EXPECT_EQ(Check(lines, &name), expected) << c.line;
    }
}

TEST(SyntaxCheck, KeysMustStandInOrder) {
    auto lines = Entry16F84A();
    std::swap(lines[3], lines[4]);
    EXPECT_EQ(Check(lines), 3);
}

TEST(SyntaxCheck, ListLines) {
    struct Case {
        std::string line;
        bool ok;
    };
    const Case cases[] = {
        {R"(list1 fuse1 "WDT" "On"=3fff)", true},
        {R"(LIST1 FUSE1   "WDT"   "On" = 3FFF   "Off"=3FFB)", true},
        {R"(LIST2 FUSE1 "WDT" "On"=3FFF)", false}, // first list must be LIST1
        {R"(LIST1 FUSE2 "WDT" "On"=3FFF)", false}, // one fuse word only
        {R"(LIST1 FUSE0 "WDT" "On"=3FFF)", false},
        {R"(LIST1 CONF1 "WDT" "On"=3FFF)", false}, // only FUSE names a fuse word
        {R"(LIST1 FUSE "WDT" "On"=3FFF)", false},
        {R"(LIST1 FUSE1 "On"=3FFF)", false},        // title, then no option
        {R"(LIST1 FUSE1 "WDT")", false},            // no option
        {R"(LIST1 FUSE1 WDT "On"=3FFF)", false},    // title not quoted
        {R"(LIST1 FUSE1 "WDT" "On"=3FFF )", false}, // blank after the last value
        {R"(LIST1 FUSE1 "WDT" "O&n"=3FFF)", false}, // & in a name
        {R"(LIST1 FUSE1 "WDT" "On" 3FFF)", false},  // no =
        {R"(LIST1 FUSE1 "WDT" "On"=3FF)", false},
        {R"(LIST1 FUSE1 "WDT" "On"=3FFFF)", false},
        {R"(LIST1 FUSE1 "WDT" "On"=3FFG)", false},
        {R"(LIST1 FUSE1 "WDT" "On"=3FFF&3FFB)", false}, // pairs need two fuse words
        {"LIST1 FUSE1 \"WDT\" \"On\"=3FFF\t", false},   // a tab spoils the value
        {"LIST1\tFUSE1 \"WDT\" \"On\"=3FFF", true},     // a spoiled first word closes the entry
    };
    for (const auto& c : cases) {
        auto lines = Entry16F84A();
        lines.resize(18);
        lines.push_back(c.line);
        EXPECT_EQ(Check(lines), c.ok ? -1 : 18) << c.line;
    }
}

TEST(SyntaxCheck, PairedOptionsAndListNumbers) {
    auto two = EntryWith("FUSEBLANK=", "FUSEBLANK=3FFF3FFF", EntryNamed("16F88"));
    two.push_back(R"(LIST1 FUSE1 "CCP" "RB0"=3FFF&3FFF "RB3"=2FFF&3FFE)");
    two.push_back(R"(LIST2 FUSE2 "IESO" "On"=3FFF "Off"=3FFD)");
    EXPECT_EQ(Check(two), -1);

    auto many = EntryNamed("X");
    for (int n = 1; n <= 35; ++n)
        many.push_back("LIST" + std::to_string(n) + R"( FUSE1 "T" "A"=3FFF)");
    EXPECT_EQ(Check(many), 18 + 34); // LIST35 is refused

    auto skipped = EntryNamed("X", {R"(LIST1 FUSE1 "T" "A"=3FFF)", R"(LIST3 FUSE1 "T" "A"=3FFF)"});
    EXPECT_EQ(Check(skipped), 19);

    // List numbering starts again in the next entry.
    EXPECT_EQ(Check(JoinEntries({Entry16F84A(), Entry16F84A()})), -1);
}

TEST(SyntaxCheck, FaultsReportLineIndexAndEntryName) {
    std::string name = "stale";
    EXPECT_EQ(Check({""}, &name), 0); // a first line that is empty
    EXPECT_EQ(name, "");

    auto lines = JoinEntries({Entry16F84A(), EntryNamed("16F628")});
    lines.insert(lines.begin() + 22, ""); // two empty lines between the entries
    EXPECT_EQ(Check(lines, &name), 23);
    EXPECT_EQ(name, "16F84A"); // the last CHIPNAME accepted

    lines =
        JoinEntries({Entry16F84A(), EntryWith("ROMSIZE=", "romsize = 0401", EntryNamed("a b"))});
    EXPECT_EQ(SyntaxCheckChipList(lines, &name), 33);
    EXPECT_EQ(name, "AB");
    EXPECT_EQ(SyntaxErrorMessage(name, 33, lines[33]),
              "Chip configuration file contains syntax errors.\r\rAB  Line 33  ROMSIZE=0401");
}

TEST(SyntaxCheck, AFileEndingInsideAnEntryPasses) {
    auto lines = JoinEntries({Entry16F84A(), EntryNamed("16F628")});
    lines.resize(30);
    EXPECT_EQ(Check(lines), -1);
}

} // namespace
} // namespace bw
