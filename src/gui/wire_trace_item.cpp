#include "gui/wire_trace_item.h"

#include "runtime/runtime_session.h"

namespace bw::gui {

namespace {
constexpr const char* kTraceTitle = "Wire Trace";
constexpr const char* kTraceFilter = "Trace files (*.txt);;All files (*)";
constexpr const char* kTraceFileName = "burnwell-trace.txt";
} // namespace

WireTraceItem::WireTraceItem(RuntimeSession& session, Prompter& prompter,
                             ProductionFileDialogs& files, std::string startDir)
    : session_(session), prompter_(prompter), files_(files), startDir_(std::move(startDir)) {}

bool WireTraceItem::Running() const {
    return session_.Tracing();
}

void WireTraceItem::Toggle() {
    if (session_.Tracing()) {
        session_.StopTrace();
        return;
    }
    const auto chosen = files_.ExportFile(kTraceTitle, startDir_ + kTraceFileName, kTraceFilter);
    if (!chosen) return;
    std::string error;
    if (!session_.StartTrace(*chosen, &error))
        ShowMessage(prompter_, MsgKind::Error,
                    "The wire trace did not start: " + error +
                        ".\rChoose a file in a folder you may write to.");
}

} // namespace bw::gui
