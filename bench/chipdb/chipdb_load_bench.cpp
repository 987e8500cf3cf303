// Loading a chip configuration file of 2,000 entries as the program does at start-up and after
// every model change: read, check, filter, list. The figure is compared with 50 ms, the most a
// user should wait for the chip list; selecting the file's last chip is timed too, since it walks
// all the lines.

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
#include "app/chip_selection.h"
#include "common/text_file.h"

namespace {

using Clock = std::chrono::steady_clock;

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

// 2,000 entries in the file's own style: lower-case keys with blanks here and there (so the
// normalisation has work to do), a few excluded or mask-programmed chips, and eight option lists
// per chip.
std::vector<std::string> ChipFile(int entries) {
    std::vector<std::string> lines;
    for (int i = 0; i < entries; ++i) {
        if (i > 0) lines.emplace_back();
        const std::string name = (i % 7 == 0 ? "16C" : "16F") + std::to_string(100 + i);
        lines.push_back("ChipName = " + name);
        lines.push_back(i % 11 == 0 ? "INCLUDE=N" : "INCLUDE=Y");
        lines.push_back("SOCKETIMAGE=18PIN");
        lines.push_back("ERASEMODE=1");
        lines.push_back(i % 5 == 0 ? "FLASHCHIP=N" : "FLASHCHIP=Y");
        lines.push_back("PowerSequence = VccVpp1");
        lines.push_back("PROGRAMDELAY=50");
        lines.push_back("PROGRAMTRIES=1");
        lines.push_back("OVERPROGRAM=0");
        lines.push_back("CORETYPE=BIT14_A");
        lines.push_back("ROMSIZE=2000");
        lines.push_back("EEPROMSIZE=00100");
        lines.push_back("FUSEBLANK=3FFF 3FFF");
        lines.push_back("CPWARN=N");
        lines.push_back("CALWORD=N");
        lines.push_back("BANDGAP=N");
        lines.push_back("ICSPONLY=N");
        lines.push_back("CHIPID=0560");
        for (int n = 1; n <= 8; ++n)
            lines.push_back("LIST" + std::to_string(n) + " FUSE" + std::to_string(1 + n % 2) +
                            " \"Option " + std::to_string(n) +
                            "\" \"Enabled\"=3FFF \"Disabled\"=3FFB \"Other\"=3FF7 \"Both\"=3FF3");
    }
    return lines;
}

} // namespace

int main() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bw-chipdb-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const std::string dir = pattern + "/";
    constexpr int kEntries = 2000;
    const auto lines = ChipFile(kEntries);
    if (!bw::WriteTextLinesAtomic(dir + "chipinfo.cid", lines)) return 1;

    bw::bench::BenchPrompter prompter;
    bw::ChipSelection chips;
    bool ok = true;
    const double load =
        MedianMs(21, [&] { ok = ok && chips.CheckAndLoadChipData(dir, 1, prompter); });
    const std::size_t listed = chips.ChipSelectItems().size();
    const double select = MedianMs(
        21, [&] { ok = ok && chips.SelectTheChip(static_cast<int>(listed) - 1, true, prompter); });
    double loadAlder =
        MedianMs(21, [&] { ok = ok && chips.CheckAndLoadChipData(dir, 0, prompter); });
    std::filesystem::remove_all(pattern);
    if (!ok) return 1;

    std::printf("chipinfo.cid: %d entries, %zu lines, %zu chips listed (model 1)\n", kEntries,
                lines.size(), listed);
    std::printf("load + check + filter + list, model 1: %8.2f ms  (%.3f of the 50 ms goal)\n", load,
                load / 50.0);
    std::printf("load + check + filter + list, model 0: %8.2f ms  (%.3f of the 50 ms goal)\n",
                loadAlder, loadAlder / 50.0);
    std::printf("select the last chip:                  %8.3f ms\n", select);
    return 0;
}
