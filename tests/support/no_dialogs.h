#pragma once
// File and link dialogs that the user cancels, every one of them (unless a case gives the file
// the open dialog returns).

#include <optional>
#include <string>

#include "app/file_dialogs.h"
#include "app/proj_model.h"

namespace bw::test {

class NoDialogs : public FileDialogs, public LinkDialogs {
  public:
    std::optional<std::string> open(const std::string&, const std::string&) override {
        return openAnswer;
    }
    std::optional<std::string> save(const std::string&) override { return std::nullopt; }
    std::optional<EraseChoice> EraseDialog() override { return std::nullopt; }
    std::optional<int> PortDialog(const std::string&) override { return std::nullopt; }
    bool DebugDialog(std::string&) override { return false; }

    std::optional<std::string> openAnswer;
};

} // namespace bw::test
