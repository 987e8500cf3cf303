/*
 * Checks how a serial number gets from a scheme file into a chip's image, and that no number is
 * given out twice. The first cases parse scheme text and apply a number to blank memory, comparing
 * the whole memory so that stray writes show. The later ones work on a real file through
 * SerialCounter, whose Reserve reads the scheme, stores the advanced next number and only then
 * returns the old one. The file is the only state that counters share, so these cases use fresh
 * counters, a killed process and several processes at once to show that it is enough.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"
#include "common/text_file.h"
#include "production/serial_counter.h"
#include "production/serial_scheme.h"

namespace bw {
namespace {

// The word mask decides the core, and with it the form of a RETLW: 0x0FFF for 12-bit, 0x3FFF for
// 14-bit and 0xFFFF for 16-bit words.
ChipRecord Chip(const char* name, int wordMask, int rom, int eeprom, bool calWord = false) {
    ChipRecord chip;
    chip.Name = name;
    chip.WordMask = wordMask;
    chip.ROMsize = rom;
    chip.EEPROMsize = eeprom;
    chip.CALword = calWord;
    return chip;
}

// Erased memory has all bits set, so a blank ROM word equals the word mask and a blank EEPROM byte
// is 0xFF. A write to the wrong place therefore stands out.
CodeMemory Blank(const ChipRecord& chip) {
    CodeMemory memory;
    memory.ROM.assign(static_cast<std::size_t>(chip.ROMsize),
                      static_cast<std::uint16_t>(chip.WordMask));
    memory.EEPROM.assign(static_cast<std::size_t>(chip.EEPROMsize), 0xFF);
    return memory;
}

// For texts that must parse. ASSERT cannot be used in a function that returns a value, so after a
// failed expectation the std::get below throws and ends the case.
SerialScheme Scheme(const std::string& text) {
    auto parsed = ParseSerialScheme(text);
    EXPECT_TRUE(std::holds_alternative<SerialScheme>(parsed)) << std::get<std::string>(parsed);
    return std::get<SerialScheme>(parsed);
}

TEST(SerialScheme, EachFormLandsInExactlyItsWords) {
    const ChipRecord pic16f84a = Chip("16F84A", 0x3FFF, 1024, 64);
    const ChipRecord pic16f54 = Chip("16F54", 0x0FFF, 512, 0);
    const ChipRecord pic18f452 = Chip("18F452", 0xFFFF, 16384, 256);
    // Without an order the high byte comes first. A RETLW holds one byte per word: 0x34 above it
    // on the 14-bit core, so 0x0102 gives 0x3401 0x3402, and 0x8 on the 12-bit core, so 0xA55A
    // gives 0x8A5 0x85A. The 18F452 packs two bytes per word, low byte first: 0xC0FFEE in lsb
    // order is EE FF C0, which gives 0xFFEE and then 0xFFC0, whose upper half stays blank.
    const struct {
        const ChipRecord& chip;
        const char* scheme;
        std::uint64_t number;
        bool rom;
        int address;
        std::vector<int> expected; // the words or bytes from address on; the ones around stay blank
    } cases[] = {
        {pic16f84a,
         "area=eeprom\naddress=0x10\nwidth=3\n",
         0x123456,
         false,
         0x10,
         {0x12, 0x34, 0x56}},
        {pic16f84a, "area=eeprom\naddress=0\nwidth=2\norder=lsb\n", 0xBEEF, false, 0, {0xEF, 0xBE}},
        {pic16f84a,
         "area=rom\naddress=0x3F0\nwidth=2\nform=retlw\n",
         0x0102,
         true,
         0x3F0,
         {0x3401, 0x3402}},
        {pic16f54,
         "area=rom\naddress=0x100\nwidth=2\nform=retlw\n",
         0xA55A,
         true,
         0x100,
         {0x8A5, 0x85A}},
        {pic16f84a, "area=rom\naddress=5\nwidth=1\n", 0x7F, true, 5, {0x007F}},
        {pic18f452,
         "area=rom\naddress=0x2000\nwidth=3\norder=lsb\n",
         0xC0FFEE,
         true,
         0x2000,
         {0xFFEE, 0xFFC0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme);
        CodeMemory memory = Blank(c.chip);
        const CodeMemory before = memory;
        ASSERT_EQ(ApplySerialNumber(memory, c.chip, Scheme(c.scheme), c.number), std::nullopt);
        // The loop covers the whole area and not just the target, so a write one place too early
        // or too late fails as well.
        for (std::size_t i = 0; i < (c.rom ? memory.ROM.size() : memory.EEPROM.size()); ++i) {
            // The offset from the first expected word; it is negative before the target, where the
            // old value must remain.
            const int at = static_cast<int>(i) - c.address;
            const bool inside = at >= 0 && at < static_cast<int>(c.expected.size());
            const int got = c.rom ? memory.ROM[i] : memory.EEPROM[i];
            const int was = c.rom ? before.ROM[i] : before.EEPROM[i];
            EXPECT_EQ(got, inside ? c.expected[static_cast<std::size_t>(at)] : was) << "at " << i;
        }
        // The other area is untouched.
        if (c.rom)
            EXPECT_EQ(memory.EEPROM, before.EEPROM);
        else
            EXPECT_EQ(memory.ROM, before.ROM);
    }
}

TEST(SerialScheme, RefusesWhatTheChipCannotHoldAndLeavesTheMemoryAlone) {
    // With a calibration word the ROM open to serial numbers ends at 0x3FE, although the chip has
    // 1024 words.
    const ChipRecord pic12f675 = Chip("12F675", 0x3FFF, 1024, 128, /*calWord=*/true);
    const ChipRecord pic18f452 = Chip("18F452", 0xFFFF, 16384, 256);
    // The values are just past the limits: three bytes from 126 would end at 128, while the last
    // EEPROM address is 127, and 256 is the first number that one byte cannot hold.
    const struct {
        const ChipRecord& chip;
        const char* scheme;
        std::uint64_t number;
        const char* reason;
    } cases[] = {
        {pic12f675, "area=eeprom\naddress=126\nwidth=3\n", 1,
         "does not fit in the 128 EEPROM bytes"},
        {pic12f675, "area=rom\naddress=0x3FF\nwidth=1\n", 1,
         "does not fit in the ROM"}, // the OSCAL word
        {pic12f675, "area=eeprom\nform=retlw\n", 1, "belongs in ROM"},
        {pic18f452, "area=rom\nform=retlw\n", 1, "16-bit core"},
        {pic12f675, "area=eeprom\nwidth=1\n", 256, "does not fit in 1 bytes"},
    };
    for (const auto& c : cases) {
        CodeMemory memory = Blank(c.chip);
        const CodeMemory before = memory;
        const auto error = ApplySerialNumber(memory, c.chip, Scheme(c.scheme), c.number);
        ASSERT_TRUE(error.has_value()) << c.scheme;
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        // Both areas are compared, because a number that only partly fits must be refused before
        // its first byte is written.
        EXPECT_EQ(memory.ROM, before.ROM);
        EXPECT_EQ(memory.EEPROM, before.EEPROM);
    }
}

