// How much of a programming run's time the stand-in board itself takes: a 16K-word ROM written
// in 32-byte blocks and read back, against the time the same bytes need on a 19200-baud line.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "boardsim/board.h"

namespace {

constexpr int kWords = 16384;

void ProgramAndReadBack(benchmark::State& state) {
    bw::sim::BoardOptions o;
    o.boardType = bw::sim::kAlder;
    o.chip.core = bw::CoreTypeCode::BIT16_A;
    o.chip.romWords = kWords;
    o.chip.eepromBytes = 256;
    o.chip.fuseCount = 7;
    std::size_t lineBytes = 0;
    double boardSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bw::sim::Board board(o);
        std::size_t heard = 0;
        board.setSink([&](const std::uint8_t*, std::size_t n) { heard += n; });
        std::vector<std::uint8_t> block(32);
        std::size_t sent = 0;
        auto send = [&](const std::vector<std::uint8_t>& b) {
            sent += b.size();
            board.hostBytes(b);
        };
        send({'P', 3, kWords >> 8, kWords & 0xFF, 1, 0, 1, 0, 10, 1, 0, 25, 3});
        send({4});
        send({7, kWords >> 8, kWords & 0xFF});
        for (int w = 0; w < kWords; w += 16) {
            for (int i = 0; i < 16; ++i) {
                block[2 * i] = static_cast<std::uint8_t>((w + i) >> 8);
                block[2 * i + 1] = static_cast<std::uint8_t>(w + i);
            }
            send(block);
        }
        send({6});
        send({11});
        send({1});
        lineBytes = sent + heard;
        benchmark::DoNotOptimize(heard);
        boardSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Seconds the bytes of one run take on the line, and the board's share of that time.
    const double wire = static_cast<double>(lineBytes) / 1920.0;
    state.counters["wire_s"] = wire;
    state.counters["board_over_wire"] =
        boardSeconds / static_cast<double>(state.iterations()) / wire;
}
BENCHMARK(ProgramAndReadBack)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
