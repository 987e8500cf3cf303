#include "app/windows/fuse_value_window.h"

#include <algorithm>

namespace bw {

void FuseValueWindow::ShowLabels(int last, bool calibration) {
    Caption = calibration ? "CAL Value(s)" : "Fuse Value(s)";
    Labels[0] = calibration ? "CAL 1" : "Fuse 1";
    Labels[1] = calibration ? "CAL 2" : "Fuse 2";
    VisibleRows = std::clamp(last + 1, 0, kMaxFuseWords);
}

} // namespace bw
