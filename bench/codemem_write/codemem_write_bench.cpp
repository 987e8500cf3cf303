// Saving a full HEX file: a 32K-word 16-bit chip as INHX32 and a 16K-word 14-bit image as
// INHX8M, each compared with srec_cat converting the same file (Intel HEX in, Intel HEX out).
// Our time includes building the records and the atomic write with its flush to disk; srec_cat's
// includes starting the process, as a user would run it. A 16K-word INHX8M image reaches past byte
// address 0x4000, where the ID, configuration and EEPROM records also lie (real 14-bit chips stop
// at 8K words), so srec_cat is told to accept more than one value for an address.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_prompter.h"
#include "codemem/hex_writer.h"
#include "common/prompter.h"

namespace {

using Clock = std::chrono::steady_clock;

// Median of the runs, in milliseconds.
double MedianMs(int runs, const std::function<void()>& fn) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        fn();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bw::ChipRecord Chip(bw::CoreTypeCode core, int romWords, int eepromBytes, int fuseCount) {
    bw::ChipRecord c;
    c.CoreType = core;
    c.WordMask = bw::WordMaskFor(core);
    c.ROMsize = romWords;
    c.EEPROMsize = eepromBytes;
    c.FuseCount = fuseCount;
    return c;
}

bw::CodeMemory FullMemory(const bw::ChipRecord& chip) {
    bw::CodeMemory m;
    m.ROM.resize(chip.ROMsize);
    std::uint32_t x = 12345;
    for (auto& w : m.ROM) {
        x = x * 1103515245u + 12345u;
        w = static_cast<std::uint16_t>((x >> 8) & chip.WordMask);
    }
    m.EEPROM.assign(chip.EEPROMsize, 0x5A);
    m.IdText = chip.WordMask == 0xFFFF ? "12345678" : "1234";
    m.Fuse = chip.FUSEblank;
    return m;
}

bool Case(const char* name, const bw::ChipRecord& chip, const std::string& dir, bool haveSrec) {
    bw::CodeMemory m = FullMemory(chip);
    const auto size = bw::SetProgrammingDataSize(m, chip);
    bw::bench::BenchPrompter prompter;
    const std::string ours = dir + "/ours.hex";
    const std::string theirs = dir + "/theirs.hex";
    constexpr int kRuns = 15;

    std::size_t lines = 0;
    const double build = MedianMs(kRuns, [&] {
        auto l = chip.WordMask == 0xFFFF ? bw::BuildINHX32Lines(m, chip, size)
                                         : bw::BuildINHX8MLines(m, chip, size);
        lines = l ? l->size() : 0;
    });
    bool ok = true;
    const double save =
        MedianMs(kRuns, [&] { ok = ok && bw::SaveHexFileForChip(ours, m, chip, size, prompter); });
    if (!ok) return false;
    std::printf("%-32s %6zu records  build %7.3f ms  save %7.3f ms", name, lines, build, save);
    if (haveSrec) {
        const std::string cmd =
            "srec_cat -multiple " + ours + " -intel -o " + theirs + " -intel >/dev/null 2>&1";
        int status = 0;
        const double srec = MedianMs(kRuns, [&] { status |= std::system(cmd.c_str()); });
        if (status != 0) return false;
        std::printf("  srec_cat %7.3f ms  ours/srec_cat: build %.3f, save %.3f", srec, build / srec,
                    save / srec);
    }
    std::printf("\n");
    return true;
}

} // namespace

int main() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bw-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return 1;
    const bool haveSrec = std::system("command -v srec_cat >/dev/null 2>&1") == 0;
    if (!haveSrec) std::printf("srec_cat not found: our times only\n");

    bool ok = Case("INHX32 32K words + 1K EEPROM", Chip(bw::CoreTypeCode::BIT16_A, 32768, 1024, 7),
                   tmpl, haveSrec);
    ok = Case("INHX8M 16K words + 256 EEPROM", Chip(bw::CoreTypeCode::BIT14_E, 16384, 256, 2), tmpl,
              haveSrec) &&
         ok;
    std::filesystem::remove_all(tmpl);
    return ok ? 0 : 1;
}
