/*
 * Puts the device lock, the marker and the stored record under pressure from several real
 * processes at once. Each child runs the probe program in one mode against the fixture's
 * directory, prints its result as a line and exits; the test reads the lines and then checks the
 * files or the vault. Separate processes are needed because the lock is a file that can outlive
 * its holder.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>

#include "flow_fixture.hpp"
#include "process.hpp"

namespace orvan::signin {
namespace {

using namespace std::chrono_literals;
using testing::Child;

class Reliability : public testing::SigninFlow {
  protected:
    // All children get the same directory through the environment, so they compete for one lock
    // and one marker.
    std::vector<std::unique_ptr<Child>> start_probes(int count,
                                                     const std::vector<std::string>& argv) {
        std::vector<std::unique_ptr<Child>> children;
        for (int i = 0; i < count; ++i) {
            children.push_back(std::make_unique<Child>(
                SIGNIN_PROBE, argv,
                std::vector<std::string>{"ORVAN_SIGNIN_DIR=" + dir().string()}));
        }
        return children;
    }
};

TEST_F(Reliability, ProcessesNeverHoldTheLockTogether) {
    const auto witness = temp_.path() / "witness";
    std::filesystem::create_directory(witness);
    // Eight processes take the lock 40 times each, 320 turns in all. Inside, each creates the same
    // witness file exclusively, which fails if another holder is there.
    auto children =
        start_probes(8, {"probe", "probe:lock-loop", dir().string(), "40", witness.string()});
    for (auto& child : children) {
        EXPECT_EQ(child->read_line(60000), "overlaps 0 busy 0");
        EXPECT_EQ(child->wait(), 0);
    }
    EXPECT_FALSE(lock_file_exists());
}

TEST_F(Reliability, AKilledHoldersLockIsTakenOnceStale) {
    Child holder(SIGNIN_PROBE, {"probe", "probe:hold-lock", dir().string()});
    ASSERT_EQ(holder.read_line(10000), "held");
    // SIGKILL cannot be caught, so the holder gets no chance to remove its lock file.
    const int status = holder.kill_and_wait(SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(lock_file_exists()) << "a killed holder leaves its file";

    EXPECT_FALSE(acquire_device_lock(dir(), 0ms)) << "still fresh";
    // Age the file instead of waiting 20 s for it.
    struct timespec old[2];
    ::clock_gettime(CLOCK_REALTIME, &old[0]);
    // One second past the 20 s limit. Both the access and the modification time are set back.
    old[0].tv_sec -= 21;
    old[1] = old[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir() / kDeviceLockName).c_str(), old, 0), 0);
    const auto start = std::chrono::steady_clock::now();
    auto lock = acquire_device_lock(dir(), 3000ms);
    ASSERT_TRUE(lock);
    // Well under the 3 s allowed: a stale lock must be taken over at the first tries, not after
    // the wait runs out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms) << "taken without waiting";
}

TEST_F(Reliability, ConcurrentSignOutsKeepTheMarkerStrictlyGrowing) {
    // Ahead of the clock, every sign-out must write exactly one more.
    const std::int64_t start = now_millis() + 86'400'000;
    write_marker(start);
    constexpr int kProcesses = 6;
    constexpr int kRounds = 5;
    auto children =
        start_probes(kProcesses, {"probe", "probe:signout-loop", std::to_string(kRounds)});
    for (auto& child : children) {
        EXPECT_EQ(child->read_line(120000), "failures 0");
        EXPECT_EQ(child->wait(), 0);
    }
    // 6 processes times 5 rounds give start + 30. If two sign-outs read the same old value, one
    // step would be lost and the sum would fall short.
    EXPECT_EQ(read_signed_out_at(dir()), start + kProcesses * kRounds);
}

TEST_F(Reliability, ConcurrentMintsLeaveOneWholeValidRecord) {
    service().reply("/api/sso/ticket", 200, testing::kTicketReply);
    service().reply("/api/sso/client-session", 200, testing::kSessionReply);
    constexpr int kProcesses = 6;
    std::vector<std::unique_ptr<Child>> children;
    // Each process has its own access token, access-0 to access-5, so a stored token can be traced
    // to one mint.
    for (int i = 0; i < kProcesses; ++i) {
        children.push_back(std::make_unique<Child>(
            SIGNIN_PROBE,
            std::vector<std::string>{"probe", "probe:mint", "access-" + std::to_string(i)},
            std::vector<std::string>{"ORVAN_SIGNIN_DIR=" + dir().string()}));
    }
    int minted = 0;
    for (auto& child : children) {
        const std::string line = child->read_line(60000);
        EXPECT_TRUE(line == "minted" || line == "busy") << line;
        minted += line == "minted";
        // The exit status is not checked, because a busy probe ends with 1 and that is allowed
        // here.
        child->wait();
    }
    EXPECT_GE(minted, 1);
    const auto record = stored_record();
    ASSERT_TRUE(record) << stored_text().value_or("(nothing)");
    // The record is one mint's whole: its token names the ticket of one access token.
    EXPECT_EQ(record->user_id(), "user-from-ticket");
    // A match at position 0 means the token starts with this text; the number after it depends on
    // which mint wrote last.
    EXPECT_EQ(record->refresh_token().rfind("fresh-refresh-token-ticket-for-access-", 0), 0u);
    EXPECT_FALSE(lock_file_exists());
}

}  // namespace
}  // namespace orvan::signin
