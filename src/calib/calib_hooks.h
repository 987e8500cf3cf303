#pragma once
// What calibration changes ask of the parts that own the views: the code memory's display lines
// and the fuse option selectors. The app model wires them; an empty hook does nothing.

#include <functional>

namespace bw {

struct CalibHooks {
    // Rebuild the display lines from the code memory and redraw the code view.
    std::function<void()> RebuildCodeView;
    // Select the fuse options again from the fuse words (UpdateFuses1214).
    std::function<void()> UpdateFuses1214;

    void rebuildCodeView() const {
        if (RebuildCodeView) RebuildCodeView();
    }
    void updateFuses1214() const {
        if (UpdateFuses1214) UpdateFuses1214();
    }
};

} // namespace bw
