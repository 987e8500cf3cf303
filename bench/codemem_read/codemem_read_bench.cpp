// Loading a full HEX file (a 32K-word 16-bit chip as INHX32, a 16K-word 14-bit image as INHX8M)
// and rebuilding the display lines of a 32K-word chip. Each load is compared with srec_cat
// converting the same file (Intel HEX in, Intel HEX out). Our time includes reading the file and
// every pass; srec_cat's includes starting the process, as a user would run it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_prompter.h"
#include "codemem/code_lines.h"
#include "codemem/hex_reader.h"
#include "common/hex_text.h"
#include "common/prompter.h"
#include "common/text_file.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double median = 0; // milliseconds
    double best = 0;
};

// Median and best of the runs: on a busy machine the best shows the work, the median the wait.
Timing TimeMs(int runs, const std::function<void()>& fn) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        fn();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

bw::ChipRecord Chip(bw::CoreTypeCode core, int romWords, int eepromBytes, int fuseCount) {
    bw::ChipRecord c;
    c.CoreType = core;
    c.WordMask = bw::WordMaskFor(core);
    c.ROMsize = romWords;
    c.EEPROMsize = eepromBytes;
    c.FuseCount = fuseCount;
    c.FlashChip = true;
    return c;
}

std::string Record(int address, int type, const std::vector<int>& bytes) {
    int sum = static_cast<int>(bytes.size()) + (address >> 8) + (address & 0xFF) + type;
    std::string line = ":" + bw::MyIntToHex(static_cast<int>(bytes.size()), 2) +
                       bw::MyIntToHex(address & 0xFFFF, 4) + bw::MyIntToHex(type, 2);
    for (int b : bytes) {
        line += bw::MyIntToHex(b, 2);
        sum += b;
    }
    return line + bw::MyIntToHex((-sum) & 0xFF, 2) + "\r\n";
}

// A file whose ROM is full of pseudo-random words; 16-bit chips also get ID, fuse and EEPROM
// records in their own address ranges.
std::string FullFile(const bw::ChipRecord& chip) {
    std::string text;
    const bool inhx32 = chip.WordMask == 0xFFFF;
    if (inhx32) text += Record(0, 4, {0, 0});
    std::uint32_t x = 12345;
    for (int word = 0; word < chip.ROMsize; word += 8) {
        std::vector<int> bytes;
        for (int k = 0; k < 8; ++k) {
            x = x * 1103515245u + 12345u;
            const int w = static_cast<int>((x >> 8) & static_cast<std::uint32_t>(chip.WordMask));
            bytes.push_back(w & 0xFF);
            bytes.push_back(w >> 8);
        }
        text += Record(2 * word, 0, bytes);
    }
    if (inhx32) {
        text += Record(0, 4, {0x00, 0x20}) + Record(0, 0, {1, 2, 3, 4, 5, 6, 7, 8});
        text += Record(0, 4, {0x00, 0x30}) + Record(0, 0, std::vector<int>(14, 0xFF));
        text += Record(0, 4, {0x00, 0xF0});
        for (int a = 0; a < chip.EEPROMsize; a += 16)
            text += Record(a, 0, std::vector<int>(16, 0x5A));
    }
    return text + ":00000001FF\r\n";
}

bool LoadCase(const char* name, const bw::ChipRecord& chip, const std::string& dir, bool haveSrec) {
    const std::string in = dir + "/in.hex";
    const std::string out = dir + "/out.hex";
    if (!bw::WriteFileAtomic(in, FullFile(chip))) return false;
    constexpr int kRuns = 25;
    bw::bench::BenchPrompter prompter;
    bool ok = true;
    const Timing ours = TimeMs(
        kRuns, [&] { ok = bw::LoadTheHexFile(in, chip, false, prompter).has_value() && ok; });
    if (!ok || prompter.messages != 0) return false;
    std::printf("%-30s load %7.3f ms (best %6.3f)", name, ours.median, ours.best);
    if (haveSrec) {
        const std::string cmd = "srec_cat " + in + " -intel -o " + out + " -intel >/dev/null 2>&1";
        int status = 0;
        const Timing srec = TimeMs(kRuns, [&] { status |= std::system(cmd.c_str()); });
        if (status != 0) return false;
        std::printf("  srec_cat %7.3f ms (best %7.3f)  ours/srec_cat %.3f (best %.3f)", srec.median,
                    srec.best, ours.median / srec.median, ours.best / srec.best);
    }
    std::printf("\n");
    return true;
}

void DisplayLinesCase() {
    const bw::ChipRecord chip = Chip(bw::CoreTypeCode::BIT16_A, 32768, 1024, 7);
    bw::CodeMemory memory;
    bw::ResetCodeMemory(memory, chip, true);
    const Timing t = TimeMs(25, [&] { bw::CreateCodeData(memory, chip); });
    std::printf("%-30s build %6.3f ms (best %6.3f), %zu lines\n", "display lines 32K + 1K EEPROM",
                t.median, t.best, memory.DisplayLines.size());
}

} // namespace

int main() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bw-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return 1;
    const bool haveSrec = std::system("command -v srec_cat >/dev/null 2>&1") == 0;
    if (!haveSrec) std::printf("srec_cat not found: our times only\n");

    bool ok = LoadCase("INHX32 32K words + 1K EEPROM",
                       Chip(bw::CoreTypeCode::BIT16_A, 32768, 1024, 7), tmpl, haveSrec);
    ok = LoadCase("INHX8M 16K words", Chip(bw::CoreTypeCode::BIT14_E, 16384, 256, 2), tmpl,
                  haveSrec) &&
         ok;
    DisplayLinesCase();
    std::filesystem::remove_all(tmpl);
    return ok ? 0 : 1;
}
