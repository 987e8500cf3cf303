// The option table of burnwell-boardsim, which its help, manual page and completion are made
// from, and the parser agree.

#include <gtest/gtest.h>

#include <map>

#include "boardsim/board_cli.h"

namespace bw::sim {
namespace {

TEST(BoardCommandLine, EveryOptionOfTheTableIsAccepted) {
    const std::map<std::string, std::string> values = {
        {"port", "0"},         {"announce-ms", "5"},
        {"type", "3"},         {"fault", "typex"},
        {"seed", "7"},         {"hex", "in.hex"},
        {"dump", "out.hex"},   {"auto-chip", "4"},
        {"stream-chunk", "8"}, {"chipinfo", BW_BIN_DIR "/chipinfo.cid"},
        {"chip", "16F84A"},    {"core", "BIT14_A"},
        {"rom", "512"},        {"eeprom", "32"},
        {"fuseblank", "3FFF"}, {"oscal", "80"},
        {"bandgap-bits", "2"}, {"chipid", "0560"},
        {"revision", "1"},
    };
    for (const OptionDoc& doc : BoardOptionTable()) {
        const std::string name(doc.longName);
        std::vector<std::string> args;
        if (name == "chip") args = {"--chipinfo", values.at("chipinfo")};
        args.push_back("--" + name);
        if (!doc.value.empty()) {
            ASSERT_TRUE(values.count(name)) << "no sample value for --" << name;
            args.push_back(values.at(name));
        }
        std::string error;
        EXPECT_TRUE(ParseBoardCommandLine(args, &error).has_value()) << name << ": " << error;
        EXPECT_NE(BoardCommandLineHelp().find("--" + name), std::string::npos) << name;
    }
}

} // namespace
} // namespace bw::sim
