/*
 * Runs acquire_device_lock against real directories and compares its result with the lock file on
 * disk. Each test works in its own TempDir, so no lock file carries over from one test to the
 * next. Most calls pass a wait of 0ms, which turns a lock that is already taken into a Busy error
 * without a delay. Old lock files are made by plant_lock, which sets their age through the
 * modification time instead of sleeping.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "shared_signin/lock.hpp"
#include "temp_dir.hpp"

namespace orvan::shared_signin {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// Sets the modification time of `path` to now + `offset`.
void set_mtime(const std::filesystem::path& path, std::chrono::seconds offset) {
    // utimensat takes the access time first and the modification time second; both get the same
    // value here.
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec += offset.count();
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The directory has to come first, because an ofstream creates no parent directories. The
// temporary stream is closed at the end of its statement, so the write cannot renew the
// modification time that is set afterwards.
void plant_lock(const std::filesystem::path& dir, std::chrono::seconds age_offset) {
    ASSERT_TRUE(open_private_dir(dir, true));
    std::ofstream(dir / kDeviceLockName) << "1\n";
    set_mtime(dir / kDeviceLockName, age_offset);
}

TEST(DeviceLock, IsTheFileWithThisProcessId) {
    TempDir temp;
    const auto dir = temp.path() / "signin";
    auto lock = acquire_device_lock(dir, 0ms);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->held());
    std::ifstream file(dir / kDeviceLockName);
    std::string content((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(content, std::to_string(::getpid()) + "\n");
    // The content is read before this call, since release removes the file.
    lock->release();
    EXPECT_FALSE(lock->held());
    EXPECT_FALSE(std::filesystem::exists(dir / kDeviceLockName));
}

TEST(DeviceLock, DropReleasesAndAMovedLockReleasesOnce) {
    TempDir temp;
    {
        auto lock = acquire_device_lock(temp.path(), 0ms);
        ASSERT_TRUE(lock);
        // Both objects end at the closing brace, `moved` first. After that the file must be gone.
        DeviceLock moved = std::move(lock.value());
        EXPECT_TRUE(moved.held());
        EXPECT_TRUE(std::filesystem::exists(temp.path() / kDeviceLockName));
    }
    EXPECT_FALSE(std::filesystem::exists(temp.path() / kDeviceLockName));
}

TEST(DeviceLock, SecondTakerInTheSameProcessWaitsThenIsBusy) {
    TempDir temp;
    auto first = acquire_device_lock(temp.path(), 0ms);
    ASSERT_TRUE(first);
    // `first` is still held and its file is new, so waiting 200ms cannot help.
    auto second = acquire_device_lock(temp.path(), 200ms);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().kind, LockError::Kind::Busy);
    // The failed second attempt must leave the first holder's file in place.
    EXPECT_TRUE(std::filesystem::exists(temp.path() / kDeviceLockName));
}

// A 21 s old file is taken over and a 19 s old one is respected, so the limit lies between them,
// with about a second to spare for a slow run. A time in the future gives a negative age, which
// does not count as stale.
TEST(DeviceLock, StaleAgeDecidesWhetherAnOldFileIsRemoved) {
    const struct {
        const char* name;
        std::chrono::seconds offset;
        bool taken;
    } cases[] = {
        {"21 s old", -21s, true}, {"19 s old", -19s, false}, {"in the future", 3600s, false}};
    for (const auto& c : cases) {
        TempDir temp;
        plant_lock(temp.path(), c.offset);
        auto lock = acquire_device_lock(temp.path(), 0ms);
        EXPECT_EQ(lock.has_value(), c.taken) << c.name;
        if (!lock) {
            EXPECT_EQ(lock.error().kind, LockError::Kind::Busy) << c.name;
            EXPECT_TRUE(std::filesystem::exists(temp.path() / kDeviceLockName)) << c.name;
        }
    }
}

TEST(DeviceLock, ReleaseAfterSomeoneRemovedTheFileDoesNothingVisible) {
    TempDir temp;
    auto lock = acquire_device_lock(temp.path(), 0ms);
    ASSERT_TRUE(lock);
    std::filesystem::remove(temp.path() / kDeviceLockName);
    lock->release();
    lock->release();
    EXPECT_FALSE(std::filesystem::exists(temp.path() / kDeviceLockName));
}

TEST(DeviceLock, NeverOpensALinkPlantedAtTheLockPath) {
    TempDir temp;
    const auto victim = temp.path() / "victim";
    std::ofstream(victim) << "keep";
    const auto dir = temp.path() / "signin";
    ASSERT_TRUE(open_private_dir(dir, true));
    std::filesystem::create_symlink(victim, dir / kDeviceLockName);
    // The link already occupies the lock's name, so taking the lock must fail, and the target must
    // keep its text.
    auto lock = acquire_device_lock(dir, 0ms);
    EXPECT_FALSE(lock);
    std::ifstream file(victim);
    std::string content((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(content, "keep");
}

TEST(DeviceLock, UnusableDirectoryIsAnIoError) {
    TempDir temp;
    const auto shared = temp.path() / "shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    // mkdir's mode is reduced by the umask, so chmod is needed to really get 0777.
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const auto file = temp.path() / "file";
    std::ofstream(file) << "x";
    // The second path lies below a regular file, so no directory can be created there. Both must
    // give Io and not Busy, although a wait of 3000ms is allowed.
    for (const auto& dir : {shared, file / "below"}) {
        auto lock = acquire_device_lock(dir, 3000ms);
        ASSERT_FALSE(lock) << dir;
        EXPECT_EQ(lock.error().kind, LockError::Kind::Io) << dir;
        EXPECT_FALSE(lock.error().text.empty());
    }
}

}  // namespace
}  // namespace orvan::shared_signin
