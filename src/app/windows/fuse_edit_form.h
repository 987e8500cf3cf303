#pragma once
// The fuse editor's ID field as data: its text and what typing, activating, closing and the
// Default button do to it. The option lists it shows live in FuseOptionLists.

#include <optional>
#include <string>

#include "chipdb/fuse_options.h"

namespace bw {

struct FuseEditForm {
    std::string IDedit = "FFFF";

    // Each time the window becomes active: F added at the end up to maxLength digits.
    void FormActivate(int maxLength);
    // Each time the window closes, by any button or the close box: F put in front up to
    // maxLength digits.
    void FormClose(int maxLength) { IDedit = UpdateIDedit(IDedit, maxLength); }
    // The "Default" button: every list at its first option, the ID all F.
    void DefButtClick(FuseOptionLists& lists, int maxLength);

    // Key filter of the ID field: the key upper-cased, or nullopt when it is dropped. Backspace,
    // Enter and hex digits pass.
    static std::optional<char> IDeditKeyPress(char key);
};

} // namespace bw