TEST(SerialScheme, TextNamesTheFaultyLineAndRoundTrips) {
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"area = flash\n", "line 1: area is rom or eeprom"},
        {"# c\n\nwidth = 9\n", "line 3: width is 1 to 8 bytes"},
        {"step = 0\n", "line 1: step must not be 0"},
        {"next = -1\n", "line 1: next must be a number"},
        {"next 5\n", "line 1: expected key = value"},
        {"colour = red\n", "line 1: unknown key colour"},
    };
    for (const auto& b : bad) {
        auto parsed = ParseSerialScheme(b.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << b.text;
        EXPECT_EQ(std::get<std::string>(parsed).rfind(b.error, 0), 0u)
            << std::get<std::string>(parsed);
    }
    // The text mixes a trailing comment, a CR LF line end, spaces around the signs and a number
    // close to 2^64, which would lose digits in a double.
    const SerialScheme s = Scheme("area = rom # table\naddress = 0x7F0\r\nwidth = 2\nform = "
                                  "retlw\norder = lsb\nstep = 7\nnext = 18446744073709551600\n");
    EXPECT_EQ(Scheme(FormatSerialScheme(s)), s);
}

// Each case starts from a fresh file with next = 1000 and step = 10, so the numbers to expect are
// 1000, 1010, 1020 and so on.
class SerialCounterTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string path = dir.file("serial.txt");
    void SetUp() override {
        ASSERT_TRUE(WriteFileAtomic(path, "area = eeprom\nstep = 10\nnext = 1000\n"));
    }
};

TEST_F(SerialCounterTest, EachReservationIsStoredBeforeItIsGiven) {
    SerialCounter counter(path);
    EXPECT_EQ(std::get<std::uint64_t>(counter.Reserve()), 1000u);
    EXPECT_EQ(std::get<std::uint64_t>(counter.Reserve()), 1010u);
    // Another counter on the same file (another process, another board) goes on from there.
    EXPECT_EQ(std::get<std::uint64_t>(SerialCounter(path).Reserve()), 1020u);
    // Read only looks: after three reservations the file names 1030 as the next number, and
    // reading it uses none up.
    EXPECT_EQ(std::get<SerialScheme>(counter.Read()).Next, 1030u);
}

