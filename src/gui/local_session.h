#pragma once
// The desktop program's wiring of the model to the serial port and the event loop, until the
// shared runtime session takes it over.

#include <functional>
#include <memory>
#include <string>

#include "app/proj_model.h"
#include "boardsim/board.h"
#include "runtime/qt_scheduler.h"
#include "runtime/serial_link_port.h"
#include "serial/tserial.h"

namespace bw {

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
    ProjModel& Model() { return *model_; }
    const ProjModel& Model() const { return *model_; }
    void Run(const std::function<void()>& command) { command(); }
    sim::Board* StandIn() { return standIn_; }
    std::string PortName() const { return portName_; }
    void Close();
    // The built-in stand-in holds the selected chip in its socket: after a chip change the
    // old chip is kept in its file and the new one taken from its own.
    void PlaceSelectedChip();

  private:
    std::unique_ptr<SerialTransport> MakeTransport(int port);
    std::string StandInFile() const;

    std::unique_ptr<TSerial> serial_;
    std::unique_ptr<SerialLinkPort> port_;
    QtScheduler scheduler_;
    std::unique_ptr<ProjModel> model_;
    sim::Board* standIn_ = nullptr;
    std::string standInChip_; // the chip in the stand-in's socket
    std::string portName_;
};

} // namespace bw
