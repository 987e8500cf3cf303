#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "app/decimal_text.h"
#include "app/settings.h"
#include "common/text_file.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/without_root.h"

namespace bw {
namespace {

using Lines = std::vector<std::string>;

// A complete file as a careful user might have left it, with values unlike the defaults.
Lines FullFile() {
    return {"3", "120",     "42",         "16F84A",   "F",
            "4", "F",       "T",          "0",        "T",
            "T", "T",       "/opt/mplab", "/h/a.hex", "/h/b.hex+/h/c.hex",
            "?", "/h/d.hex"};
}

TEST(DecimalText, WhatCountsAsANumber) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"12", 12},
        {"+3", 3},
        {"-1", -1},
        {" 5\t", 5},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"12abc", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
        {"1 2", std::nullopt},
        {"2147483648", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"--1", std::nullopt},
        {"\xff\xfe", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(SettingsRead, NoLinesGiveTheFirstRunValues) {
    // The first-run picture: port 1, Birch-A, Auto Update Files, positive polarity, Insert
    // Original Into File, no chip, no recent files.
    const Settings s = ReadSettingsLines({}, Settings{});
    EXPECT_EQ(s, Settings{});
    EXPECT_EQ(s.Port, 1);
    EXPECT_EQ(s.ProgrammerModel, 1);
    EXPECT_TRUE(s.AutoUpdateFiles1);
    EXPECT_TRUE(s.Positive1);
    EXPECT_EQ(s.CalInsertStyle, 1);
    EXPECT_EQ(s.ChipIndex, -1);
    EXPECT_EQ(s.Recent, (RecentEntries{"?", "?", "?", "?"}));
}

TEST(SettingsRead, MissingLinesTakeDefaultsButLeaveCheckMarks) {
    Settings current;
    current.AutoUpdateFiles1 = false;
    current.Positive1 = false;
    current.EepLineMode = true;
    current.ICSPMode1 = true;
    current.mplabAuto1 = true;
    current.IgnoreBlankCheck1 = true; // line 7 has a default: no
    current.CalInsertStyle = 0;
    current.MplabPath = "/x";
    current.Port = 7;
    current.Recent[0] = "/h/a.hex";
    const Settings s = ReadSettingsLines({}, current);
    EXPECT_FALSE(s.AutoUpdateFiles1);
    EXPECT_FALSE(s.Positive1);
    EXPECT_TRUE(s.EepLineMode);
    EXPECT_TRUE(s.ICSPMode1);
    EXPECT_TRUE(s.mplabAuto1);
    EXPECT_FALSE(s.IgnoreBlankCheck1);
    EXPECT_EQ(s.CalInsertStyle, 1);
    EXPECT_EQ(s.MplabPath, "none");
    EXPECT_EQ(s.Port, 1);
    EXPECT_EQ(s.Recent[0], "?");
}

TEST(SettingsRead, EveryLineOfAFullFile) {
    const Settings s = ReadSettingsLines(FullFile(), Settings{});
    EXPECT_EQ(s.Port, 3);
    EXPECT_EQ(s.ChipCount, 120);
    EXPECT_EQ(s.ChipIndex, 42);
    EXPECT_EQ(s.ChipName, "16F84A");
    EXPECT_FALSE(s.AutoUpdateFiles1);
    EXPECT_EQ(s.ProgrammerModel, 4);
    EXPECT_FALSE(s.Positive1);
    EXPECT_TRUE(s.IgnoreBlankCheck1);
    EXPECT_EQ(s.CalInsertStyle, 0);
    EXPECT_TRUE(s.EepLineMode);
    EXPECT_TRUE(s.ICSPMode1);
    EXPECT_TRUE(s.mplabAuto1);
    EXPECT_EQ(s.MplabPath, "/opt/mplab");
    EXPECT_EQ(s.Recent, (RecentEntries{"/h/a.hex", "/h/b.hex+/h/c.hex", "?", "/h/d.hex"}));
}

TEST(SettingsRead, RecentEntriesOnlyWhenAllFourLinesArePresent) {
    Lines lines = FullFile();
    Settings current;
    current.Recent = {"/old1", "/old2", "/old3", "/old4"};
    for (std::size_t keep : {13u, 14u, 16u}) {
        const Lines cut(lines.begin(), lines.begin() + keep);
        const Settings s = ReadSettingsLines(cut, current);
        EXPECT_EQ(s.Recent, (RecentEntries{"?", "?", "?", "?"})) << keep << " lines";
        EXPECT_EQ(s.MplabPath, "/opt/mplab");
        EXPECT_EQ(s.ChipIndex, 42);
    }
    lines.push_back("extra");
    EXPECT_EQ(ReadSettingsLines(lines, current).Recent[3], "/h/d.hex");
}

TEST(SettingsRead, NumberLinesThatAreNotNumbers) {
    const struct {
        std::size_t line;
        const char* text;
        int (*get)(const Settings&);
        int expected;
    } cases[] = {
        {0, "COM2", [](const Settings& s) { return s.Port; }, -1},
        {0, "", [](const Settings& s) { return s.Port; }, -1},
        {0, "2", [](const Settings& s) { return s.Port; }, 2},
        {1, "lots", [](const Settings& s) { return s.ChipCount; }, -1},
        {2, "3x", [](const Settings& s) { return s.ChipIndex; }, -1},
        {5, "Birch", [](const Settings& s) { return s.ProgrammerModel; }, 1},
        {5, "9", [](const Settings& s) { return s.ProgrammerModel; }, 9}, // no range check
        {8, "7", [](const Settings& s) { return s.CalInsertStyle; }, 1},
        {8, "3", [](const Settings& s) { return s.CalInsertStyle; }, 1},
        {8, "2", [](const Settings& s) { return s.CalInsertStyle; }, 2},
        {8, "0", [](const Settings& s) { return s.CalInsertStyle; }, 0},
        {8, "-1", [](const Settings& s) { return s.CalInsertStyle; }, -1},
        {8, "?", [](const Settings& s) { return s.CalInsertStyle; }, 1},
    };
    for (const auto& c : cases) {
        Lines lines = FullFile();
        lines[c.line] = c.text;
        EXPECT_EQ(c.get(ReadSettingsLines(lines, Settings{})), c.expected)
            << "line " << c.line << " \"" << c.text << '"';
    }
}

TEST(SettingsRead, OnlyAnUpperCaseTIsYes) {
    for (const char* text : {"t", "T ", "True", "Y", "1", ""}) {
        Settings current;
        current.AutoUpdateFiles1 = true;
        Lines lines = FullFile();
        lines[4] = text;
        lines[7] = text;
        EXPECT_FALSE(ReadSettingsLines(lines, current).AutoUpdateFiles1) << text;
        EXPECT_FALSE(ReadSettingsLines(lines, current).IgnoreBlankCheck1) << text;
    }
}

TEST(SettingsRead, UnreadableFileKeepsWhatHasNoDefault) {
    Settings current = ReadSettingsLines(FullFile(), Settings{});
    const Settings s = UnreadableSettings(current);
    EXPECT_EQ(s.Port, 1);
    EXPECT_EQ(s.ChipCount, -1);
    EXPECT_EQ(s.ChipIndex, -1);
    EXPECT_EQ(s.ProgrammerModel, 1);
    EXPECT_TRUE(s.Positive1);
    EXPECT_EQ(s.Recent, (RecentEntries{"?", "?", "?", "?"}));
    EXPECT_EQ(s.MplabPath, current.MplabPath);
    EXPECT_EQ(s.CalInsertStyle, current.CalInsertStyle);
}

TEST(SettingsWrite, LinesOfAStateWithNoChip) {
    Settings s;
    s.ChipCount = 80;
    s.Recent = {"/h/a.hex", "", "?", ""};
    const Lines lines = SettingsLines(s);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines, (Lines{"1", "80", "-1", "", "T", "1", "T", "F", "1", "F", "F", "F", "none",
                            "/h/a.hex", "?", "?", "?"}));
}

TEST(SettingsWrite, TextsWithLineBreaksAreNotSplitAcrossLines) {
    Settings s;
    s.ChipName = "16F\n84";
    s.MplabPath = "/opt/a\rb";
    s.Recent[1] = "/h/x\n.hex";
    const Lines lines = SettingsLines(s);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[12], "none");
    EXPECT_EQ(lines[14], "?");
}

