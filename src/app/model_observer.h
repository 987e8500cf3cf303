#pragma once
// What the presentation model tells its views when its state changes. The link's own screen
// (status row, progress bars, lock) reaches views through LinkView; everything else through this.

namespace bw {

enum class ModelChange {
    Caption,    // the window caption
    ChipList,   // the items of the chip selector
    Selection,  // the selected chip and what it sets up (socket picture, enabled items, ICSP)
    CodeMemory, // display lines, scroll position, changed flag
    Options,    // check marks of the Options and File menus, recent files
    Close,      // the program is to close (a quick run ended, the chip list failed at start-up)
};

class ModelObserver {
  public:
    virtual ~ModelObserver() = default;
    virtual void ModelChanged(ModelChange change) = 0;
};

} // namespace bw
