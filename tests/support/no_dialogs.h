#pragma once
// File and link dialogs that the user cancels, every one of them (unless a case scripts the file
// dialogs' answers).

#include <optional>
#include <string>

#include "app/proj_model.h"
#include "support/scripted_file_dialogs.h"

namespace bw::test {

class NoDialogs : public ScriptedFileDialogs, public LinkDialogs {
  public:
    std::optional<EraseChoice> EraseDialog() override { return std::nullopt; }
    std::optional<int> PortDialog(const std::string&) override { return std::nullopt; }
    bool DebugDialog(std::string&) override { return false; }
};

} // namespace bw::test
