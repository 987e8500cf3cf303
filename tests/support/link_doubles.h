#pragma once
// The world around the protocol engine, as doubles: a port that records what the engine sends
// and hands it to whatever is at the far end of the line, and a host with one chip that records
// the calls the engine makes and answers them as a case sets. Header-only, so the fuzz harnesses
// use them without the test libraries.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/link_io.h"
#include "support/manual_scheduler.h"

namespace bw::test {

using Bytes = std::vector<std::uint8_t>;

// Something at the far end of the serial line.
class Peer {
  public:
    virtual ~Peer() = default;
    // One Send of the engine.
    virtual void hostBytes(const Bytes& bytes) = 0;
    virtual void setDtr(bool) {}
};

struct DtrChange {
    long time;
    bool level;
};

class FakePort : public LinkPort {
  public:
    explicit FakePort(ManualScheduler& clock) : clock_(clock) {}
    bool open(int portNumber) override {
        openedNumber = portNumber;
        open_ = openSucceeds;
        return open_;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void send(const std::uint8_t* data, std::size_t size) override {
        if (!open_) return;
        const Bytes bytes(data, data + size);
        sent.insert(sent.end(), bytes.begin(), bytes.end());
        if (peer) peer->hostBytes(bytes);
    }
    // Recorded and passed on whether the port is open or not.
    void setDtr(bool on) override {
        dtr.push_back({clock_.now(), on});
        if (peer) peer->setDtr(on);
    }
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
    ManualScheduler& clock_;
};

class TestHost : public LinkHost {
  public:
    const ChipRecord* SelectedChip() override { return selected ? &chip : nullptr; }
    CodeMemory& Code() override { return code; }
    void DeselectChip() override { calls.push_back("DeselectChip"); }
    void ReloadChipList() override { calls.push_back("ReloadChipList"); }
    bool FileSaveQuery() override {
        calls.push_back("FileSaveQuery");
        return saveQueryPasses;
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
        return saveWrites;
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
    bool called(const std::string& name) const {
        return std::find(calls.begin(), calls.end(), name) != calls.end();
    }

    ChipRecord chip;
    bool selected = true;
    CodeMemory code;
    bool reloadSucceeds = true;
    bool oscalOk = true;
    bool calibrationGoesOn = true;
    // The save question of a model change ends with the data written or not to be kept; false:
    // the user wanted it kept and nothing was written.
    bool saveQueryPasses = true;
    // The save a read asks for wrote a file.
    bool saveWrites = true;
    std::optional<EraseChoice> eraseChoice = EraseChoice::EraseCheck;
    std::optional<int> portEntered;
    std::string portDialogShown;
    std::string debugText = "0000";
    bool debugOk = true;
    std::string calOscal, calBandgap;
    int closed = 0;
    std::vector<std::string> calls;
};

} // namespace bw::test