TEST_F(SerialCounterTest, AProcessKilledAfterItsReservationNeverHasItsNumberGivenAgain) {
    // The pipe brings the child's number to the parent, since the two processes share no memory
    // after the fork.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGKILL runs no destructors or exit handlers, so the advanced number has to be in the
        // file by the time Reserve returns.
        const auto number = std::get<std::uint64_t>(SerialCounter(path).Reserve());
        (void)!::write(fds[1], &number, sizeof number);
        ::raise(SIGKILL); // killed before the chip is programmed
        ::_exit(0);
    }
    std::uint64_t childNumber = 0;
    // This read blocks until the child has reported, so the number was reserved before the parent
    // looks at the file.
    ASSERT_EQ(::read(fds[0], &childNumber, sizeof childNumber),
              static_cast<ssize_t>(sizeof childNumber));
    int status = 0;
    ::waitpid(child, &status, 0);
    // Makes sure the child really died from the signal and did not reach its _exit.
    EXPECT_TRUE(WIFSIGNALED(status));
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_EQ(childNumber, 1000u);
    EXPECT_EQ(std::get<std::uint64_t>(SerialCounter(path).Reserve()), 1010u);
}

TEST_F(SerialCounterTest, ProcessesReservingAtOnceNeverShareANumber) {
    constexpr int kChildren = 4;
    constexpr int kEach = 25;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    for (int c = 0; c < kChildren; ++c) {
        // The child opens a new counter for every reservation, so nothing but the file can keep
        // the processes apart. It leaves through _exit, so that it does not go on to run the rest
        // of the tests.
        if (::fork() == 0) {
            for (int i = 0; i < kEach; ++i) {
                const auto number = std::get<std::uint64_t>(SerialCounter(path).Reserve());
                (void)!::write(fds[1], &number, sizeof number);
            }
            ::_exit(0);
        }
    }
    ::close(fds[1]);
    std::set<std::uint64_t> seen;
    std::uint64_t number = 0;
    // The parent has closed its own write end, so read returns 0 once the last child is gone; with
    // that end open the loop would wait forever. Writes this small are atomic on a pipe, so
    // numbers from different children do not mix.
    while (::read(fds[0], &number, sizeof number) == static_cast<ssize_t>(sizeof number))
        seen.insert(number);
    ::close(fds[0]);
    // Collects the children until wait reports that none is left.
    while (::wait(nullptr) > 0) {
    }
    // The set drops duplicates, so 4 * 25 = 100 entries mean 100 different numbers.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kChildren * kEach));
    // The largest is 1000 + 10 * 99 = 1990. Together with the count this shows that no number was
    // skipped either.
    EXPECT_EQ(*seen.rbegin(), 1000u + 10u * (kChildren * kEach - 1));
}

TEST_F(SerialCounterTest, AStoredSchemeIsWhatTheNextReservationGoesOnFrom) {
    SerialScheme scheme;
    scheme.Area = SerialArea::Rom;
    scheme.Address = 0x3F0;
    scheme.Step = 3;
    scheme.Next = 77;
    ASSERT_FALSE(SerialCounter(path).Store(scheme));
    EXPECT_EQ(std::get<std::uint64_t>(SerialCounter(path).Reserve()), 77u);
    // The reservation moved the stored number on by the step, 77 + 3 = 80. The comparison then
    // shows that the other fields of the scheme came through the rewrite unchanged.
    scheme.Next = 80;
    EXPECT_EQ(std::get<SerialScheme>(SerialCounter(path).Read()), scheme);
    // A file that cannot be written says so and leaves nothing behind.
    const auto error = SerialCounter(dir.file("missing/serial.txt")).Store(scheme);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("cannot"), std::string::npos);
}

TEST_F(SerialCounterTest, AnUnreadableSchemeReservesNothing) {
    ASSERT_TRUE(WriteFileAtomic(path, "next = twelve\n"));
    auto result = SerialCounter(path).Reserve();
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_NE(std::get<std::string>(result).find("line 1: next must be a number"),
              std::string::npos);
    // The faulty text is still there as it was: a failed reservation does not replace it with a
    // default scheme, which would start the numbers over.
    EXPECT_EQ(ReadWholeFile(path), "next = twelve\n");
}

} // namespace
} // namespace bw
