#pragma once
// An edit filter for hexadecimal text: letters are turned to upper case, anything but 0-9 and
// A-F is refused. As a validator it sees pasted text as well as typed keys.

#include <QValidator>

namespace bw::gui {

class HexValidator : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace bw::gui
