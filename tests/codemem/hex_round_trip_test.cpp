// Save, then load back through the HEX reader: every form gives back what was saved, within what
// the form carries (fuse words 5 to 7 of 16-bit chips, and the ID and EEPROM of most 12-bit
// chips, are not written and come back blank).

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "codemem/hex_reader.h"
#include "codemem/hex_writer.h"
#include "support/required_tool.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "writer_test_chips.h"

namespace bw {
namespace {

CodeMemory Patterned(const ChipRecord& chip) {
    CodeMemory m;
    ResetCodeMemory(m, chip, true);
    for (std::size_t i = 0; i < m.ROM.size(); i += 3)
        m.ROM[i] = static_cast<std::uint16_t>((i * 40503u) & chip.WordMask);
    for (std::size_t i = 0; i < m.EEPROM.size(); i += 2)
        m.EEPROM[i] = static_cast<std::uint8_t>(i);
    m.IdText = chip.WordMask == 0xFFFF ? "0123ABCD" : "5A6B";
    for (int i = 0; i < chip.FuseCount; ++i)
        m.Fuse[i] = (0x0F0F + 0x1111 * i) & chip.WordMask;
    return m;
}

struct Case {
    const char* name;
    ChipRecord chip;
    bool idAndEepromCarried;
};

TEST(HexRoundTrip, EveryFormGivesBackWhatItCarries) {
    ChipRecord big16 = testchips::High16();
    big16.ROMsize = 65536;
    // Its ID lies right behind a ROM of no multiple of 32 words, where blank padding would go.
    ChipRecord short54 = testchips::Pic16F54();
    short54.ROMsize = 40;
    const Case cases[] = {
        {"14-bit", testchips::Mid14(), true},
        {"14-bit two fuses", testchips::Mid14TwoFuses(), true},
        {"12-bit with CALword", testchips::Base12Cal(), false},
        {"16F54", testchips::Pic16F54(), true},
        {"16F54 entry with a 40-word ROM", short54, true},
        {"16-bit", testchips::High16(), true},
        {"16-bit, 64K words", big16, true},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodeMemory saved = Patterned(c.chip);
        test::ScriptedPrompter p(test::Unscripted::No);
        const std::string path = dir.file("round.hex");
        ASSERT_TRUE(
            SaveHexFileForChip(path, saved, c.chip, SetProgrammingDataSize(saved, c.chip), p));
        const auto content = LoadTheHexFile(path, c.chip, false, p);
        ASSERT_TRUE(content.has_value());
        EXPECT_TRUE(p.asked.empty());
        CodeMemory loaded;
        ResetCodeMemory(loaded, c.chip, true);
        ApplyHexFile(*content, false, c.chip, loaded);

        EXPECT_EQ(loaded.ROM, saved.ROM);
        // Every form carries all of the chip's configuration words (16-bit ones too).
        for (int i = 0; i < kMaxFuseWords; ++i)
            EXPECT_EQ(loaded.Fuse[i], i < c.chip.FuseCount ? saved.Fuse[i] : c.chip.FUSEblank[i])
                << "fuse word " << i + 1;
        if (c.idAndEepromCarried) {
            EXPECT_EQ(loaded.EEPROM, saved.EEPROM);
            EXPECT_EQ(loaded.IdText, saved.IdText);
        } else {
            EXPECT_EQ(loaded.IdText, "FFFF");
        }
    }
}

} // namespace
} // namespace bw

// Files made by gputils' assembler: load, save, load again gives the same code memory. (The 18F
// source sets no configuration: gpasm writes 18F configuration bytes in odd-length records,
// which the reader's fuse pass refuses.)
namespace bw {
namespace {

struct GpasmCase {
    const char* name;
    const char* processor;
    const char* source;
    ChipRecord chip;
};

TEST(HexRoundTrip, GpasmFilesSurviveLoadSaveLoad) {
    BW_REQUIRE_TOOL("gpasm", "gputils");
    const GpasmCase cases[] = {
        {"16F84A", "16f84a",
         "    __config 0x3FF1\n    __idlocs 0x1234\n    org 0\n    goto start\n    org 4\n"
         "start:\n    movlw 0x41\n    movwf 0x0C\n    goto start\n    org 0x2100\n"
         "    de \"Hi\", 1, 2\n    end\n",
         testchips::Mid14()},
        {"18F452", "18f452",
         "    org 0\n    goto start\n    org 0x20\nstart:\n"
         "    movlw 0x41\n    bra start\n    org 0x200000\n    db 1, 2, 3, 4, 5, 6, 7, 8\n"
         "    org 0xF00000\n    de \"Hi\", 1, 2\n    end\n",
         testchips::High16()},
    };
    test::TempDir dir;
    for (const GpasmCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string asmFile = dir.file(std::string(c.name) + ".asm");
        const std::string gpHex = dir.file(std::string(c.name) + ".hex");
        {
            std::ofstream out(asmFile);
            out << c.source;
        }
        const std::string cmd = "gpasm -p" + std::string(c.processor) + " -o " + gpHex + " " +
                                asmFile + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);

        test::ScriptedPrompter p(test::Unscripted::No);
        const auto first = LoadTheHexFile(gpHex, c.chip, false, p);
        ASSERT_TRUE(first.has_value());
        CodeMemory m1;
        ResetCodeMemory(m1, c.chip, true);
        ApplyHexFile(*first, false, c.chip, m1);
        EXPECT_NE(m1.ROM[0], c.chip.WordMask); // the program is there

        const std::string saved = dir.file(std::string(c.name) + "-saved.hex");
        CodeMemory toSave = m1;
        ASSERT_TRUE(
            SaveHexFileForChip(saved, toSave, c.chip, SetProgrammingDataSize(toSave, c.chip), p));
        const auto second = LoadTheHexFile(saved, c.chip, false, p);
        ASSERT_TRUE(second.has_value());
        CodeMemory m2;
        ResetCodeMemory(m2, c.chip, true);
        ApplyHexFile(*second, false, c.chip, m2);

        EXPECT_TRUE(p.asked.empty());
        EXPECT_EQ(m2.ROM, m1.ROM);
        EXPECT_EQ(m2.EEPROM, m1.EEPROM);
        EXPECT_EQ(m2.IdText, m1.IdText);
        EXPECT_EQ(m1.EEPROM[0], 'H');
        const int carried = c.chip.WordMask == 0xFFFF ? 4 : c.chip.FuseCount;
        for (int i = 0; i < carried; ++i)
            EXPECT_EQ(m2.Fuse[i], m1.Fuse[i]) << i;
    }
}

} // namespace
} // namespace bw
