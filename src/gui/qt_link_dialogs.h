#pragma once
// The modal dialogs the link commands open (erase, port, debug vector), as Qt dialogs.

#include <QWidget>

#include "app/proj_model.h"

namespace bw::gui {

class QtLinkDialogs : public LinkDialogs {
  public:
    explicit QtLinkDialogs(QWidget* parent) : parent_(parent) {}

    std::optional<EraseChoice> EraseDialog() override;
    std::optional<int> PortDialog(const std::string& current) override;
    bool DebugDialog(std::string& text) override;

  private:
    QWidget* parent_;
};

} // namespace bw::gui
