// The production bench from the command line, run as a bench operator runs it: serial numbers
// burned into each chip, the production log, the calibration vault, and auto program on several
// burnwell-boardsim boards at once.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "cli_runner.h"
#include "production/production_log.h"
#include "production/serial_scheme.h"

namespace bw {
namespace {

using test::BoardSim;
using test::CliResult;
using test::CliRunner;
using test::JsonLines;

const std::string kExamples = BW_SOURCE_DIR "/examples/";

std::string Copy(const CliRunner& cli, const std::string& example, const std::string& name) {
    cli.Write(name, ReadWholeFile(kExamples + example).value_or(""));
    return name;
}

// One Intel HEX data record.
std::string HexRecord(std::uint16_t address, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(data.size()),
                                    static_cast<std::uint8_t>(address >> 8),
                                    static_cast<std::uint8_t>(address & 0xFF), 0};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    std::string line = ":";
    char hex[3];
    for (std::uint8_t b : bytes) {
        sum += b;
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
    }
    std::snprintf(hex, sizeof hex, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + hex + "\r\n";
}

// The bytes of a HEX file by their address (extended linear addresses followed).
std::map<std::uint32_t, std::uint8_t> HexBytes(const std::string& text) {
    std::map<std::uint32_t, std::uint8_t> bytes;
    std::uint32_t upper = 0;
    for (const std::string& line : SplitLines(text)) {
        if (line.size() < 11 || line[0] != ':') continue;
        auto at = [&](std::size_t i) { return std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16); };
        const std::size_t count = at(0);
        const std::uint32_t address = at(1) << 8 | at(2);
        const unsigned type = at(3);
        if (type == 4) upper = (at(4) << 8 | at(5)) << 16;
        if (type != 0) continue;
        for (std::size_t k = 0; k < count; ++k)
            bytes[upper + address + k] = static_cast<std::uint8_t>(at(4 + k));
    }
    return bytes;
}

std::vector<ProductionRecord> LogRecords(const CliRunner& cli, const std::string& name) {
    std::vector<ProductionRecord> records;
    for (const std::string& line : SplitLines(cli.Read(name))) {
        const auto record = ParseProductionLogLine(line);
        EXPECT_TRUE(record.has_value()) << "not a log record: " << line;
        if (record) records.push_back(*record);
    }
    return records;
}

// Each form of serial number lands where its scheme says, in the chip itself: programmed (and
// verified by the programming run), then read back from the stand-in.
TEST(ProductionCli, SerialNumbersLandInEachFormWhereTheSchemeSays) {
    struct Case {
        const char* chip;
        const char* example;
        const char* scheme;
        std::map<std::uint32_t, std::uint8_t> expected; // HEX byte address -> byte
    };
    const Case cases[] = {
        // 14-bit EEPROM bytes sit at 0x2100 words (HEX bytes 0x4200 up, one a word).
        {"16F628A",
         "16f628a_hello.hex",
         "area = eeprom\naddress = 0x10\nwidth = 2\nnext = 1000\n",
         {{0x4220, 0x03}, {0x4222, 0xE8}}},
        {"16F84A",
         "demo/blink_16f84a.hex",
         "area = eeprom\naddress = 0x3C\nwidth = 3\norder = lsb\nnext = 0x123456\n",
         {{0x4278, 0x56}, {0x427A, 0x34}, {0x427C, 0x12}}},
        // A RETLW table: 14-bit RETLW k is 34kk, 12-bit RETLW k is 8kk.
        {"16F628A",
         "16f628a_hello.hex",
         "area = rom\naddress = 0x7F0\nwidth = 2\nform = retlw\nnext = 1000\n",
         {{0xFE0, 0x03}, {0xFE1, 0x34}, {0xFE2, 0xE8}, {0xFE3, 0x34}}},
        {"16F54",
         "16f54_count.hex",
         "area = rom\naddress = 0x1F0\nwidth = 2\nform = retlw\nnext = 1000\n",
         {{0x3E0, 0x03}, {0x3E1, 0x08}, {0x3E2, 0xE8}, {0x3E3, 0x08}}},
        // 16-bit cores: two bytes a word, the first one low.
        {"18F452",
         "18f452_config_block.hex",
         "area = rom\naddress = 0x3000\nwidth = 2\nnext = 1000\n",
         {{0x6000, 0x03}, {0x6001, 0xE8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " " + c.scheme);
        CliRunner cli;
        const std::string hex = Copy(cli, c.example, "image.hex");
        cli.Write("serial.txt", c.scheme);
        const CliResult programmed = cli.Run(
            {"--chip", c.chip, "--port", "sim", "--yes", "--serial", "serial.txt", "program", hex});
        ASSERT_EQ(programmed.status, 0) << programmed.Both();
        const CliResult read =
            cli.Run({"--chip", c.chip, "--port", "sim", "read", "-o", "back.hex"});
        ASSERT_EQ(read.status, 0) << read.Both();
        const auto bytes = HexBytes(cli.Read("back.hex"));
        for (const auto& [address, byte] : c.expected) {
            const auto found = bytes.find(address);
            ASSERT_NE(found, bytes.end()) << std::hex << address;
            EXPECT_EQ(found->second, byte) << std::hex << "at 0x" << address;
        }
        // The counter moved on by one step, and the file still reads as a scheme.
        const auto scheme = ParseSerialScheme(cli.Read("serial.txt"));
        ASSERT_TRUE(std::holds_alternative<SerialScheme>(scheme));
        const auto start = std::get<SerialScheme>(ParseSerialScheme(c.scheme)).Next;
        EXPECT_EQ(std::get<SerialScheme>(scheme).Next, start + 1);
    }
}

// A scheme that cannot go into the chip is refused before the board is touched, and costs no
// number.
TEST(ProductionCli, ASchemeThatDoesNotFitIsRefusedBeforeAnyNumberIsSpent) {
    const struct {
        const char* chip;
        const char* scheme;
        const char* says;
    } cases[] = {
        {"16F84A", "area = eeprom\naddress = 63\nwidth = 2\nnext = 5\n", "EEPROM"},
        {"18F452", "area = rom\naddress = 0x100\nform = retlw\nwidth = 2\nnext = 5\n", "RETLW"},
        {"16F84A", "area = flash\nnext = 5\n", "line 1"},
        // A number wider than the scheme is refused before it is reserved.
        {"16F84A", "area = eeprom\naddress = 0\nwidth = 1\nnext = 300\n",
         "The next serial number 300 does not fit in 1 byte"},
        {"16F84A", "area = eeprom\nnext = 18446744073709551616\n",
         "next is too large: the largest is 18446744073709551615"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme);
        CliRunner cli;
        const std::string hex = Copy(cli, "demo/blink_16f84a.hex", "image.hex");
        cli.Write("serial.txt", c.scheme);
        const CliResult r = cli.Run(
            {"--chip", c.chip, "--port", "sim", "--yes", "--serial", "serial.txt", "program", hex});
        EXPECT_EQ(r.status, 1) << r.Both();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.Both();
        // The message says where the scheme is changed.
        EXPECT_NE(r.err.find("Change the scheme in " + cli.Path("serial.txt")), std::string::npos)
            << r.Both();
        EXPECT_EQ(r.err.find("Resetting"), std::string::npos) << r.Both();
        EXPECT_EQ(cli.Read("serial.txt"), c.scheme);
    }
}

// A log that lines cannot be appended to is refused before the first byte goes to the board,
// as a counter that cannot be read is: no chip is programmed without its record, and no number
// is spent.
TEST(ProductionCli, ALogThatCannotBeAppendedToIsRefusedBeforeTheBoardIsTouched) {
    const struct {
        const char* what;
        const char* log;
    } cases[] = {
        {"a folder", "logs"},
        {"in a folder that does not exist", "missing/log.jsonl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CliRunner cli;
        std::filesystem::create_directory(cli.Path("logs"));
        const std::string hex = Copy(cli, "demo/blink_16f84a.hex", "image.hex");
        const std::string scheme = "area = eeprom\naddress = 0\nwidth = 2\nnext = 5\n";
        cli.Write("serial.txt", scheme);
        const CliResult r = cli.Run({"--chip", "16F84A", "--port", "sim", "--yes", "--serial",
                                     "serial.txt", "--log", c.log, "program", hex});
        EXPECT_EQ(r.status, 1) << r.Both();
        EXPECT_NE(r.err.find("The production log cannot be written"), std::string::npos)
            << r.Both();
        EXPECT_NE(r.err.find(cli.Path(c.log)), std::string::npos) << r.Both();
        EXPECT_EQ(r.err.find("Resetting"), std::string::npos) << r.Both();
        EXPECT_EQ(cli.Read("serial.txt"), scheme);
    }
}

// The number is reserved on disk before the first byte goes to the chip: a run killed in the
// middle of programming has spent its number, and the next chip gets the one after it.
TEST(ProductionCli, AKillBetweenReservationAndProgrammingNeverReusesANumber) {
    CliRunner cli;
    const std::string hex = Copy(cli, "demo/blink_16f84a.hex", "blink.hex");
    cli.Write("serial.txt", "area = eeprom\naddress = 0\nwidth = 2\nnext = 700\n");
    {
        // The board never answers the ROM programming command: the run stands still there.
        BoardSim silent({"--type", "1", "--chipinfo", cli.Path("prog/chipinfo.cid"), "--chip",
                         "16F84A", "--fault", "silence,cmd=7"});
        ASSERT_FALSE(silent.Address().empty());
        const CliResult killed =
            cli.RunOnTerminal({"--chip", "16F84A", "--port", silent.Address(), "--yes", "--serial",
                               "serial.txt", "--log", "log.jsonl", "program", hex},
                              "Programming ROM", SIGKILL);
        EXPECT_EQ(killed.signal, SIGKILL) << killed.Both();
    }
    const auto after = ParseSerialScheme(cli.Read("serial.txt"));
    ASSERT_TRUE(std::holds_alternative<SerialScheme>(after)) << cli.Read("serial.txt");
    EXPECT_EQ(std::get<SerialScheme>(after).Next, 701u);

    const CliResult next =
        cli.Run({"--chip", "16F84A", "--port", "sim", "--yes", "--json", "--serial", "serial.txt",
                 "--log", "log.jsonl", "program", hex});
    ASSERT_EQ(next.status, 0) << next.Both();
    const auto lines = JsonLines(next.out);
    const auto serial = std::find_if(lines.begin(), lines.end(),
                                     [](const QJsonObject& o) { return o["type"] == "serial"; });
    ASSERT_NE(serial, lines.end()) << next.out;
    EXPECT_EQ((*serial)["serial"].toInteger(), 701);
    const auto records = LogRecords(cli, "log.jsonl");
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().Serial, 701u);
}

// Every chip command leaves one log line that reads back, with the exit status the command
// ended with, its outcome and, for a difference, where it was.
TEST(ProductionCli, EachChipCommandLogsALineMatchingItsExitStatus) {
    CliRunner cli;
    const std::string hex = Copy(cli, "demo/blink_16f84a.hex", "blink.hex");
    // Word 0 differs from the demo program's.
    cli.Write("other.hex", HexRecord(0, {0x55, 0x3F}) + ":00000001FF\r\n");
    BoardSim failing({"--type", "1", "--chipinfo", cli.Path("prog/chipinfo.cid"), "--chip",
                      "16F84A", "--fault", "romfail,addr=5"});
    ASSERT_FALSE(failing.Address().empty());
    const struct {
        std::vector<std::string> args;
        int exit;
        const char* operation;
        const char* outcome;
        std::optional<int> mismatchAt;
    } cases[] = {
        {{"--port", "sim", "--yes", "program", hex}, 0, "program", "success", {}},
        {{"--port", "sim", "verify", hex}, 0, "verify", "success", {}},
        {{"--port", "sim", "verify", "other.hex"}, 4, "verify", "mismatch", 0},
        {{"--port", "sim", "info"}, 0, "info", "success", {}},
        {{"--port", "sim", "read", "-o", "back.hex"}, 0, "read", "success", {}},
        {{"--port", failing.Address(), "--yes", "program", hex}, 4, "program", "mismatch", 5},
        // The stand-in still holds the programmed chip: not blank, logged as the exit says.
        {{"--port", "sim", "blank"}, 4, "blank", "mismatch", {}},
    };
    std::size_t logged = 0;
    for (const auto& c : cases) {
        std::vector<std::string> args{"--chip", "16F84A", "--log", "log.jsonl"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.back());
        const CliResult r = cli.Run(args);
        EXPECT_EQ(r.status, c.exit) << r.Both();
        const auto records = LogRecords(cli, "log.jsonl");
        ASSERT_EQ(records.size(), ++logged) << cli.Read("log.jsonl");
        const ProductionRecord& last = records.back();
        EXPECT_EQ(last.Exit, c.exit);
        EXPECT_EQ(last.Operation, c.operation);
        EXPECT_EQ(last.Outcome, c.outcome);
        EXPECT_EQ(last.MismatchAddress, c.mismatchAt);
        EXPECT_EQ(last.Chip, "16F84A");
        EXPECT_EQ(last.Board, "Birch-A");
        EXPECT_FALSE(last.Time.empty());
    }
    const auto records = LogRecords(cli, "log.jsonl");
    // The files are named with their digest; programming and verifying the same file give the
    // same image digest.
    ASSERT_EQ(records[0].Files.size(), 1u);
    EXPECT_EQ(records[0].Files[0].Path, cli.Path("blink.hex"));
    EXPECT_EQ(records[0].Files[0].Sha256.size(), 64u);
    EXPECT_EQ(records[0].ImageSha256, records[1].ImageSha256);
    EXPECT_NE(records[0].ImageSha256, records[2].ImageSha256);
    EXPECT_EQ(records[5].Port, failing.Address());
}

// A log that cannot be written makes the command fail, with the reason, though the chip was
// programmed: the bench must not go on without its record.
TEST(ProductionCli, ALogThatCannotBeWrittenFailsTheCommand) {
    CliRunner cli;
    const std::string hex = Copy(cli, "demo/blink_16f84a.hex", "blink.hex");
    const CliResult r = cli.Run({"--chip", "16F84A", "--port", "sim", "--yes", "--json", "--log",
                                 "/dev/full", "program", hex});
    EXPECT_EQ(r.status, 1) << r.Both();
    EXPECT_NE(r.out.find("The production record could not be written"), std::string::npos) << r.out;
    // A plain program has no loop to stop.
    EXPECT_EQ(r.out.find("Auto program stops."), std::string::npos) << r.out;
    const auto lines = JsonLines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["operation"], "log");
    EXPECT_EQ(lines.back()["exit"], 1);
}

// The vault keeps what the chip held before it was programmed; an entry puts its values back
// into a chip whose calibration was lost, and an entry that is not fit for the chip is refused
// with the reason, nothing programmed.
TEST(ProductionCli, VaultRestorePutsTheValueBackAndRefusesAMalformedEntry) {
    CliRunner cli;
    cli.Write("p.hex", HexRecord(0, {0x10, 0x28}) + HexRecord(0x20, {0x55, 0x30, 0x10, 0x28}) +
                           ":00000001FF\r\n");
    const std::vector<std::string> base{"--chip",      "12F675", "--port",  "sim",        "--yes",
                                        "--cal-style", "file",   "--vault", "vault.jsonl"};
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> args = base;
        args.insert(args.end(), more.begin(), more.end());
        return cli.Run(args);
    };
    // A calibration read keeps the chip's own values as entry 1.
    CliResult r = run({"read", "-o", "first.hex"});
    ASSERT_EQ(r.status, 0) << r.Both();
    const auto first = HexBytes(cli.Read("first.hex"));
    const int ownOscal = first.at(0x7FE) | first.at(0x7FF) << 8;

    // Entry 2 is a value of the right form, the others are not fit for a 12F675.
    std::string vault = cli.Read("vault.jsonl");
    ASSERT_NE(vault, "<missing>");
    vault +=
        "{\"chip\":\"12F675\",\"time\":\"t\",\"oscal\":13397,\"bandgap\":1,\"label\":\"kept\"}\n";
    vault += "{\"chip\":\"12F675\",\"time\":\"t\",\"oscal\":4693,\"label\":\"movlw\"}\n";
    vault += "{\"chip\":\"16F84A\",\"time\":\"t\",\"oscal\":13397,\"label\":\"other\"}\n";
    vault += "{\"chip\":\"12F675\",\"time\":\"t\",\"bandgap\":7,\"label\":\"bits\"}\n";
    vault += "{\"chip\":\"12F6\n";
    cli.Write("vault.jsonl", vault);

    r = run({"--restore-cal", "2", "program", "p.hex"});
    ASSERT_EQ(r.status, 0) << r.Both();
    r = run({"read", "-o", "restored.hex"});
    ASSERT_EQ(r.status, 0) << r.Both();
    auto bytes = HexBytes(cli.Read("restored.hex"));
    EXPECT_EQ(bytes.at(0x7FE) | bytes.at(0x7FF) << 8, 0x3455);
    EXPECT_EQ(bytes.at(0x400F) >> 4 & 3, 1); // band-gap bits 13 and 12 of the fuse word

    const struct {
        const char* entry;
        const char* says;
    } refused[] = {
        {"3", "not a RETLW instruction"},    {"4", "16F84A"},
        {"5", "band-gap bits out of range"}, {"6", "no readable entry 6"},
        {"99", "no readable entry 99"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.entry);
        r = run({"--restore-cal", c.entry, "program", "p.hex"});
        EXPECT_EQ(r.status, 1) << r.Both();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.Both();
        EXPECT_EQ(r.err.find("Programming"), std::string::npos) << r.Both();
    }
    r = run({"read", "-o", "after.hex"});
    bytes = HexBytes(cli.Read("after.hex"));
    EXPECT_EQ(bytes.at(0x7FE) | bytes.at(0x7FF) << 8, 0x3455);

    // The listing: each entry by its number, the line that is none said so.
    r = cli.Run({"--vault", "vault.jsonl", "--json", "vault", "list"});
    ASSERT_EQ(r.status, 0) << r.Both();
    std::vector<QJsonObject> entries;
    for (const QJsonObject& o : JsonLines(r.out))
        if (o["type"] == "vault-entry") entries.push_back(o);
    ASSERT_GE(entries.size(), 6u) << r.out;
    EXPECT_EQ(entries[0]["entry"], 1);
    EXPECT_EQ(entries[0]["oscal"].toString().toInt(nullptr, 16), ownOscal);
    EXPECT_EQ(entries[1]["oscal"], "3455");
    EXPECT_NE(r.out.find("line 6 is not a vault entry"), std::string::npos) << r.out;
    r = cli.Run({"--vault", "vault.jsonl", "vault", "list"});
    EXPECT_NE(r.out.find("2  t  12F675  OSCAL 3455  band gap 01  kept"), std::string::npos)
        << r.out;
}

// Four boards at once in one process, one of them going silent in the middle of its second chip:
// the others program every chip, no serial number is given twice, the log holds every run, and
// the summary and the exit status tell which board failed.
TEST(ProductionCli, FourBoardsAtOnceOneFailingMidRun) {
    CliRunner cli;
    const std::string hex = Copy(cli, "demo/blink_16f84a.hex", "blink.hex");
    cli.Write("serial.txt", "area = eeprom\naddress = 0\nwidth = 2\nnext = 1000\n");
    const std::vector<std::string> board{
        "--type", "1",      "--chipinfo",  cli.Path("prog/chipinfo.cid"),
        "--chip", "16F84A", "--auto-chip", "5"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = board;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    BoardSim a(with({})), b(with({})), c(with({"--fault", "silence,cmd=7,nth=2"})), d(with({}));
    const std::vector<const BoardSim*> sims{&a, &b, &c, &d};
    std::vector<std::string> args{"--chip", "16F84A",   "--yes",      "--json", "--count",
                                  "2",      "--serial", "serial.txt", "--log",  "log.jsonl"};
    for (const BoardSim* sim : sims) {
        ASSERT_FALSE(sim->Address().empty());
        args.insert(args.end(), {"--port", sim->Address()});
    }
    args.insert(args.end(), {"auto", hex});
    const CliResult r = cli.Run(args);
    EXPECT_EQ(r.status, 5) << r.Both();

    const auto lines = JsonLines(r.out);
    std::map<std::string, QJsonObject> summary;
    for (const QJsonObject& o : lines) {
        if (o["type"] == "board") summary[o["port"].toString().toStdString()] = o;
        // Everything a board says is tagged with its port.
        if (o["type"] == "status" || o["type"] == "progress" || o["type"] == "serial") {
            EXPECT_TRUE(o.contains("port")) << QJsonDocument(o).toJson().toStdString();
        }
    }
    ASSERT_EQ(summary.size(), 4u) << r.out;
    for (const BoardSim* sim : sims) {
        const QJsonObject& s = summary[sim->Address()];
        const bool failing = sim == &c;
        EXPECT_EQ(s["programmed"], failing ? 1 : 2) << sim->Address();
        EXPECT_EQ(s["exit"], failing ? 5 : 0) << sim->Address();
        EXPECT_EQ(s["outcome"], failing ? "no-answer" : "success") << sim->Address();
    }
    EXPECT_EQ(lines.back()["type"], "result");
    EXPECT_EQ(lines.back()["exit"], 5);

    // Seven chips programmed and one that failed with its number: eight numbers, each once.
    std::set<std::uint64_t> serials;
    int failures = 0;
    for (const ProductionRecord& record : LogRecords(cli, "log.jsonl")) {
        if (record.Operation != "program") continue;
        ASSERT_TRUE(record.Serial.has_value());
        EXPECT_TRUE(serials.insert(*record.Serial).second) << "given twice: " << *record.Serial;
        if (record.Exit != 0) {
            ++failures;
            EXPECT_EQ(record.Port, c.Address());
            EXPECT_EQ(record.Outcome, "no-answer");
        }
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(serials, (std::set<std::uint64_t>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007}));
    const auto scheme = ParseSerialScheme(cli.Read("serial.txt"));
    ASSERT_TRUE(std::holds_alternative<SerialScheme>(scheme));
    EXPECT_EQ(std::get<SerialScheme>(scheme).Next, 1008u);
}

TEST(ProductionCli, SeveralPortsAreForAutoAlone) {
    CliRunner cli;
    const CliResult r = cli.Run({"--chip", "16F84A", "--port", "1", "--port", "2", "blank"});
    EXPECT_EQ(r.status, 2) << r.Both();
    EXPECT_NE(r.err.find("only auto takes --port more than once"), std::string::npos);
}

} // namespace
} // namespace bw
