#pragma once
// Watching the loaded HEX files: when the assembler rewrites them, the program reloads them once
// the writing has settled (the files unchanged for a while), never in the middle of a write.

#include <QFileSystemWatcher>
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/scheduler.h"

namespace bw {

// What tells one state of a file from another.
struct FileStamp {
    bool Exists = false;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::uint64_t Inode = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path);

// The settling rule, on a scheduler: after a change is noticed the files are looked at every
// `settleMs`; once two looks in a row find them the same (and all present), and different from
// what was last loaded, `onSettled` runs once.
class FileSettle {
  public:
    using Stamper = std::function<FileStamp(const std::string&)>;

    FileSettle(Scheduler& scheduler, std::function<void()> onSettled, int settleMs = 400,
               Stamper stamper = StampOf);
    ~FileSettle();
    FileSettle(const FileSettle&) = delete;
    FileSettle& operator=(const FileSettle&) = delete;

    // The files as they are now are what is loaded.
    void Watch(std::vector<std::string> files);
    void Stop();
    const std::vector<std::string>& Files() const { return files_; }

    // Something may have changed.
    void Poke();

  private:
    std::vector<FileStamp> Stamps() const;
    void Look();

    Scheduler& scheduler_;
    std::function<void()> onSettled_;
    int settleMs_;
    Stamper stamper_;
    std::vector<std::string> files_;
    std::vector<FileStamp> loaded_;
    std::vector<FileStamp> lastLook_;
    Scheduler::TimerId timer_ = 0;
};

// FileSettle fed by the system's file notifications. The directories are watched too: an
// assembler that writes a new file and renames it over the old one replaces the watched file.
class QtFileWatch : public QObject {
  public:
    QtFileWatch(Scheduler& scheduler, std::function<void()> onSettled, int settleMs = 400);

    void Watch(const std::vector<std::string>& files);
    void Stop();
    bool Watching() const { return !settle_.Files().empty(); }

  private:
    QFileSystemWatcher watcher_;
    FileSettle settle_;
};

} // namespace bw
