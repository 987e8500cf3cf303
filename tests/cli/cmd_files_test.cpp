// burnwell-cli view and convert, run in-process on the starter chip file.

#include <sstream>

#include <gtest/gtest.h>

#include "cli/commands.h"
#include "codemem/hex_writer.h"
#include "common/text_file.h"
#include "support/temp_dir.h"

namespace bw::cli {
namespace {

std::string Record(const std::string& body) {
    return ":" + body + CheckSum(body);
}

class CliFiles : public ::testing::Test {
  protected:
    struct Result {
        int status;
        std::vector<std::string> out;
        std::string err;
    };

    Result Run(const std::string& command, std::vector<std::string> args,
               const std::string& chip = "16F84A", const std::string& output = {},
               bool eepromOverride = false) {
        CliOptions o;
        o.model = 1;
        o.chip = chip;
        o.command = command;
        o.args = std::move(args);
        o.output = output;
        o.outputGiven = !output.empty();
        o.answers = AnswerPolicy::AlwaysNo;
        o.eepromOverride = eepromOverride;
        std::ostringstream out, err;
        CliPrompter prompter(o, out, err);
        CliOutput output_(false, out, err);
        const std::string dir = std::string(BW_SOURCE_DIR) + "/resources/";
        CliContext ctx{o, dir, ProgramPaths{dir, dir}, prompter, out, err, output_};
        const Command* c = FindCommand(command);
        EXPECT_NE(c, nullptr);
        const int status = c ? c->run(ctx) : -1;
        return {status, SplitLines(out.str()), err.str()};
    }

    std::string Hex(const std::string& name, const std::vector<std::string>& records) {
        std::string text;
        for (const auto& r : records)
            text += r + "\r\n";
        text += ":00000001FF\r\n";
        const std::string path = dir.file(name);
        EXPECT_TRUE(WriteFileAtomic(path, text));
        return path;
    }

    test::TempDir dir;
};

TEST_F(CliFiles, ViewPrintsTheDisplayLinesOnly) {
    const std::string a = Hex("a.hex", {Record("0200000041"
                                               "00"),
                                        Record("02420000"
                                               "4100")});
    const Result r = Run("view", {a});
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.err, "");
    // 16F84A: 1024 words in 128 lines, then an empty line and 64 EEPROM bytes in 8 lines.
    ASSERT_EQ(r.out.size(), 1u + 128u + 2u + 8u);
    EXPECT_EQ(r.out[0], "ROM DATA");
    EXPECT_EQ(r.out[1], "0000: 0041 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF    A.......");
    EXPECT_EQ(r.out[2], "0008: 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF    ........");
    EXPECT_EQ(r.out[129], "");
    EXPECT_EQ(r.out[130], "EEPROM DATA");
    EXPECT_EQ(r.out[131], "0000:   41   FF   FF   FF   FF   FF   FF   FF    A.......");
}

TEST_F(CliFiles, ViewMergesTheFurtherFilesIntoBlankPlaces) {
    const std::string a = Hex("a.hex", {Record("040000004100FF3F")});
    const std::string b = Hex("b.hex", {Record("0400000042004300")});
    const std::string c = Hex("c.hex", {Record("06000000440044004400")});
    const Result r = Run("view", {a, b, c});
    EXPECT_EQ(r.status, kExitOk) << r.err;
    ASSERT_GT(r.out.size(), 1u);
    EXPECT_EQ(r.out[1], "0000: 0041 0043 0044 3FFF 3FFF 3FFF 3FFF 3FFF    ACD.....");
}

TEST_F(CliFiles, UsageAndFailures) {
    const std::string a = Hex("a.hex", {});
    const std::string bad = Hex("bad.hex", {":0200000041FF00"});
    struct Case {
        const char* what;
        std::string command;
        std::vector<std::string> args;
        std::string chip;
        int status;
        const char* errPart;
    };
    const Case cases[] = {
        {"no file", "view", {}, "16F84A", kExitUsage, "needs at least one HEX file"},
        {"no chip", "view", {a}, "", kExitUsage, "needs --chip"},
        {"missing file",
         "view",
         {a, dir.file("nope.hex")},
         "16F84A",
         kExitFailed,
         "nope.hex: No such file or directory"},
        {"unknown chip", "view", {a}, "99Z99", kExitFailed, "no chip 99Z99"},
        {"bad HEX", "view", {a, bad}, "16F84A", kExitFailed, "Error in HEX file - line 0"},
        {"convert without -o", "convert", {a}, "16F84A", kExitUsage, "needs -o FILE"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.command, c.args, c.chip);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << c.what << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.what;
    }
}

TEST_F(CliFiles, ConvertSavesTheMergedImageInTheChipsForm) {
    const std::string a = Hex("a.hex", {Record("040000004100FF3F"), Record("02400E00F13F")});
    const std::string b = Hex("b.hex", {Record("0400000042004300"), Record("02420000"
                                                                           "5A00")});
    const std::string out = dir.file("out.hex");
    const Result r = Run("convert", {a, b}, "16F84A", out);
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_TRUE(r.out.empty());
    const auto lines = ReadTextLines(out).value_or(std::vector<std::string>{});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(0, 17), ":1000000041004300");
    EXPECT_EQ(lines.back(), ":00000001FF");
    EXPECT_NE(std::find(lines.begin(), lines.end(), ":02400E00F13F80"), lines.end());

    // The saved file shows what the two files showed together.
    EXPECT_EQ(Run("view", {out}).out, Run("view", {a, b}).out);
}

TEST_F(CliFiles, ConvertSixteenBitAndEepromOverride) {
    // An INHX32 EEPROM record at 0xF00000 with the bytes 41 42.
    const std::string a = Hex("a.hex", {Record("020000040000"), Record("020000003412"),
                                        Record("0200000400F0"), Record("020000004142")});
    Result plain = Run("view", {a}, "18F242");
    ASSERT_EQ(plain.status, kExitOk) << plain.err;
    const auto eepromLine = [](const Result& r) {
        for (std::size_t i = 0; i + 1 < r.out.size(); ++i)
            if (r.out[i] == "EEPROM DATA") return r.out[i + 1];
        return std::string();
    };
    EXPECT_EQ(eepromLine(plain).substr(0, 16), "0000:   41   42 ");
    const Result over = Run("view", {a}, "18F242", {}, true);
    EXPECT_EQ(eepromLine(over).substr(0, 16), "0000:   41   FF ");

    const std::string out = dir.file("out16.hex");
    ASSERT_EQ(Run("convert", {a}, "18F242", out).status, kExitOk);
    const auto lines = ReadTextLines(out).value_or(std::vector<std::string>{});
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], ":020000040000FA");
    EXPECT_EQ(lines[1].substr(0, 13), ":100000003412");
}

} // namespace
} // namespace bw::cli
