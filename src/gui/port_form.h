#pragma once
// The port dialog TPortFm ("Serial Port Change"): one digit, the port number 1 to 9.

#include <QDialog>

class QLineEdit;

namespace bw {
class Prompter;
}

namespace bw::gui {

class PortForm : public QDialog {
    Q_OBJECT
  public:
    PortForm(QWidget* parent, Prompter& prompter);

    // Shows the dialog with `current` in the edit; the number entered on OK, nullopt on Cancel.
    std::optional<int> Ask(const QString& current);
    QLineEdit* PortEdit() const { return edit_; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    Prompter& prompter_;
    QLineEdit* edit_;
};

} // namespace bw::gui
