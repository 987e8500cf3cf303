// The device commands of burnwell-cli, run as a user runs them: against the built-in stand-in
// board, and against burnwell-boardsim over RFC 2217 on loopback.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "common/text_file.h"

namespace bw {
namespace {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

const std::string kDemoHex = BW_SOURCE_DIR "/examples/demo/blink_16f84a.hex";

class CliDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bw-clidevice-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        std::filesystem::create_directory(dir_ + "prog");
        std::filesystem::copy_file(BW_BIN_DIR "/chipinfo.cid", dir_ + "prog/chipinfo.cid");
    }
    void TearDown() override {
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
        std::filesystem::remove_all(dir_);
    }

    CliRun Cli(const std::string& args) {
        const std::string command = std::string("'") + BW_BIN_DIR "/burnwell-cli' --dir '" + dir_ +
                                    "prog' " + args + " </dev/null >'" + dir_ + "out' 2>'" + dir_ +
                                    "err'";
        CliRun run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadWholeFile(dir_ + "out").value_or("?");
        run.err = ReadWholeFile(dir_ + "err").value_or("?");
        return run;
    }

    // Starts burnwell-boardsim for a chip; returns its rfc2217:// address.
    std::string StartBoardSim(const std::string& chip, const std::string& dump) {
        int pipefd[2];
        if (::pipe(pipefd) != 0) return {};
        server_ = ::fork();
        if (server_ == 0) {
            ::dup2(pipefd[1], STDOUT_FILENO);
            ::close(pipefd[0]);
            const std::string chipinfo = dir_ + "prog/chipinfo.cid";
            ::execl(BW_BIN_DIR "/burnwell-boardsim", "burnwell-boardsim", "--port", "0", "--type",
                    "1", "--chip", chip.c_str(), "--chipinfo", chipinfo.c_str(), "--dump",
                    dump.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipefd[1]);
        std::string line;
        char c = 0;
        while (::read(pipefd[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(pipefd[0]);
        const auto at = line.find("rfc2217://");
        return at == std::string::npos ? std::string() : line.substr(at);
    }

    void StopBoardSim() {
        ::kill(server_, SIGTERM);
        ::waitpid(server_, nullptr, 0);
        server_ = -1;
    }

    std::string dir_;
    pid_t server_ = -1;
};

TEST_F(CliDeviceTest, ProgramReadBackAndVerifyOnTheBuiltInStandIn) {
    const std::string common = "--chip 16F84A --port sim --yes ";
    CliRun run = Cli(common + "program '" + kDemoHex + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Programming complete."), std::string::npos) << run.err;

    // The stand-in keeps its chip between runs, as a board keeps the chip in its socket.
    run = Cli(common + "read -o '" + dir_ + "back.hex'");
    ASSERT_EQ(run.status, 0) << run.err;
    run = Cli("--chip 16F84A view '" + dir_ + "back.hex'");
    const CliRun original = Cli("--chip 16F84A view '" + kDemoHex + "'");
    ASSERT_EQ(original.status, 0);
    EXPECT_EQ(run.out, original.out);

    run = Cli(common + "verify '" + kDemoHex + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Data verified"), std::string::npos) << run.out;

    run = Cli(common + "blank");
    // The blank report is the command's result (stdout); a chip that is not blank is a mismatch.
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.out.find("ROM = Not Erased"), std::string::npos) << run.out;
}

TEST_F(CliDeviceTest, ExitStatusTellsTheOutcomesApart) {
    // A verify against other data is a mismatch.
    ASSERT_EQ(Cli("--chip 16F84A --port sim --yes program '" + kDemoHex + "'").status, 0);
    std::ofstream(dir_ + "other.hex") << ":02000000553F6A\r\n:00000001FF\r\n";
    CliRun run = Cli("--chip 16F84A --port sim verify '" + dir_ + "other.hex'");
    EXPECT_EQ(run.status, 4) << run.err;

    // Usage errors, an unknown chip, and a command refused before it starts.
    EXPECT_EQ(Cli("--port sim program").status, 2);
    EXPECT_EQ(Cli("--port sim blank").status, 2);
    EXPECT_EQ(Cli("--chip 16F84A --port nowhere blank").status, 2);
    run = Cli("--chip 99X99 --port sim blank");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("99X99"), std::string::npos);
    EXPECT_EQ(Cli("--chip 16C622A --model 3 --port sim erase").status, 3);
}

TEST_F(CliDeviceTest, JsonLinesCarryStatusProgressMessagesAndResult) {
    CliRun run = Cli("--chip 16F84A --port sim --yes --json program '" + kDemoHex + "'");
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
    const std::string dump = dir_ + "dump.hex";
    const std::string address = StartBoardSim("16F84A", dump);
    ASSERT_FALSE(address.empty());
    const std::string common = "--chip 16F84A --port " + address + " --yes ";
    CliRun run = Cli(common + "program '" + kDemoHex + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    run = Cli(common + "verify '" + kDemoHex + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    StopBoardSim();
    // The board's chip, dumped by the stand-in, holds what the file holds.
    const CliRun fromBoard = Cli("--chip 16F84A view '" + dump + "'");
    const CliRun fromFile = Cli("--chip 16F84A view '" + kDemoHex + "'");
    ASSERT_EQ(fromBoard.status, 0) << fromBoard.err;
    EXPECT_EQ(fromBoard.out, fromFile.out);
}

TEST_F(CliDeviceTest, SilentPortEndsWithNoAnswer) {
    // A pseudo-terminal with nobody behind it: the reset is never answered.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    CliRun run = Cli("--chip 16F84A --port " + slave + " blank");
    ::close(master);
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_NE(run.err.find("Reset failed. Please check..."), std::string::npos) << run.err;
}

} // namespace
} // namespace bw
