#include "runtime/file_watch.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <sys/stat.h>

namespace bw {

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
            static_cast<std::uint64_t>(st.st_ino)};
}

FileSettle::FileSettle(Scheduler& scheduler, std::function<void()> onSettled, int settleMs,
                       Stamper stamper)
    : scheduler_(scheduler), onSettled_(std::move(onSettled)), settleMs_(settleMs),
      stamper_(std::move(stamper)) {}

FileSettle::~FileSettle() {
    Stop();
}

void FileSettle::Watch(std::vector<std::string> files) {
    Stop();
    files_ = std::move(files);
    loaded_ = Stamps();
}

void FileSettle::Stop() {
    if (timer_ != 0) scheduler_.cancel(timer_);
    timer_ = 0;
    files_.clear();
    loaded_.clear();
    lastLook_.clear();
}

std::vector<FileStamp> FileSettle::Stamps() const {
    std::vector<FileStamp> stamps;
    stamps.reserve(files_.size());
    for (const auto& file : files_)
        stamps.push_back(stamper_(file));
    return stamps;
}

void FileSettle::Poke() {
    if (files_.empty() || timer_ != 0) return;
    lastLook_ = Stamps();
    timer_ = scheduler_.singleShot(settleMs_, [this] { Look(); });
}

void FileSettle::Look() {
    timer_ = 0;
    const auto now = Stamps();
    if (now == loaded_) return; // written back as it was, or nothing happened
    const bool allThere =
        std::all_of(now.begin(), now.end(), [](const FileStamp& s) { return s.Exists; });
    if (!allThere || now != lastLook_) {
        // Still being written (or replaced): look again later.
        lastLook_ = now;
        timer_ = scheduler_.singleShot(settleMs_, [this] { Look(); });
        return;
    }
    loaded_ = now;
    onSettled_();
}

QtFileWatch::QtFileWatch(Scheduler& scheduler, std::function<void()> onSettled, int settleMs)
    : settle_(scheduler, std::move(onSettled), settleMs) {
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        // A file replaced by a rename drops out of the watch: take it up again.
        if (!watcher_.files().contains(path) && QFileInfo::exists(path)) watcher_.addPath(path);
        settle_.Poke();
    });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString&) {
        for (const auto& file : settle_.Files()) {
            const QString path = QString::fromStdString(file);
            if (!watcher_.files().contains(path) && QFileInfo::exists(path)) watcher_.addPath(path);
        }
        settle_.Poke();
    });
}

void QtFileWatch::Watch(const std::vector<std::string>& files) {
    Stop();
    QStringList paths, dirs;
    for (const auto& file : files) {
        const QString path = QString::fromStdString(file);
        paths << path;
        const QString dir = QFileInfo(path).absolutePath();
        if (!dirs.contains(dir)) dirs << dir;
    }
    if (!paths.isEmpty()) watcher_.addPaths(paths);
    if (!dirs.isEmpty()) watcher_.addPaths(dirs);
    settle_.Watch(files);
}

void QtFileWatch::Stop() {
    if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    settle_.Stop();
}

} // namespace bw
