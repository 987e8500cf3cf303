#include "gui/hex_edit_validator.h"

namespace bw::gui {

HexEditValidator::HexEditValidator(QString allowed, int maxLength, QObject* parent)
    : QValidator(parent), allowed_(std::move(allowed)), maxLength_(maxLength) {}

QValidator::State HexEditValidator::validate(QString& input, int& /*pos*/) const {
    input = input.toUpper();
    if (input.size() > maxLength_) return Invalid;
    for (const QChar c : input)
        if (!allowed_.contains(c)) return Invalid;
    return Acceptable;
}

} // namespace bw::gui
