#include "serial/port_address.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "serial/port_map.h"

namespace bw {
namespace {

using Kind = PortAddress::Kind;

TEST(PortAddress, ParsesEveryForm) {
    struct Case {
        std::string text;
        std::optional<PortAddress> expected;
    };
    const Case cases[] = {
        {"sim", PortAddress{Kind::Sim, "", "", 0}},
        {"/dev/ttyUSB0", PortAddress{Kind::Device, "/dev/ttyUSB0", "", 0}},
        {"/dev/serial/by-id/usb-FTDI_x-if00-port0",
         PortAddress{Kind::Device, "/dev/serial/by-id/usb-FTDI_x-if00-port0", "", 0}},
        {"rfc2217://127.0.0.1:2217", PortAddress{Kind::Rfc2217, "", "127.0.0.1", 2217}},
        {"rfc2217://board.local:1", PortAddress{Kind::Rfc2217, "", "board.local", 1}},
        {"rfc2217://[::1]:65535", PortAddress{Kind::Rfc2217, "", "::1", 65535}},
        {"", std::nullopt},
        {"/", std::nullopt},
        {"ttyUSB0", std::nullopt},
        {"SIM", std::nullopt},
        {"rfc2217://host", std::nullopt},
        {"rfc2217://host:", std::nullopt},
        {"rfc2217://:2000", std::nullopt},
        {"rfc2217://host:0", std::nullopt},
        {"rfc2217://host:65536", std::nullopt},
        {"rfc2217://host:12x", std::nullopt},
        {"rfc2217://::1:2000", std::nullopt},
        {"rfc2217://[::1]2000", std::nullopt},
        {"tcp://host:2000", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = ParsePortAddress(c.text);
        EXPECT_EQ(got, c.expected);
        if (got) {
            EXPECT_EQ(ParsePortAddress(FormatPortAddress(*got)), got);
        }
    }
}

TEST(PortAddress, ArgumentIsANumberOrAnAddress) {
    PortChoice c;
    std::string error;
    ASSERT_TRUE(ParsePortArgument("3", c, &error));
    EXPECT_EQ(c.number, 3);
    EXPECT_FALSE(c.address);
    ASSERT_TRUE(ParsePortArgument("rfc2217://localhost:4000", c, &error));
    EXPECT_EQ(c.number, 0);
    ASSERT_TRUE(c.address);
    EXPECT_EQ(c.address->tcpPort, 4000);
    for (const char* bad : {"0", "10", "-1", "com1", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParsePortArgument(bad, c, &error));
        EXPECT_NE(error.find("expected 1 to 9"), std::string::npos);
    }
}

TEST(PortsConf, ReadsEntriesCommentsAndReportsBadLines) {
    const PortsConf conf = ParsePortsConf({
        "# the board on the bench",
        "1 = /dev/ttyUSB0",
        "  2=rfc2217://127.0.0.1:3000   # via ser2net",
        "",
        "3 = sim",
        "4 = nowhere",
        "0 = sim",
        "12 = sim",
        "just text",
        "1 = /dev/ttyACM1",
    });
    ASSERT_EQ(conf.entries.size(), 3u);
    EXPECT_EQ(conf.entries.at(1).device, "/dev/ttyACM1"); // a later line wins
    EXPECT_EQ(conf.entries.at(2).kind, Kind::Rfc2217);
    EXPECT_EQ(conf.entries.at(2).tcpPort, 3000);
    EXPECT_EQ(conf.entries.at(3).kind, Kind::Sim);
    EXPECT_EQ(conf.errors, (std::vector<std::string>{
                               "line 6: unknown address 'nowhere'",
                               "line 7: port number must be 1 to 9",
                               "line 8: port number must be 1 to 9",
                               "line 9: expected 'N = address'",
                           }));
}

TEST(PortsConf, NaturalOrder) {
    std::vector<std::string> names{"ttyUSB10", "ttyUSB2", "ttyUSB1", "ttyUSB02x", "ttyACM0", "a"};
    std::sort(names.begin(), names.end(), NaturalLess);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "ttyACM0", "ttyUSB1", "ttyUSB2", "ttyUSB02x",
                                               "ttyUSB10"}));
}

// A fake /dev and /sys tree in a temp dir.
class FakeRoot : public testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/bw-ports-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        std::filesystem::create_directories(root + "/dev/serial/by-id");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void touch(const std::string& rel) { std::ofstream(root + rel).put('\0'); }
    void uart(const std::string& name, int type) {
        std::filesystem::create_directories(root + "/sys/class/tty/" + name);
        std::ofstream(root + "/sys/class/tty/" + name + "/type") << type << "\n";
    }
    std::string root;
};

TEST_F(FakeRoot, DevicesInPortOrder) {
    for (const char* n : {"ttyUSB10", "ttyUSB2", "ttyUSB0", "ttyACM0", "ttyS0", "ttyS1", "ttyS2",
                          "tty1", "ttyUSBx"})
        touch(std::string("/dev/") + n);
    uart("ttyS0", 0); // no UART fitted
    uart("ttyS1", 4);
    std::filesystem::create_symlink("../../ttyUSB2", root + "/dev/serial/by-id/usb-Kestrel-if00");
    EXPECT_EQ(ListSerialDevices(root), (std::vector<std::string>{
                                           root + "/dev/serial/by-id/usb-Kestrel-if00",
                                           root + "/dev/ttyUSB0",
                                           root + "/dev/ttyUSB10",
                                           root + "/dev/ttyACM0",
                                           root + "/dev/ttyS1",
                                       }));
}

TEST_F(FakeRoot, NoDeviceAtAll) {
    EXPECT_TRUE(ListSerialDevices(root).empty());
}

TEST(PortsConf, ResolvesMappingThenDevicesThenTheStandIn) {
    PortsConf conf;
    conf.entries[2] = PortAddress{Kind::Rfc2217, "", "127.0.0.1", 5000};
    const std::vector<std::string> devices{"/dev/ttyUSB0", "/dev/ttyUSB1"};
    EXPECT_EQ(ResolvePort(1, conf, devices).device, "/dev/ttyUSB0");
    EXPECT_EQ(ResolvePort(2, conf, devices).kind, Kind::Rfc2217);
    EXPECT_EQ(ResolvePort(2, {}, devices).device, "/dev/ttyUSB1");
    // A number beyond the devices present leads nowhere: opening it fails.
    EXPECT_EQ(ResolvePort(3, conf, devices), (PortAddress{Kind::Device, "", "", 0}));
    // Nothing present: every unmapped number is the stand-in.
    EXPECT_EQ(ResolvePort(5, conf, {}).kind, Kind::Sim);
    EXPECT_EQ(ResolvePort(2, conf, {}).kind, Kind::Rfc2217);
}

TEST(PortsConf, LoadsFromTheProgramDirectory) {
    char tmpl[] = "/tmp/bw-conf-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    EXPECT_TRUE(LoadPortsConf(dir).entries.empty()); // no file: no mapping
    std::ofstream(dir + "/ports.conf") << "4 = sim\r\n";
    EXPECT_EQ(LoadPortsConf(dir + "/").entries.at(4).kind, Kind::Sim);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace bw
