#pragma once
// The benchmarks' message boxes: every box is answered at once (OK, or Yes to a question) and
// counted; its text goes to stderr unless the bench keeps quiet, so a figure that comes from a
// run that met an error box does not pass unnoticed.

#include <cstdio>
#include <string>

#include "common/prompter.h"

namespace bw::bench {

class BenchPrompter : public Prompter {
  public:
    explicit BenchPrompter(bool echo = true) : echo_(echo) {}
    MsgAnswer ask(MsgKind, const std::string& text, MsgButtons buttons) override {
        if (echo_) std::fprintf(stderr, "message: %s\n", text.c_str());
        last = text;
        ++messages;
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
    }
    std::string last;
    int messages = 0;

  private:
    bool echo_;
};

} // namespace bw::bench