TEST(SettingsFile, WrittenFileReadsBackTheSame) {
    test::TempDir tmp;
    const std::string path = tmp.file("pro.dat");
    const Settings written = ReadSettingsLines(FullFile(), Settings{});
    ASSERT_TRUE(WriteSettingsFile(path, written).ok);
    std::string expected;
    for (const auto& line : FullFile())
        expected += line + "\r\n";
    EXPECT_EQ(ReadWholeFile(path).value(), expected);
    const SettingsLoad load = LoadSettingsFile(path, Settings{});
    EXPECT_EQ(load.source, SettingsSource::Read);
    EXPECT_EQ(load.settings, written);
}

TEST(SettingsFile, MissingEmptyAndOddLineEnds) {
    test::TempDir tmp;
    const std::string path = tmp.file("pro.dat");
    SettingsLoad load = LoadSettingsFile(path, Settings{});
    EXPECT_EQ(load.source, SettingsSource::Missing);
    EXPECT_EQ(load.settings, Settings{});

    ASSERT_TRUE(WriteFileAtomic(path, ""));
    load = LoadSettingsFile(path, Settings{});
    EXPECT_EQ(load.source, SettingsSource::Read);
    EXPECT_EQ(load.settings, Settings{});

    for (const char* end : {"\n", "\r"}) {
        std::string text;
        for (const auto& line : FullFile())
            text += line + end;
        ASSERT_TRUE(WriteFileAtomic(path, text));
        EXPECT_EQ(LoadSettingsFile(path, Settings{}).settings,
                  ReadSettingsLines(FullFile(), Settings{}));
    }
}

