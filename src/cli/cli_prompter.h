#pragma once
// How burnwell-cli shows the program's message boxes and answers its questions.

#include <optional>
#include <string>

#include "common/prompter.h"

namespace bw::cli {

enum class AnswerPolicy; // cli_context.h

// The questions that warn before going on anyway: only --force answers them Yes, so that --yes
// alone never programs an unrecognised chip, one whose code protection cannot be undone, data
// cut down for another core, or over the chip's own calibration values.
bool IsContinueAnywayQuestion(const std::string& text);
// "Edit the fuses before programming?": its Yes opens the fuse editor, which the command line has
// not; the fuses are then programmed as they are, as after No.
bool AsksForTheFuseEditor(const std::string& text);

// The answer the options give a question (nullopt: they leave it to the terminal). --force
// answers the continue-anyway questions Yes, --no answers them No, --yes leaves them to the
// terminal; --yes and --no answer every other question.
std::optional<MsgAnswer> OptionAnswer(const std::string& text, MsgButtons buttons,
                                      AnswerPolicy answers, bool force);
// The answer when nobody answers (no terminal, a script, Ctrl-C): Cancel where the box offers
// it, else No, which stops every question the program asks.
MsgAnswer CarefulAnswer(MsgButtons buttons);

// Boxes that carry a command's result (blank report, chip ID, firmware, verify mismatches); the
// text front end prints them on stdout, every other box on stderr.
bool IsResultText(const std::string& text);

// The program's texts say "COM Port" where Windows had one; the command line names the port it
// really opened (a device path, an rfc2217:// address or the stand-in).
std::string WithPortName(const std::string& text, const std::string& portName);

} // namespace bw::cli
