#pragma once
// A one-line edit's key filter as a validator, so that pasted text passes the same test as typed
// keys: letters are upper-cased, only the allowed characters and at most maxLength of them.

#include <QValidator>

namespace bw::gui {

class HexEditValidator : public QValidator {
    Q_OBJECT
  public:
    HexEditValidator(QString allowed, int maxLength, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

    static constexpr const char* kHexDigits = "0123456789ABCDEF";
    static constexpr const char* kBinaryDigits = "01";

  private:
    QString allowed_;
    int maxLength_;
};

} // namespace bw::gui
