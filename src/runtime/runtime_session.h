#pragma once
// One running program behind a front end: the app model on the serial port and Qt's event loop,
// with the built-in stand-in board when the port leads to it. The window and burnwell-cli both
// run on this; a front end gives its boxes, dialogs and view and sends its commands through Run.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_dialogs.h"
#include "app/proj_model.h"
#include "boardsim/board.h"
#include "common/prompter.h"
#include "link/link_io.h"
#include "runtime/gated_scheduler.h"
#include "runtime/handler_gate.h"
#include "runtime/qt_scheduler.h"
#include "runtime/serial_link_port.h"
#include "serial/port_address.h"
#include "serial/tserial.h"

namespace bw {

class StandInTransport;

// What a front end lends the session; it outlives the session.
struct FrontEnd {
    Prompter& prompter;
    FileDialogs& fileDialogs;
    LinkDialogs& linkDialogs;
    LinkView& view;
};

class RuntimeSession {
  public:
    RuntimeSession(ProgramPaths paths, FrontEnd frontEnd);
    ~RuntimeSession();
    RuntimeSession(const RuntimeSession&) = delete;
    RuntimeSession& operator=(const RuntimeSession&) = delete;

    ProjModel& Model() { return *model_; }
    const ProjModel& Model() const { return *model_; }

    // A front end's command: runs now, or after the handler that is running (a box it shows
    // keeps the event loop going, and a click there must not cut into it).
    void Run(const std::function<void()>& command);
    // True while a receive event, a timer or a command runs.
    bool InHandler() const { return gate_.Busy(); }

    // The built-in stand-in while the open port leads to it, else nullptr.
    sim::Board* StandIn();
    // The port as the user knows it: "rfc2217://host:port", "/dev/ttyUSB0", "sim"; the open
    // port when one is open, else where the port number leads now.
    std::string PortName() const;
    // The command line's port: a number 1..9, or an address that every number then leads to.
    // Returns the number to open; nullopt with the reason in *error when the text is neither.
    std::optional<int> UsePortArgument(std::string_view text, std::string* error);
    // The lines of ports.conf that cannot be read ("line N: ..."); they are skipped.
    std::vector<std::string> PortsConfErrors() const;
    // Faults the built-in stand-in shows from its next opening on (demonstrations and tests).
    void SetStandInFaults(sim::FaultPlan faults) { standInFaults_ = std::move(faults); }
    // When bytes last arrived from the board.
    std::chrono::steady_clock::time_point LastReceive() const { return port_.LastReceive(); }

    // The stand-in holds the selected chip in its socket: after the user picks another chip, the
    // one that was there is kept in its file and the selected one taken from its own (or fresh).
    void PlaceSelectedChip();

    // The stand-in keeps its chip (in a file beside the settings, one per chip), the port closes.
    void Close();

  private:
    PortAddress AddressOf(int port) const;
    std::unique_ptr<SerialTransport> MakeTransport(int port);
    std::unique_ptr<SerialTransport> MakeStandIn();
    std::string StandInFile() const;
    std::string StandInFileFor(const std::string& chip) const;

    FrontEnd frontEnd_;
    HandlerGate gate_;
    QtScheduler timers_;
    GatedScheduler scheduler_;
    TSerial serial_;
    SerialLinkPort port_;
    std::unique_ptr<ProjModel> model_;
    std::optional<PortAddress> fixedAddress_;  // from UsePortArgument
    std::optional<PortAddress> openedAddress_; // where the last transport leads
    sim::Board* standIn_ = nullptr;            // the stand-in of the open port
    std::string standInChip_;                  // the chip in its socket; empty: none selected
    sim::FaultPlan standInFaults_;
};

} // namespace bw
