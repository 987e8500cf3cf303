#pragma once
// The program's open and save dialogs: at a size that shows their columns, and a saved name
// that gets the suffix of the chosen filter when it has none, so the filter still shows the file
// afterwards.

#include <QString>
#include <optional>

class QWidget;

namespace bw::gui {

struct FileDialogRequest {
    QWidget* parent = nullptr;
    QString title;
    QString start;   // directory or file name the dialog opens at
    QString filters; // Qt's ";;"-separated name filters
    bool save = false;
    // Save only. A save that writes a new file asks before it overwrites one and adds the
    // filter's suffix; without it (choosing a file that may exist already, under any name) the
    // name stays as chosen.
    bool confirmOverwrite = true;
};

// The chosen name; nullopt when cancelled.
std::optional<QString> RunFileDialog(const FileDialogRequest& request);

// "HEX Files (*.hex *.h86)" gives "hex"; a filter that takes any name ("*", "*.*") gives "".
QString FilterSuffix(const QString& nameFilter);
// The name with the filter's suffix added when its file name has no suffix of its own.
QString WithFilterSuffix(const QString& name, const QString& nameFilter);

} // namespace bw::gui
