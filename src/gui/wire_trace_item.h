#pragma once
// The window's Wire Trace item: asks where the trace goes and starts it on the session, or stops
// the one that runs. The item's check mark shows Running().

#include <string>

#include "common/prompter.h"
#include "gui/production_file_dialogs.h"

namespace bw {
class RuntimeSession;
}

namespace bw::gui {

class WireTraceItem {
  public:
    // startDir: where the file dialog opens.
    WireTraceItem(RuntimeSession& session, Prompter& prompter, ProductionFileDialogs& files,
                  std::string startDir);

    // Stops the trace that runs; else asks for a file and starts one there (a file that cannot
    // be written is named in a box with the reason, and no trace runs).
    void Toggle();
    bool Running() const;

  private:
    RuntimeSession& session_;
    Prompter& prompter_;
    ProductionFileDialogs& files_;
    std::string startDir_;
};

} // namespace bw::gui
