// Writes the seed corpus of fuzz_link: whole exchanges with the stand-in board, recorded as the
// harness's events, so that fuzzing starts from every operation carried through to its end.
//   make_link_seeds DIR
// Regenerate with: cmake --build build-fuzz --target make_link_seeds &&
//   build-fuzz/fuzz/make_link_seeds fuzz/corpus/link

#include <cstdio>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "boardsim/board.h"
#include "fuzz/link_rig.h"

namespace {

using namespace bw;
using Bytes = std::vector<std::uint8_t>;

// Records an exchange with the stand-in board at the far end of the rig's line; the reset line
// reaches the board only while the port is open.
class Recorder : public test::Peer {
  public:
    explicit Recorder(const Bytes& header)
        : events_(header), rig_(header.data()),
          board_(sim::BoardOptions::ForRecord(rig_.host.chip, rig_.model)) {
        board_.setSink(
            [this](const std::uint8_t* p, std::size_t n) { chunks_.emplace_back(p, p + n); });
        rig_.port.peer = this;
        rig_.start();
    }
    void hostBytes(const Bytes& bytes) override { board_.hostBytes(bytes.data(), bytes.size()); }
    void setDtr(bool on) override {
        if (rig_.port.isOpen()) board_.setDtr(on);
    }

    // Lets ms pass in 10 ms steps, delivering what the board said before each step.
    void run(int ms) {
        for (int t = 0; t < ms; t += 10) {
            deliverAll();
            rig_.clock.advance(10);
            board_.advance(10);
            if (lastWasTick_ && events_.back() < 0x7F) {
                ++events_.back();
            } else {
                events_.push_back(0x40);
                lastWasTick_ = true;
            }
        }
        deliverAll();
    }

    void command(int which) {
        events_.push_back(static_cast<std::uint8_t>(0x80 + which));
        lastWasTick_ = false;
        rig_.command(which);
    }

    const Bytes& events() const { return events_; }

  private:
    void deliverAll() {
        while (!chunks_.empty()) {
            const Bytes chunk = std::move(chunks_.front());
            chunks_.pop_front();
            for (std::size_t at = 0; at < chunk.size(); at += 64) {
                const std::size_t n = std::min<std::size_t>(64, chunk.size() - at);
                events_.push_back(static_cast<std::uint8_t>(n - 1));
                events_.insert(events_.end(), chunk.begin() + static_cast<long>(at),
                               chunk.begin() + static_cast<long>(at + n));
                lastWasTick_ = false;
                rig_.deliver(chunk.data() + at, n);
            }
        }
    }

    Bytes events_;
    bool lastWasTick_ = false;
    fuzz::LinkRig rig_;
    sim::Board board_;
    std::deque<Bytes> chunks_;
};

struct Scenario {
    const char* name;
    Bytes header;
    std::vector<int> commands;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_link_seeds DIR\n");
        return 2;
    }
    // header: model, core, ROM, EEPROM, switches, options, answers (all Yes)
    const Bytes flash14{1, 5, 2, 2, 0x21, 0x04, 0xFF, 0xFF};
    const Bytes cal14{2, 6, 1, 1, 0x27, 0x04, 0xFF, 0xFF};
    const Bytes pic18{3, 1, 2, 2, 0x29, 0x04, 0xFF, 0xFF};
    const Bytes pic12{4, 4, 1, 0, 0x02, 0x04, 0xFF, 0xFF};
    const Bytes erase14{1, 5, 1, 2, 0x21, 0x14, 0xFF, 0xFF};
    const Bytes quick14{0, 7, 1, 1, 0x21, 0x05, 0xFF, 0xFF};
    const std::vector<Scenario> scenarios{
        {"program14", flash14, {0}},
        {"read14", flash14, {1}},
        {"verify14", flash14, {2}},
        {"blank14", flash14, {3}},
        {"chipid14", flash14, {4}},
        {"calread14", cal14, {5}},
        {"program_cal14", cal14, {0}},
        {"debug14", flash14, {6, 7}},
        {"program18", pic18, {0}},
        {"read18", pic18, {1}},
        {"verify18", pic18, {2}},
        {"program12", pic12, {0}},
        {"read12", pic12, {1}},
        {"erase14", erase14, {3}},
        {"version", flash14, {11}},
        {"quick_program14", quick14, {0}},
        {"cancel_program14", flash14, {0, 9}},
        {"reset_model", flash14, {10, 12}},
    };
    for (const Scenario& s : scenarios) {
        Recorder r(s.header);
        r.run(1300);
        for (const int c : s.commands) {
            r.command(c);
            r.run(c == 9 ? 0 : 3000);
        }
        r.run(500);
        const std::string path = std::string(argv[1]) + "/" + s.name + ".bin";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(r.events().data()),
                  static_cast<std::streamsize>(r.events().size()));
        std::printf("%s: %zu bytes\n", path.c_str(), r.events().size());
    }
    return 0;
}
