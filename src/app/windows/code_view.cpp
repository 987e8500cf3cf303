#include "app/windows/code_view.h"

#include <algorithm>

namespace bw {

namespace {
constexpr int kHeadingX = 56;
constexpr int kDataX = 48;
constexpr std::size_t kAddressChars = 5; // "AAAA:"
} // namespace

CodeViewDrawing DisplayCodeLines(const CodeMemory& memory) {
    CodeViewDrawing d;
    const auto& lines = memory.DisplayLines;
    if (lines.empty()) return d;
    d.Drawn = true;
    d.Lines = {{kCodeGutterRight, kWhite}, {kCodeGutterRight + 1, kGrey}};
    const int rows = std::max(memory.Scroll.Rows, 1);
    d.Gutter = {0, 0, kCodeGutterRight,
                std::max(kCodeViewHeight, kCodeFirstRowTop + kCodeRowHeight * rows), kSilver};
    d.Rows.resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const long index = static_cast<long>(memory.Scroll.Position) + r;
        std::string text;
        if (index >= 0 && index < static_cast<long>(lines.size()))
            text = lines[static_cast<std::size_t>(index)];
        if (text.size() < kCodeLineLength) text.resize(kCodeLineLength, ' ');
        CodeViewRow& row = d.Rows[static_cast<std::size_t>(r)];
        row.Top = kCodeRowHeight * r + kCodeFirstRowTop;
        if (text[2] == 'M' || text[2] == 'P') {
            row.Segments.push_back({kHeadingX, row.Top, text, kRed, kWhite});
        } else {
            row.Segments.push_back(
                {0, row.Top, " " + text.substr(0, kAddressChars), kBlack, kSilver});
            row.Segments.push_back({kDataX, row.Top, text.substr(kAddressChars), kBlack, kWhite});
        }
    }
    return d;
}

bool SetCodeScrollPosition(CodeScroll& scroll, int position) {
    const int clamped = std::clamp(position, 0, std::max(scroll.Max, 0));
    if (clamped == scroll.Position) return false;
    scroll.Position = clamped;
    return true;
}

bool SetCodeViewRows(CodeMemory& memory, int rows) {
    CodeScroll& scroll = memory.Scroll;
    scroll.Rows = std::max(rows, 1);
    const int max = memory.DisplayLines.empty()
                        ? 0
                        : std::max(0, static_cast<int>(memory.DisplayLines.size()) - scroll.Rows);
    const int position = std::clamp(scroll.Position, 0, max);
    const bool changed = max != scroll.Max || position != scroll.Position;
    scroll.Max = max;
    scroll.Position = position;
    return changed;
}

bool CodeScrollWheel(CodeScroll& scroll, bool towardsUser) {
    if (!scroll.HasFocus) return false;
    return SetCodeScrollPosition(scroll, scroll.Position + (towardsUser ? 1 : -1));
}

} // namespace bw
