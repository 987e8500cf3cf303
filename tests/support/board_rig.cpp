#include "support/board_rig.h"

namespace bw::test {

BoardRig::BoardRig(const ChipRecord& chip, sim::BoardOptions options)
    : rig([](Prompter& p) { return std::make_unique<CalibratingHost>(p); }),
      board(std::move(options)) {
    rig.host.chip = chip;
    rig.port.peer = &peer;
    board.setSink([this](const std::uint8_t* data, std::size_t size) {
        rig.incoming.emplace_back(data, data + size);
    });
    rig.poll = [this] { board.advance(10); };
    // While a message box is open the board goes on sending; those bytes reach the engine while
    // it is still inside its handler, as they do behind a modal box.
    rig.prompter.onAsk = [this](const std::string&) { rig.deliver(); };
}

bool BoardRig::connect() {
    rig.engine.SetProgramVersion(board.boardType(), false);
    if (!rig.engine.ActivateSerialPort(1)) return false;
    rig.engine.ResetProgrammer();
    const bool done = run(LinkOperation::Reset, 5000);
    rig.view.finished.clear();
    rig.prompter.asked.clear();
    return done && rig.engine.State() == LinkState::Idle && !rig.engine.CommandsLocked();
}

} // namespace bw::test
