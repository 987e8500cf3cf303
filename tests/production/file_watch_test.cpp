#include <gtest/gtest.h>

#include <map>

#include "runtime/file_watch.h"

namespace bw {
namespace {

// Timers that run only when the test says so.
class ManualScheduler : public Scheduler {
  public:
    TimerId singleShot(int, std::function<void()> callback) override {
        timers_[++next_] = std::move(callback);
        return next_;
    }
    void cancel(TimerId id) override { timers_.erase(id); }
    // Runs what is due now (the timers armed before this call).
    void Tick() {
        auto due = std::move(timers_);
        timers_.clear();
        for (auto& [id, callback] : due)
            callback();
    }
    bool Armed() const { return !timers_.empty(); }

  private:
    TimerId next_ = 0;
    std::map<TimerId, std::function<void()>> timers_;
};

struct Files {
    std::map<std::string, FileStamp> stamps;
    FileStamp operator()(const std::string& path) const {
        auto it = stamps.find(path);
        return it == stamps.end() ? FileStamp{} : it->second;
    }
    void Write(const std::string& path, std::int64_t size) {
        auto& s = stamps[path];
        s = {true, size, s.ModifiedNs + 1, 7};
    }
};

TEST(FileSettle, AFileWrittenInStepsIsLoadedOnceWhenItIsComplete) {
    ManualScheduler scheduler;
    Files files;
    files.Write("a.hex", 100);
    files.Write("b.hex", 50);
    int loads = 0;
    FileSettle settle(
        scheduler, [&] { ++loads; }, 400, [&](const std::string& p) { return files(p); });
    settle.Watch({"a.hex", "b.hex"});

    files.Write("a.hex", 40); // the assembler's first half
    settle.Poke();
    files.Write("a.hex", 120); // the rest, before the next look
    settle.Poke();
    scheduler.Tick(); // changed since the poke: not settled yet
    EXPECT_EQ(loads, 0);
    scheduler.Tick(); // unchanged for a whole period: load
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(scheduler.Armed());

    settle.Poke(); // a notification with nothing new: no second load
    scheduler.Tick();
    EXPECT_EQ(loads, 1);
}

TEST(FileSettle, AFileReplacedByARenameWaitsUntilItIsThereAgain) {
    ManualScheduler scheduler;
    Files files;
    files.Write("a.hex", 100);
    int loads = 0;
    FileSettle settle(
        scheduler, [&] { ++loads; }, 400, [&](const std::string& p) { return files(p); });
    settle.Watch({"a.hex"});
    files.stamps.erase("a.hex"); // unlinked before the new one is renamed in
    settle.Poke();
    scheduler.Tick();
    scheduler.Tick();
    EXPECT_EQ(loads, 0);
    files.Write("a.hex", 90);
    scheduler.Tick();
    EXPECT_EQ(loads, 0);
    scheduler.Tick();
    EXPECT_EQ(loads, 1);
    settle.Stop();
    files.Write("a.hex", 91);
    settle.Poke();
    EXPECT_FALSE(scheduler.Armed());
}

} // namespace
} // namespace bw
