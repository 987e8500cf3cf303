// What a user sends us when a board does not answer: the wire trace of a run, the list of the
// machine's ports, and the board check, each run as the user runs burnwell-cli.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QJsonObject>
#include <sstream>

#include "cli_runner.h"
#include "common/text_file.h"
#include "support/pty.h"
#include "support/without_root.h"

namespace bw {
namespace {

const std::string kDemoHex = BW_SOURCE_DIR "/examples/demo/blink_16f84a.hex";

struct TraceLine {
    long long us = 0;
    std::string word;
    std::string rest;
};

std::vector<TraceLine> ParseTrace(const std::string& text) {
    std::vector<TraceLine> lines;
    for (const std::string& raw : SplitLines(text)) {
        std::istringstream in(raw);
        TraceLine t;
        in >> t.us >> t.word;
        std::getline(in, t.rest);
        if (!t.rest.empty() && t.rest[0] == ' ') t.rest.erase(0, 1);
        lines.push_back(t);
    }
    return lines;
}

// The index of the first line at or after `from` with this word whose rest starts with `prefix`.
std::size_t Find(const std::vector<TraceLine>& lines, std::size_t from, const std::string& word,
                 const std::string& prefix = {}) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].word == word && lines[i].rest.rfind(prefix, 0) == 0) return i;
    return std::string::npos;
}

// burnwell-boardsim's address: rfc2217://... or, served on a pseudo-terminal, its device.
std::string PortOf(const test::BoardSim& sim) {
    const std::string& a = sim.Address();
    return a.rfind("pty ", 0) == 0 ? a.substr(4) : a;
}

TEST(CliTrace, AProgramRunShowsResetAnnouncementCommandsAndRepliesInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> server;
        std::string line; // how the applied settings are known
    };
    for (const Case& c : {Case{"rfc2217", {}, "19200 8N1 (acknowledged by the server)"},
                          // A pseudo-terminal has no DTR: the board announces itself once the 1 s pulse is over
                          // and well before the watchdog gives up 1.4 s later.
                          Case{"pty", {"--pty", "--announce-ms", "1700"},
                               "19200 8N1 (read back from the driver)"}}) {
        SCOPED_TRACE(c.name);
        test::CliRunner cli;
        std::vector<std::string> server{"--type", "1", "--chip", "16F84A", "--chipinfo",
                                        cli.Path("prog/chipinfo.cid")};
        server.insert(server.end(), c.server.begin(), c.server.end());
        test::BoardSim sim(server);
        ASSERT_FALSE(sim.Address().empty());
        const test::CliResult run = cli.Run({"--chip", "16F84A", "--port", PortOf(sim), "--yes",
                                             "--trace", "wire.txt", "program", kDemoHex});
        ASSERT_EQ(run.status, 0) << run.Both();
        const std::string text = cli.Read("wire.txt");
        const auto lines = ParseTrace(text);

        const std::size_t open = Find(lines, 0, "open", PortOf(sim));
        ASSERT_NE(open, std::string::npos) << text;
        // From the opening on, the clock only rises.
        for (std::size_t i = open + 1; i < lines.size(); ++i)
            ASSERT_LE(lines[i - 1].us, lines[i].us) << "line " << i << "\n" << text;
        EXPECT_NE(Find(lines, open, "line", c.line), std::string::npos) << text;
        // Birch-A, positive polarity: DTR cleared holds the board in reset, set starts it.
        const std::size_t held = Find(lines, open, "dtr", "0");
        const std::size_t started = Find(lines, held, "dtr", "1");
        const std::size_t announced = Find(lines, started, "rx", "2 42 01 |B.|");
        const std::size_t command = Find(lines, announced, "command", "program");
        const std::size_t sent = Find(lines, command, "tx");
        const std::size_t reply = Find(lines, sent, "rx");
        const std::size_t outcome = Find(lines, reply, "outcome", "program success");
        const std::size_t closed = Find(lines, outcome, "close");
        for (std::size_t at : {held, started, announced, command, sent, reply, outcome, closed})
            EXPECT_NE(at, std::string::npos) << text;
        // The pulse lasts the second the board needs to reset.
        if (held != std::string::npos && started != std::string::npos) {
            EXPECT_GE(lines[started].us - lines[held].us, 1'000'000) << text;
        }
        // Nothing but the format's own words.
        for (const TraceLine& l : lines)
            EXPECT_NE(std::string(" open close line dtr rts purge tx rx state watchdog command "
                                  "outcome note ")
                          .find(" " + l.word + " "),
                      std::string::npos)
                << l.word;
    }
}

TEST(CliTrace, ASilentBoardShowsTheWatchdogAndTheOutcome) {
    test::CliRunner cli;
    test::PtyPair line; // nobody behind it
    ASSERT_TRUE(line.ok());
    const test::CliResult run = cli.Run({"--port", line.slave(), "--trace", "-", "reset"});
    EXPECT_EQ(run.status, 5) << run.Both();
    const auto all = ParseTrace(run.err);
    EXPECT_NE(Find(all, 0, "watchdog", "reset failed"), std::string::npos) << run.err;
    EXPECT_NE(Find(all, 0, "outcome", "reset no-answer"), std::string::npos) << run.err;
    EXPECT_EQ(Find(all, 0, "rx"), std::string::npos) << run.err;
}

