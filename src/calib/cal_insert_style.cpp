#include "calib/cal_insert_style.h"

namespace bw {

CalInsertKind CalInsertKindOf(int calInsertStyle) {
    if (calInsertStyle == kCalMessagePrompt) return CalInsertKind::MessagePrompt;
    if (calInsertStyle == kCalInsertOriginalIntoFile) return CalInsertKind::InsertOriginalIntoFile;
    return CalInsertKind::UseFile;
}

CalOptionsMenu SetCalInsertStyle(int calInsertStyle) {
    const CalInsertKind kind = CalInsertKindOf(calInsertStyle);
    return {kind == CalInsertKind::MessagePrompt, kind == CalInsertKind::InsertOriginalIntoFile,
            kind == CalInsertKind::UseFile};
}

void CalInsertOptions::Restore(int calInsertStyle) {
    CalInsertStyle = calInsertStyle;
    Menu = SetCalInsertStyle(calInsertStyle);
}

} // namespace bw
