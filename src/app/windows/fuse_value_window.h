#pragma once
// The value window as data: seven rows of a name and a four-digit value, of which the first few
// are shown. It shows the fuse words, or the two calibration words under "CAL 1" and "CAL 2".

#include <array>
#include <string>

#include "chipdb/chip_record.h"

namespace bw {

struct FuseValueWindow {
    std::string Caption = "Fuse Value(s)";
    std::array<std::string, kMaxFuseWords> Labels{"Fuse 1", "Fuse 2", "Fuse 3", "Fuse 4",
                                                  "Fuse 5", "Fuse 6", "Fuse 7"};
    std::array<std::string, kMaxFuseWords> Values{};
    int VisibleRows = 0; // rows 1 .. VisibleRows are shown

    // Caption and the first two row names for fuse words or calibration values; rows whose tag
    // (0 to 6) is at most last are shown.
    void ShowLabels(int last, bool calibration);
};

} // namespace bw