TEST(SettingsFile, JunkNeverBreaksTheReader) {
    test::TempDir tmp;
    const std::string path = tmp.file("pro.dat");
    std::string junk;
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 131 + 7) & 0xFF);
    const std::string huge(1 << 20, '9');
    for (const std::string& text : {junk, huge, huge + "\r\n" + huge, std::string(5000, '\n'),
                                    std::string("\0\0\0T\r\n", 6)}) {
        ASSERT_TRUE(WriteFileAtomic(path, text));
        const SettingsLoad load = LoadSettingsFile(path, Settings{});
        EXPECT_EQ(load.source, SettingsSource::Read);
        EXPECT_LE(load.settings.CalInsertStyle, 2);
    }
    // A port of a million nines is not a number.
    ASSERT_TRUE(WriteFileAtomic(path, huge));
    EXPECT_EQ(LoadSettingsFile(path, Settings{}).settings.Port, -1);
}

TEST(SettingsFile, UnreadableFileGivesItsDefaults) {
    test::TempDir tmp;
    const std::string path = tmp.file("pro.dat");
    ASSERT_TRUE(WriteTextLinesAtomic(path, FullFile()));
    ::chmod(path.c_str(), 0);
    Settings current;
    current.MplabPath = "/kept";
    const bool behaved = test::WithoutRoot([&] {
        const SettingsLoad load = LoadSettingsFile(path, current);
        return load.source == SettingsSource::Unreadable &&
               load.settings == UnreadableSettings(current) && load.settings.MplabPath == "/kept";
    });
    EXPECT_TRUE(behaved);
}

TEST(SettingsFile, FailedShutdownWriteWarnsAndKeepsTheOldFile) {
    test::TempDir tmp;
    test::ScriptedPrompter prompter(test::Unscripted::Ok);
    // A directory that is not there cannot take the file, even for root.
    const std::string lost = tmp.file("gone/pro.dat");
    EXPECT_FALSE(SaveSettingsAtShutdown(lost, Settings{}, prompter));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MsgKind::Warning);
    EXPECT_EQ(prompter.asked[0].buttons, MsgButtons::Ok);
    EXPECT_NE(prompter.asked[0].text.find(lost), std::string::npos);

    const std::string path = tmp.file("pro.dat");
    ASSERT_TRUE(WriteTextLinesAtomic(path, FullFile()));
    EXPECT_TRUE(SaveSettingsAtShutdown(path, Settings{}, prompter));
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(LoadSettingsFile(path, Settings{}).settings, Settings{});

    // A directory that does not take the new file: the old one stays.
    ::chmod(tmp.dir().c_str(), 0555);
    ::chmod(path.c_str(), 0666);
    const bool refused = test::WithoutRoot([&] {
        const SettingsWriteResult result =
            WriteSettingsFile(path, ReadSettingsLines(FullFile(), {}));
        return !result.ok && !result.message.empty();
    });
    ::chmod(tmp.dir().c_str(), 0755);
    EXPECT_TRUE(refused);
    EXPECT_EQ(LoadSettingsFile(path, Settings{}).settings, Settings{});
}

} // namespace
} // namespace bw
