#pragma once
// The open and save dialogs of the file commands as QFileDialog.

#include <QString>
#include <QWidget>
#include <functional>

#include "app/file_dialogs.h"

namespace bw::gui {

// The program's filter ("Hex Files|*.hex|...") in Qt's form ("Hex Files (*.hex);;...").
QString QtFileFilter(const std::string& filter);

class QtFileDialogs : public FileDialogs {
  public:
    explicit QtFileDialogs(std::function<QWidget*()> owner) : owner_(std::move(owner)) {}

    std::optional<std::string> open(const std::string& title, const std::string& startDir) override;
    std::optional<std::string> save(const std::string& startDir) override;

  private:
    std::function<QWidget*()> owner_;
};

} // namespace bw::gui
