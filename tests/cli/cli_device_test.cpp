// The device commands of burnwell-cli, run as a user runs them: against the built-in stand-in
// board, and against burnwell-boardsim over RFC 2217 on loopback.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "cli_runner.h"
#include "common/text_file.h"
#include "support/pty.h"

namespace bw {
namespace {

const std::string kDemoHex = BW_SOURCE_DIR "/examples/demo/blink_16f84a.hex";

class CliDeviceTest : public ::testing::Test {
  protected:
    test::CliResult Cli(const std::vector<std::string>& args) { return cli.Run(args); }
    // The options every run of a case shares, then the command.
    static std::vector<std::string> With(std::vector<std::string> common,
                                         const std::vector<std::string>& command) {
        common.insert(common.end(), command.begin(), command.end());
        return common;
    }

    test::CliRunner cli;
};

TEST_F(CliDeviceTest, ProgramReadBackAndVerifyOnTheBuiltInStandIn) {
    const std::vector<std::string> common{"--chip", "16F84A", "--port", "sim", "--yes"};
    test::CliResult run = Cli(With(common, {"program", kDemoHex}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Programming complete."), std::string::npos) << run.err;

    // The stand-in keeps its chip between runs, as a board keeps the chip in its socket.
    run = Cli(With(common, {"read", "-o", cli.Path("back.hex")}));
    ASSERT_EQ(run.status, 0) << run.err;
    run = Cli({"--chip", "16F84A", "view", cli.Path("back.hex")});
    const test::CliResult original = Cli({"--chip", "16F84A", "view", kDemoHex});
    ASSERT_EQ(original.status, 0);
    EXPECT_EQ(run.out, original.out);

    run = Cli(With(common, {"verify", kDemoHex}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Data verified"), std::string::npos) << run.out;

    run = Cli(With(common, {"blank"}));
    // The blank report is the command's result (stdout); a chip that is not blank is a mismatch.
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.out.find("ROM = Not Erased"), std::string::npos) << run.out;
}

TEST_F(CliDeviceTest, ExitStatusTellsTheOutcomesApart) {
    // A verify against other data is a mismatch.
    ASSERT_EQ(Cli({"--chip", "16F84A", "--port", "sim", "--yes", "program", kDemoHex}).status, 0);
    cli.Write("other.hex", ":02000000553F6A\r\n:00000001FF\r\n");
    test::CliResult run =
        Cli({"--chip", "16F84A", "--port", "sim", "verify", cli.Path("other.hex")});
    EXPECT_EQ(run.status, 4) << run.err;

    // Usage errors, an unknown chip, and a command refused before it starts.
    EXPECT_EQ(Cli({"--port", "sim", "program"}).status, 2);
    EXPECT_EQ(Cli({"--port", "sim", "blank"}).status, 2);
    EXPECT_EQ(Cli({"--chip", "16F84A", "--port", "nowhere", "blank"}).status, 2);
    run = Cli({"--chip", "99X99", "--port", "sim", "blank"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("99X99"), std::string::npos);
    EXPECT_EQ(Cli({"--chip", "16C622A", "--model", "3", "--port", "sim", "erase"}).status, 3);
}

TEST_F(CliDeviceTest, JsonLinesCarryStatusProgressMessagesAndResult) {
    test::CliResult run =
        Cli({"--chip", "16F84A", "--port", "sim", "--yes", "--json", "program", kDemoHex});
    ASSERT_EQ(run.status, 0) << run.err;
    // Every line is one object; the last one is the result.
    std::vector<QJsonObject> lines;
    for (const std::string& line : SplitLines(run.out)) {
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
        ASSERT_TRUE(doc.isObject()) << line;
        lines.push_back(doc.object());
    }
    ASSERT_FALSE(lines.empty());
    auto has = [&](const char* type, const char* key, const QJsonValue& value) {
        return std::any_of(lines.begin(), lines.end(), [&](const QJsonObject& o) {
            return o["type"] == type && (key == nullptr || o[key] == value);
        });
    };
    EXPECT_TRUE(has("status", "text", "Programming ROM..."));
    EXPECT_TRUE(has("progress", nullptr, {}));
    EXPECT_EQ(lines.back()["type"], "result");
    EXPECT_EQ(lines.back()["outcome"], "success");
    EXPECT_EQ(lines.back()["exit"], 0);
}

TEST_F(CliDeviceTest, ProgramsTheStandInExecutableOverRfc2217) {
    const std::string dump = cli.Path("dump.hex");
    test::BoardSim sim({"--type", "1", "--chip", "16F84A", "--chipinfo",
                        cli.Path("prog/chipinfo.cid"), "--dump", dump});
    ASSERT_FALSE(sim.Address().empty());
    const std::vector<std::string> common{"--chip", "16F84A", "--port", sim.Address(), "--yes"};
    test::CliResult run = Cli(With(common, {"program", kDemoHex}));
    ASSERT_EQ(run.status, 0) << run.err;
    run = Cli(With(common, {"verify", kDemoHex}));
    EXPECT_EQ(run.status, 0) << run.err;
    sim.Stop();
    // The board's chip, dumped by the stand-in, holds what the file holds.
    const test::CliResult fromBoard = Cli({"--chip", "16F84A", "view", dump});
    const test::CliResult fromFile = Cli({"--chip", "16F84A", "view", kDemoHex});
    ASSERT_EQ(fromBoard.status, 0) << fromBoard.err;
    EXPECT_EQ(fromBoard.out, fromFile.out);
}

TEST_F(CliDeviceTest, SilentPortEndsWithNoAnswer) {
    // A pseudo-terminal with nobody behind it: the reset is never answered.
    test::PtyPair line;
    ASSERT_TRUE(line.ok());
    test::CliResult run = Cli({"--chip", "16F84A", "--port", line.slave(), "blank"});
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_NE(run.err.find("Reset failed. Please check..."), std::string::npos) << run.err;
}

} // namespace
} // namespace bw
