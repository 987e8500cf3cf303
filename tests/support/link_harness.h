#pragma once
// A deterministic harness for the protocol engine: a hand-moved clock, a port that hands what the
// engine sends to a peer, and a peer whose replies arrive as the engine's next receive events.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/link_engine.h"
#include "support/link_doubles.h"
#include "support/manual_scheduler.h"
#include "support/recording_view.h"
#include "support/scripted_prompter.h"

namespace bw::test {

Bytes B(std::initializer_list<int> values);
Bytes S(const std::string& text);
Bytes operator+(Bytes a, const Bytes& b);
std::string Hex(const Bytes& bytes);

// Expected host bytes -> canned reply, in order. Bytes the script does not expect are recorded
// as a failure.
class ScriptedPeer : public Peer {
  public:
    struct Step {
        Bytes expect;
        std::vector<Bytes> replies; // each one receive event
    };
    void hostBytes(const Bytes& bytes) override;
    void expect(Bytes host, Bytes reply) { steps.push_back({std::move(host), {std::move(reply)}}); }
    void expectSplit(Bytes host, std::vector<Bytes> replies) {
        steps.push_back({std::move(host), std::move(replies)});
    }
    bool done() const { return steps.empty() && pendingHost.empty(); }

    std::deque<Step> steps;
    Bytes pendingHost;
    std::string failure;
    std::deque<Bytes>* incoming = nullptr;
};

// Engine, fakes and a peer wired together.
struct Rig {
    using HostFactory = std::function<std::unique_ptr<TestHost>(Prompter&)>;
    explicit Rig(const HostFactory& makeHost = nullptr);
    // Delivers queued replies and runs timers for `ms` of fake time.
    void run(long ms = 5000);
    // Delivers queued replies without moving the clock.
    void deliver();
    void deliverNow(const Bytes& bytes) { engine.Serial1RxData(bytes.data(), bytes.size()); }
    // Delivers, polls and runs timers in 10 ms steps until `op` finishes or `ms` pass; true when
    // it finished.
    bool runUntilFinished(LinkOperation op, long ms = 60000);
    // Called every 10 ms step of runUntilFinished, e.g. to let a stand-in board's time pass.
    std::function<void()> poll;
    // Opens the port and completes a reset with the board's announcement.
    void connect(int model = 1);
    int finishedCount(LinkOperation op) const;
    std::optional<LinkOutcome> outcome(LinkOperation op) const; // the last one

    ManualScheduler clock;
    FakePort port{clock};
    RecordingView view;
    ScriptedPrompter prompter;
    std::unique_ptr<TestHost> hostStorage;
    TestHost& host;
    std::deque<Bytes> incoming;
    LinkEngine engine{port, clock, view, prompter, host};
};

// A 14-bit flash chip with EEPROM, small enough for byte-level tests.
ChipRecord SmallFlash14(int romWords = 32, int eepromBytes = 16);
ChipRecord Chip16Bit(int romWords = 32, int eepromBytes = 16);
ChipRecord Chip12Bit(int romWords = 32);

// The 27-byte reply to command 13.
Bytes ConfigReply(int chipIdWord, const std::string& id, std::initializer_list<int> fuses,
                  int calWord = 0x3FFF);

} // namespace bw::test
