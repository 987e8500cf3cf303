#include <gtest/gtest.h>

#include "cli/cli_options.h"

namespace bw::cli {
namespace {

TEST(CliOptions, OptionsStandAnywhereAroundTheCommand) {
    CliOptions o;
    std::string error;
    ASSERT_TRUE(ParseCliOptions({"--dir", "/d", "chip", "--model", "3", "16F84A", "--yes"}, o, &error));
    EXPECT_EQ(o.command, "chip");
    EXPECT_EQ(o.args, std::vector<std::string>{"16F84A"});
    EXPECT_EQ(o.dir, "/d");
    EXPECT_EQ(o.model, 3);
    EXPECT_EQ(o.answers, AnswerPolicy::AlwaysYes);
}

TEST(CliOptions, UsageErrors) {
    const std::vector<std::vector<std::string>> bad = {
        {}, {"--model", "6", "chips"}, {"--model", "x", "chips"}, {"chips", "--dir"},
        {"--frobnicate", "chips"}, {"--cal-style", "maybe", "program"}, {"--count", "0", "auto"},
    };
    for (const auto& argv : bad) {
        CliOptions o;
        std::string error;
        EXPECT_FALSE(ParseCliOptions(argv, o, &error)) << (argv.empty() ? "" : argv[0]);
        EXPECT_FALSE(error.empty());
    }
}

TEST(CliOptions, MessagesBreakAtCarriageReturns) {
    EXPECT_EQ(MessageForTerminal("a\r\rb"), "a\n\nb");
    EXPECT_EQ(MessageForTerminal("a\r\nb"), "a\nb");
}

} // namespace
} // namespace bw::cli
