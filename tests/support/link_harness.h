#pragma once
// A deterministic harness for the protocol engine: a fake clock, a port that hands what the
// engine sends to a peer, and a peer whose replies arrive as the engine's next receive events.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "link/link_engine.h"
#include "support/recording_view.h"
#include "support/scripted_prompter.h"

namespace bw::test {

using Bytes = std::vector<std::uint8_t>;

Bytes B(std::initializer_list<int> values);
Bytes S(const std::string& text);
Bytes operator+(Bytes a, const Bytes& b);
std::string Hex(const Bytes& bytes);

class FakeScheduler : public Scheduler {
  public:
    TimerId singleShot(int milliseconds, std::function<void()> callback) override;
    void cancel(TimerId id) override;
    // Runs every timer due up to now + ms, in order; now ends at now + ms.
    void advance(long milliseconds);
    // Runs the earliest timer if it is due by `limit`; false if none.
    bool runNext(long limit);
    long now() const { return now_; }
    bool pending() const { return !timers_.empty(); }

  private:
    struct Timer {
        long due;
        std::function<void()> fn;
    };
    long now_ = 0;
    TimerId next_ = 1;
    std::map<TimerId, Timer> timers_;
};

// Something at the far end of the serial line.
class Peer {
  public:
    virtual ~Peer() = default;
    virtual void hostBytes(const Bytes& bytes) = 0;
    virtual void setDtr(bool) {}
};

struct DtrChange {
    long time;
    bool level;
};

class FakePort : public LinkPort {
  public:
    explicit FakePort(FakeScheduler& clock) : clock_(clock) {}
    bool open(int portNumber) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void send(const std::uint8_t* data, std::size_t size) override;
    void setDtr(bool on) override;
    void setRts(bool) override {}
    void purgeReceive() override { ++purges; }

    bool openSucceeds = true;
    bool open_ = false;
    int openedNumber = 0;
    Bytes sent;
    std::vector<DtrChange> dtr;
    int purges = 0;
    Peer* peer = nullptr;

  private:
    FakeScheduler& clock_;
};

class TestHost : public LinkHost {
  public:
    const ChipRecord* SelectedChip() override { return selected ? &chip : nullptr; }
    CodeMemory& Code() override { return code; }
    void DeselectChip() override { calls.push_back("DeselectChip"); }
    void ReloadChipList() override { calls.push_back("ReloadChipList"); }
    bool FileSaveQuery() override {
        calls.push_back("FileSaveQuery");
        return dataKept;
    }
    void ResetCodeMemory() override {
        calls.push_back("ResetCodeMemory");
        LinkHost::ResetCodeMemory();
    }
    bool LoadMultipleHexFiles() override {
        calls.push_back("LoadMultipleHexFiles");
        return reloadSucceeds;
    }
    bool CheckOscalValue() override { return oscalOk; }
    void OpenFuseEditor() override { calls.push_back("OpenFuseEditor"); }
    bool SaveFile() override {
        calls.push_back("SaveFile");
        return dataKept;
    }
    bool CalibrationCheck(const std::uint8_t*) override {
        calls.push_back("CalibrationCheck");
        return calibrationGoesOn;
    }
    void UpdateFuses(bool sixteen) override {
        calls.push_back(sixteen ? "UpdateFuses16" : "UpdateFuses1214");
    }
    void CreateCodeData() override {
        calls.push_back("CreateCodeData");
        LinkHost::CreateCodeData();
    }
    void CalibrationReadResult(const std::string& oscal, const std::string& bandgap) override {
        calOscal = oscal;
        calBandgap = bandgap;
    }
    std::optional<EraseChoice> EraseDialog() override { return eraseChoice; }
    std::optional<int> PortDialog(const std::string& current) override {
        portDialogShown = current;
        return portEntered;
    }
    bool DebugDialog(std::string& text) override {
        text = debugText;
        return debugOk;
    }
    void CloseMainWindow() override { ++closed; }
    bool called(const std::string& name) const;

    ChipRecord chip;
    bool selected = true;
    CodeMemory code;
    bool reloadSucceeds = true;
    bool oscalOk = true;
    bool calibrationGoesOn = true;
    // The save question or the save ends with the data written (or not to be kept); false: the
    // user wanted it kept and nothing was written.
    bool dataKept = true;
    std::optional<EraseChoice> eraseChoice = EraseChoice::EraseCheck;
    std::optional<int> portEntered;
    std::string portDialogShown;
    std::string debugText = "0000";
    bool debugOk = true;
    std::string calOscal, calBandgap;
    int closed = 0;
    std::vector<std::string> calls;
};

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

    FakeScheduler clock;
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
