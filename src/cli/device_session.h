#pragma once
// One run of a device command on the runtime session: it prepares the chip and the files, opens
// the port, resets the board and waits for its announcement as the program does, runs one command
// of the main window and waits for its end. What is the command line's own lives here: the
// answers to the dialogs, the exit statuses and the result line.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model_observer.h"
#include "app/proj_model.h"
#include "cli/board_lines.h"
#include "cli/cli_context.h"
#include "cli/cli_link_view.h"
#include "cli/interrupt_watch.h"
#include "cli/notice_wait.h"
#include "runtime/runtime_session.h"

namespace bw::cli {

// Exit statuses of the device commands, beyond 0, 1 and 2.
enum DeviceExit : int {
    kExitRefused = 3,  // refused or cancelled (a question answered No, nothing to program...)
    kExitMismatch = 4, // verify or programming mismatch, wrong board model or firmware
    kExitNoAnswer = 5, // the board did not answer
};

int ExitCodeFor(LinkOutcome outcome);

// The front end's answers to the dialogs a command opens.
struct SessionAnswers {
    std::optional<std::string> saveAs; // the save dialog's answer
};

// A message box in the middle of an exchange stays open until the user closes it, and the board's
// bytes collect behind it; the exchange relies on that (after a verify error the rest of the read
// stream must arrive as one event). The command line answers at once, so after each box it waits
// until the line has been quiet for a moment, as a user reading the box would.
class SettlingPrompter : public Prompter {
  public:
    SettlingPrompter(Prompter& inner, std::function<void()> settle)
        : inner_(inner), settle_(std::move(settle)) {}
    void SetBefore(std::function<void()> before) { before_ = std::move(before); }
    MsgAnswer ask(MsgKind kind, const std::string& text, MsgButtons buttons) override {
        if (before_) before_();
        const MsgAnswer answer = inner_.ask(kind, text, buttons);
        if (settle_) settle_();
        return answer;
    }

  private:
    Prompter& inner_;
    std::function<void()> settle_;
    std::function<void()> before_;
};

// One of several boards at once: its port, and its row in the terminal's block of lines.
struct BoardSlot {
    std::string port;
    BoardLines* lines = nullptr; // nullptr when stderr is not a terminal
    std::size_t row = 0;
};

class DeviceSession : private FileDialogs, private LinkDialogs, private ModelObserver {
  public:
    // With a slot the session is one of several in the process: it opens the slot's port, tags
    // what it prints with it, and leaves Ctrl-C to the one who runs them all. `wait` is the wait
    // the session's news wakes (shared by several sessions in one loop); without it the session
    // has its own.
    explicit DeviceSession(CliContext& ctx, std::optional<BoardSlot> slot = std::nullopt,
                           NoticeWait* wait = nullptr);
    ~DeviceSession() override;

    SessionAnswers& Answers() { return answers_; }
    ProjModel& Model() { return runtime_->Model(); }
    RuntimeSession& Runtime() { return *runtime_; }

    // Settings, chip list, chip (--chip required when chipRequired) and the files (the first
    // loaded, the others merged). An exit status when something failed.
    std::optional<int> Prepare(bool chipRequired, const std::vector<std::string>& files);
    // Opens the port and resets the board; matches the model the board announces (switching as
    // the program does, then selecting the chip and loading the files again).
    std::optional<int> Connect();
    // The same in two halves, for several boards in one event loop: the port opened and the reset
    // begun (an exit status when the port does not open); then, once the reset has finished (or
    // nullopt: it never did), the model matched.
    std::optional<int> BeginConnect();
    std::optional<int> EndConnect(std::optional<std::pair<LinkOperation, LinkOutcome>> finished);
    // The last chip command that finished, taken once.
    std::optional<std::pair<LinkOperation, LinkOutcome>> TakeFinished() {
        return view_.TakeFinished();
    }
    std::vector<std::pair<LinkOperation, LinkOutcome>> TakeAllFinished() {
        return view_.TakeAllFinished();
    }
    // After a chip command with serial numbers on: the number it was logged with, as a result
    // ("serial" JSON line, or a line on stderr). Returns that number.
    std::optional<std::uint64_t> ReportSerial(LinkOperation op, LinkOutcome outcome);
    // Runs one command and waits until it has finished; its exit status.
    int Run(const std::function<void()>& command);
    // Ends the session: the built-in stand-in keeps its chip, the port closes.
    void Close();
    // Ctrl-C (or SIGTERM) arrived.
    bool Interrupted() const { return interrupt_ && interrupt_->Interrupted(); }
    // As the Cancel button, for whoever watches Ctrl-C.
    void Interrupt();

  private:
    std::optional<std::string> open(const std::string& title, const std::string& startDir) override;
    std::optional<std::string> save(const std::string& startDir) override;
    std::optional<EraseChoice> EraseDialog() override;
    std::optional<int> PortDialog(const std::string& current) override;
    bool DebugDialog(std::string& text) override;
    void ModelChanged(ModelChange change) override;

    std::optional<std::pair<LinkOperation, LinkOutcome>> WaitFinished();
    void SettleAfterBox();
    bool ReselectAfterModelSwitch();
    int Cancelled(LinkOperation op);
    std::optional<int> PrepareBench();

    CliContext& ctx_;
    std::optional<BoardSlot> slot_;
    std::unique_ptr<NoticeWait> ownWait_;
    NoticeWait& wait_;
    SettlingPrompter prompter_;
    SessionAnswers answers_;
    std::string chipName_;
    std::vector<std::string> files_;
    CliLinkView view_;
    std::unique_ptr<RuntimeSession> runtime_;
    std::unique_ptr<InterruptWatch> interrupt_; // none when one of several
};

} // namespace bw::cli
