#pragma once
// The file dialogs of the production bench: choosing the file a setting names (it may not exist
// yet: the log and the vault are created on their first line) and choosing where an export goes.
// The window shows Qt's dialogs; tests answer from a script.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

namespace bw::gui {

class ProductionFileDialogs {
  public:
    virtual ~ProductionFileDialogs() = default;
    // A file to use; an existing one is taken as it is (never a question about replacing it).
    virtual std::optional<std::string>
    ChooseFile(const std::string& title, const std::string& start, const std::string& filter) = 0;
    // A file to write; asks before an existing one is replaced.
    virtual std::optional<std::string>
    ExportFile(const std::string& title, const std::string& start, const std::string& filter) = 0;
};

class QtProductionFileDialogs : public ProductionFileDialogs {
  public:
    explicit QtProductionFileDialogs(std::function<QWidget*()> owner) : owner_(std::move(owner)) {}
    std::optional<std::string> ChooseFile(const std::string& title, const std::string& start,
                                          const std::string& filter) override;
    std::optional<std::string> ExportFile(const std::string& title, const std::string& start,
                                          const std::string& filter) override;

  private:
    std::function<QWidget*()> owner_;
};

} // namespace bw::gui
