#pragma once
// The window's board check (Help menu): resets the board through the link as Reset Programmer
// does and shows what was seen in one box once the link reports that the reset finished, so the
// window keeps running throughout. (The protocol number has its own item, which shows its box.)

#include <QObject>
#include <cstdint>
#include <vector>

#include "app/board_check.h"
#include "common/prompter.h"
#include "gui/main_window.h"
#include "gui/model_signals.h"

namespace bw {
class RuntimeSession;
}

namespace bw::gui {

class BoardCheckRun : public QObject {
    Q_OBJECT
  public:
    BoardCheckRun(RuntimeSession& session, ModelSignals& modelSignals, Prompter& prompter,
                  CommandRunner run, QObject* parent = nullptr);

    // Starts the check; a box says why not while a command runs. The report follows in a box
    // once the link is done.
    void Start();
    bool Running() const { return step_ != Step::Idle; }

  private:
    enum class Step { Idle, Reset };
    void OnFinished(LinkOperation op, LinkOutcome outcome);
    void Report();

    RuntimeSession& session_;
    Prompter& prompter_;
    CommandRunner run_;
    Step step_ = Step::Idle;
    BoardCheckFacts facts_;
};

} // namespace bw::gui
