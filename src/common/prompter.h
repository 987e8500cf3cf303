#pragma once
// Every modal message box of the program goes through this interface: the GUI shows a box, the
// command line answers from its flags or the terminal, tests script the answers.

#include <string>

namespace bw {

enum class MsgKind { Information, Error, Confirmation, Warning };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

class Prompter {
public:
    virtual ~Prompter() = default;
    // text keeps the program's "\r" line breaks; views turn them into new lines.
    virtual MsgAnswer ask(MsgKind kind, const std::string& text, MsgButtons buttons) = 0;
};

// Convenience for the frequent one-button boxes.
inline void ShowMessage(Prompter& p, MsgKind kind, const std::string& text) {
    p.ask(kind, text, MsgButtons::Ok);
}

} // namespace bw
