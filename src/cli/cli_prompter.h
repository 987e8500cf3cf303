#pragma once
// How burnwell-cli shows the program's message boxes and answers its questions.

#include <string>

#include "common/prompter.h"

namespace bw::cli {

// The questions that warn before going on anyway: only --force answers them Yes, so that --yes
// alone never programs an unrecognised chip or one whose code protection cannot be undone.
bool IsContinueAnywayQuestion(const std::string& text);

// Boxes that carry a command's result (blank report, chip ID, firmware, verify mismatches); the
// text front end prints them on stdout, every other box on stderr.
bool IsResultText(const std::string& text);

// The program's texts say "COM Port" where Windows had one; the command line names the port it
// really opened (a device path, an rfc2217:// address or the stand-in).
std::string WithPortName(const std::string& text, const std::string& portName);

} // namespace bw::cli
