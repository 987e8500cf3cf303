#include "gui/hex_validator.h"

namespace bw::gui {

QValidator::State HexValidator::validate(QString& input, int&) const {
    input = input.toUpper();
    for (const QChar c : input)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return Invalid;
    return Acceptable;
}

} // namespace bw::gui
