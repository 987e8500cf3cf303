#include <gtest/gtest.h>

#include <map>

#include "runtime/file_watch.h"
#include "support/manual_scheduler.h"

namespace bw {
namespace {

using test::ManualScheduler;

// The settling period the cases give the watch; one look is one period later.
constexpr int kSettleMs = 400;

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
        scheduler, [&] { ++loads; }, kSettleMs, [&](const std::string& p) { return files(p); });
    settle.Watch({"a.hex", "b.hex"});

    files.Write("a.hex", 40); // the assembler's first half
    settle.Poke();
    files.Write("a.hex", 120); // the rest, before the next look
    settle.Poke();
    scheduler.advance(kSettleMs); // changed since the poke: not settled yet
    EXPECT_EQ(loads, 0);
    scheduler.advance(kSettleMs); // unchanged for a whole period: load
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(scheduler.pending());

    settle.Poke(); // a notification with nothing new: no second load
    scheduler.advance(kSettleMs);
    EXPECT_EQ(loads, 1);
}

TEST(FileSettle, AFileReplacedByARenameWaitsUntilItIsThereAgain) {
    ManualScheduler scheduler;
    Files files;
    files.Write("a.hex", 100);
    int loads = 0;
    FileSettle settle(
        scheduler, [&] { ++loads; }, kSettleMs, [&](const std::string& p) { return files(p); });
    settle.Watch({"a.hex"});
    files.stamps.erase("a.hex"); // unlinked before the new one is renamed in
    settle.Poke();
    scheduler.advance(kSettleMs);
    scheduler.advance(kSettleMs);
    EXPECT_EQ(loads, 0);
    files.Write("a.hex", 90);
    scheduler.advance(kSettleMs);
    EXPECT_EQ(loads, 0);
    scheduler.advance(kSettleMs);
    EXPECT_EQ(loads, 1);
    settle.Stop();
    files.Write("a.hex", 91);
    settle.Poke();
    EXPECT_FALSE(scheduler.pending());
}

} // namespace
} // namespace bw
