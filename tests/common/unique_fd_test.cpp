#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "common/unique_fd.h"

namespace bw {
namespace {

bool IsOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

// Each descriptor is closed exactly once, by whoever owns it last.
TEST(UniqueFd, ClosesOnceByItsLastOwner) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int readEnd = ends[0];
    {
        UniqueFd first(readEnd);
        UniqueFd second(std::move(first));
        EXPECT_FALSE(first.valid());
        EXPECT_EQ(second.get(), readEnd);
        UniqueFd third;
        third = std::move(second);
        EXPECT_TRUE(IsOpen(readEnd));
    }
    EXPECT_FALSE(IsOpen(readEnd));

    UniqueFd writeEnd(ends[1]);
    const int raw = writeEnd.release();
    EXPECT_FALSE(writeEnd.valid());
    writeEnd.reset();
    EXPECT_TRUE(IsOpen(raw)) << "a released descriptor belongs to the caller";
    writeEnd.reset(raw);
    EXPECT_EQ(writeEnd.close(), 0);
    EXPECT_FALSE(IsOpen(raw));
    EXPECT_EQ(writeEnd.close(), 0) << "closing an empty holder does nothing";
}

} // namespace
} // namespace bw
