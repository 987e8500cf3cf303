#pragma once
// The engine against the stand-in board, in process: what the engine sends goes to the board,
// the board's replies arrive as the engine's next receive events.

#include <memory>

#include "boardsim/board.h"
#include "calib/calibration_check.h"
#include "support/link_harness.h"

namespace bw::test {

class BoardPeer : public Peer {
  public:
    explicit BoardPeer(sim::Board& board) : board_(board) {}
    void hostBytes(const Bytes& bytes) override { board_.hostBytes(bytes); }
    void setDtr(bool on) override { board_.setDtr(on); }

  private:
    sim::Board& board_;
};

// A host whose calibration check is the calibration subsystem's own.
class CalibratingHost : public TestHost {
  public:
    explicit CalibratingHost(Prompter& prompter) : prompter_(prompter) {}
    bool CalibrationCheck(const std::uint8_t* configBlock) override {
        calls.push_back("CalibrationCheck");
        return CheckCalibrationBeforeProgramming(code, chip, std::span(configBlock, 26), calStyle,
                                                 prompter_, CalibHooks{}) == CalCheckResult::GoOn;
    }
    int calStyle = 1;

  private:
    Prompter& prompter_;
};

struct BoardRig {
    BoardRig(const ChipRecord& chip, sim::BoardOptions options);
    explicit BoardRig(const ChipRecord& chip)
        : BoardRig(chip, sim::BoardOptions::ForRecord(chip, 1)) {}
    // Resets the board and waits for its announcement.
    bool connect();
    bool run(LinkOperation op, long ms = 60000) { return rig.runUntilFinished(op, ms); }
    LinkEngine& engine() { return rig.engine; }
    CodeMemory& code() { return rig.host.code; }
    CalibratingHost& host() { return static_cast<CalibratingHost&>(rig.host); }

    Rig rig;
    sim::Board board;
    BoardPeer peer{board};
};

} // namespace bw::test
