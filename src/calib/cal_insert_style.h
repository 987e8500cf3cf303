#pragma once
// The calibration insert style: what a programming run does when the chip holds other calibration
// values than the data about to be programmed. Options menu, "Cal Program Options".

namespace bw {

// Values of CalInsertStyle; any value other than 0 and 1 (the settings file may hold -1) acts as
// Use File.
constexpr int kCalMessagePrompt = 0;
constexpr int kCalInsertOriginalIntoFile = 1;
constexpr int kCalUseFile = 2;

enum class CalInsertKind { MessagePrompt, InsertOriginalIntoFile, UseFile };

CalInsertKind CalInsertKindOf(int calInsertStyle);

// The three check marks of the submenu; exactly one is set.
struct CalOptionsMenu {
    bool ErrorMessage1 = false;           // "&Message Prompt"
    bool InsertOriginalIntoFile1 = true;  // "Insert &Original Into File"
    bool InsertFileIntoOriginal1 = false; // "&Use File"

    bool operator==(const CalOptionsMenu&) const = default;
};

CalOptionsMenu SetCalInsertStyle(int calInsertStyle);

// The style and its menu, kept in step by the three menu handlers.
struct CalInsertOptions {
    int CalInsertStyle = kCalInsertOriginalIntoFile;
    CalOptionsMenu Menu = bw::SetCalInsertStyle(kCalInsertOriginalIntoFile);

    // From the settings file at start-up: the value as read, menu set from it.
    void Restore(int calInsertStyle);
    void ErrorMessage1Click() { Restore(kCalMessagePrompt); }
    void InsertOriginalIntoFile1Click() { Restore(kCalInsertOriginalIntoFile); }
    void InsertFileIntoOriginal1Click() { Restore(kCalUseFile); }
};

} // namespace bw