TEST(CliTrace, AFileThatCannotBeWrittenIsToldBeforeTheBoardIsTouched) {
    test::CliRunner cli;
    const test::CliResult run =
        cli.Run({"--port", "sim", "--trace", "no/such/dir/wire.txt", "reset"});
    EXPECT_EQ(run.status, 1) << run.Both();
    EXPECT_NE(run.err.find("cannot write the trace"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Resetting"), std::string::npos) << run.err;
}

TEST(CliPorts, APseudoTerminalNamedInPortsConfIsListedWithItsNumber) {
    test::CliRunner cli;
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    cli.Write("prog/ports.conf", "# the bench\n3 = " + pty.slave() + "\n4 = sim\nbad line\n");
    const test::CliResult text = cli.Run({"ports"});
    ASSERT_EQ(text.status, 0) << text.Both();
    EXPECT_NE(text.out.find("  3  " + pty.slave() + "  (ports.conf line 2)"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("  4  the stand-in board (sim)  (ports.conf line 3)"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.err.find("line 4"), std::string::npos) << text.err; // the bad line, told

    const test::CliResult json = cli.Run({"ports", "--json"});
    ASSERT_EQ(json.status, 0) << json.Both();
    bool seen = false;
    for (const QJsonObject& o : test::JsonLines(json.out)) {
        if (o["type"] != "port-number" || o["number"] != 3) continue;
        seen = true;
        EXPECT_EQ(o["source"], "ports.conf");
        EXPECT_EQ(o["confLine"], 2);
        EXPECT_EQ(o["address"].toString().toStdString(), pty.slave());
        EXPECT_EQ(o["device"].toObject()["access"], "ok");
    }
    EXPECT_TRUE(seen) << json.out;
}

// Run by a user without rights to the device: as root, the run gives root up first.
TEST(CliPorts, ADeviceWeMayNotOpenIsReportedAsNotPermitted) {
    test::CliRunner cli;
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ASSERT_EQ(::chmod(pty.slave().c_str(), 0), 0);
    cli.Write("prog/ports.conf", "2 = " + pty.slave() + "\n");
    // The user the run becomes works in the test's directory.
    for (const std::string& d : {cli.Dir(), cli.Path("prog")})
        ASSERT_EQ(::chmod(d.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(cli.Path("prog/ports.conf").c_str(), 0644), 0);
    EXPECT_TRUE(test::WithoutRoot([&] {
        const test::CliResult run = cli.Run({"ports"});
        return run.status == 0 &&
               run.out.find("  2  " + pty.slave()) != std::string::npos &&
               run.out.find("not permitted: add yourself to the group") != std::string::npos;
    }));
}

} // namespace
} // namespace bw

namespace bw {
namespace {

TEST(CliCheck, TellsASilentBoardAnotherModelAndABoardThatAnswersApart) {
    struct Case {
        const char* name;
        std::vector<std::string> server; // the stand-in's board type and fault plan
        int status;
        std::vector<std::string> said; // in the report, in this order
        std::string notSaid;
    };
    const std::string opened = "Port opened: rfc2217://";
    const std::string line = "Line set: 19200 8N1 (acknowledged by the server)";
    const std::string pulse = "Reset pulse sent: DTR cleared for 1 s, then set (Birch-A, positive";
    for (const Case& c : {
             Case{"answers", {"--type", "1"}, 0,
                  {opened, line, pulse, "Announcement heard: Birch-A board",
                   "Protocol number: P018", "The board answers as expected."},
                  "Likely causes"},
             Case{"another model", {"--type", "3"}, 4,
                  {opened, line, pulse, "Announcement heard: a Cedar board, but Birch-A is selected."},
                  "answers as expected"},
             Case{"silent", {"--type", "1", "--fault", "silence,cmd=256"}, 5,
                  {opened, pulse, "Announcement: not heard. Nothing at all came back.",
                   "Likely causes:", "Serial / USB switch"},
                  "answers as expected"},
             Case{"something else", {"--type", "1", "--fault", "garbage,cmd=256,count=4"}, 5,
                  {pulse, "Announcement: not heard. Heard instead: ", "Likely causes:"},
                  "answers as expected"},
         }) {
        SCOPED_TRACE(c.name);
        test::CliRunner cli;
        test::BoardSim sim(c.server);
        ASSERT_FALSE(sim.Address().empty());
        const test::CliResult run = cli.Run({"--model", "1", "--port", sim.Address(), "check"});
        EXPECT_EQ(run.status, c.status) << run.Both();
        std::size_t at = 0;
        for (const std::string& part : c.said) {
            at = run.out.find(part, at);
            ASSERT_NE(at, std::string::npos) << "'" << part << "' in order in\n" << run.out;
        }
        EXPECT_EQ(run.out.find(c.notSaid), std::string::npos) << run.out;
    }
}

TEST(CliCheck, APortThatDoesNotOpenIsSaidSo) {
    test::CliRunner cli;
    const test::CliResult run = cli.Run({"--port", "/dev/no-such-port", "check"});
    EXPECT_EQ(run.status, 1) << run.Both();
    EXPECT_NE(run.out.find("Port: /dev/no-such-port did not open."), std::string::npos)
        << run.Both();
}

} // namespace
} // namespace bw
