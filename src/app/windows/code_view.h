#pragma once
// The code view: how its display lines are drawn, as data the widget paints, and the rules of its
// scroll bar and mouse wheel.

#include <string>
#include <vector>

#include "codemem/code_lines.h"
#include "codemem/code_memory.h"

namespace bw {

struct Rgb {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kSilver{192, 192, 192};
inline constexpr Rgb kGrey{128, 128, 128};
inline constexpr Rgb kRed{255, 0, 0};

// The drawing's units: a character cell of the fixed-pitch font is kCodeCellWidth wide and
// kCodeRowHeight high; the view scales them to the font it paints with. At the default size the
// surface is kCodeViewWidth by kCodeViewHeight units and shows kCodeViewRows rows.
inline constexpr int kCodeViewWidth = 438;
inline constexpr int kCodeViewHeight = 231;
inline constexpr int kCodeCellWidth = 7;
inline constexpr int kCodeRowHeight = 14;
inline constexpr int kCodeFirstRowTop = 5;
inline constexpr int kCodeGutterRight = 42; // the address gutter's right edge

// A vertical line over the full height at X.
struct CodeViewLine {
    int X = 0;
    Rgb Colour;
};

// A filled rectangle; Right and Bottom are exclusive.
struct CodeViewRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    Rgb Colour;
};

// Text drawn opaque: the background fills each character cell. Y is the top of the row.
struct CodeViewText {
    int X = 0;
    int Y = 0;
    std::string Text;
    Rgb Foreground;
    Rgb Background;
};

struct CodeViewRow {
    int Top = 0;
    std::vector<CodeViewText> Segments;
};

// What DisplayCodeLines paints, in this order: Lines, Gutter, then each row's segments.
struct CodeViewDrawing {
    bool Drawn = false; // nothing is drawn while there are no display lines
    std::vector<CodeViewLine> Lines;
    CodeViewRect Gutter;
    std::vector<CodeViewRow> Rows; // Scroll.Rows of them
};

// Row r (of Scroll.Rows) shows display line (scroll position + r), padded with spaces to 57
// characters so it paints over the row's old text. "ROM DATA" and "EEPROM DATA" are red on white at
// x 56; other lines show a space and the address with its colon black on silver at x 0 and the rest
// black on white at x 48.
CodeViewDrawing DisplayCodeLines(const CodeMemory& memory);

// Moves the scroll bar, kept between 0 and its maximum. True when the position changed (the view
// is then redrawn).
bool SetCodeScrollPosition(CodeScroll& scroll, int position);

// The view shows this many rows (at least 1): the scroll maximum follows, and the position stays
// within it. True when the position or the maximum changed.
bool SetCodeViewRows(CodeMemory& memory, int rows);

// One wheel event moves the view exactly one line (+1 towards the user, -1 away), and only while
// the scroll bar holds the input focus. True when the position changed.
bool CodeScrollWheel(CodeScroll& scroll, bool towardsUser);

} // namespace bw
