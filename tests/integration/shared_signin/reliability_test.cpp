/*
 * Puts the device lock, the signed-out marker and the stored record under load from real processes
 * that run at the same time, are killed or are slow. Each test starts copies of the probe program
 * in a mode of its own, all pointed at the fixture's directory, and reads one-line reports from
 * their standard output. Those reports also set the order of events, since a test waits for a line
 * such as "held" or "writing" before it acts. The final checks look at the files, the vault and
 * the fake service from this process.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "flow_fixture.hpp"
#include "process.hpp"

namespace orvan::shared_signin {
namespace {

using namespace std::chrono_literals;
using testing::Child;

class Reliability : public testing::SigninFlow {
  protected:
    // Returns without waiting for any child, so all of them run side by side. The pointers are
    // needed because a Child can be neither copied nor moved.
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
    // All eight are started before the first is read; reading inside the start loop would run them
    // one after another.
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
    // Waiting for "held" makes sure that the kill hits a process that has the lock. SIGKILL leaves
    // it no chance to clean up.
    ASSERT_EQ(holder.read_line(10000), "held");
    const int status = holder.kill_and_wait(SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(lock_file_exists()) << "a killed holder leaves its file";

    EXPECT_FALSE(acquire_device_lock(dir(), 0ms)) << "still fresh";
    // Age the file instead of waiting 20 s for it.
    struct timespec old[2];
    ::clock_gettime(CLOCK_REALTIME, &old[0]);
    // One second past the 20-second stale age. Both the access and the modification time are set.
    old[0].tv_sec -= 21;
    old[1] = old[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir() / kDeviceLockName).c_str(), old, 0), 0);
    const auto start = std::chrono::steady_clock::now();
    auto lock = acquire_device_lock(dir(), 3000ms);
    ASSERT_TRUE(lock);
    // The call may wait for 3000 ms, so success alone would not show that the stale file was taken
    // at once.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms) << "taken without waiting";
}

// Makes `path` a lock file left behind 21 s ago.
void plant_stale_lock(const std::filesystem::path& path) {
    // O_EXCL makes this fail when a lock file is already there, so a lock left by an earlier trial
    // is noticed and not silently aged.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    ASSERT_GE(fd, 0) << "the previous trial left its lock";
    struct timespec old[2];
    ::clock_gettime(CLOCK_REALTIME, &old[0]);
    old[0].tv_sec -= 21;
    old[1] = old[0];
    ASSERT_EQ(::futimens(fd, old), 0);
    ::close(fd);
}

TEST_F(Reliability, TakersRacingOnAStaleLockNeverHoldItTogether) {
    // The fault this guards against (one taker removing, by name, the new
    // holder's file after judging the old one stale) showed in about 7% of
    // such trials; 250 of them miss it with a chance of about 1e-8.
    constexpr int kTakers = 12;
    constexpr int kTrials = 250;
    const auto witness = temp_.path() / "witness";
    const auto barrier = temp_.path() / "barrier";
    std::filesystem::create_directories(witness);
    std::filesystem::create_directories(barrier);
    for (int t = 0; t < kTrials; ++t) {
        // One FIFO per trial, all made before the takers start, so that none of them can look for
        // one that is not there yet.
        ASSERT_EQ(::mkfifo((barrier / ("go-" + std::to_string(t))).c_str(), 0600), 0);
    }
    ASSERT_TRUE(open_private_dir(dir(), true));
    auto takers =
        start_probes(kTakers, {"probe", "probe:stale-race", dir().string(), witness.string(),
                               barrier.string(), std::to_string(kTrials)});
    int overlaps = 0;
    int without_holder = 0;
    for (int t = 0; t < kTrials; ++t) {
        // The stale lock has to be in place before the trial's FIFO is opened for writing. That
        // open blocks until some process has the FIFO open for reading, and the write end stays
        // open until every taker has reported.
        plant_stale_lock(dir() / kDeviceLockName);
        const int go = ::open((barrier / ("go-" + std::to_string(t))).c_str(), O_WRONLY);
        ASSERT_GE(go, 0);
        int held = 0;
        for (auto& taker : takers) {
            const std::string line = taker->read_line(30000);
            ASSERT_TRUE(line == "held" || line == "busy" || line == "overlap") << line;
            overlaps += line == "overlap";
            // Counts "held" and "overlap" alike. One "held" and eleven "busy" give 1, a good
            // trial; twelve "busy" give 0 and add one to without_holder.
            held += line != "busy";
        }
        ::close(go);
        without_holder += held == 0;
        // The next plant_stale_lock can only create its file if this one is gone.
        ASSERT_FALSE(lock_file_exists()) << "trial " << t << " left a lock behind";
    }
    for (auto& taker : takers) {
        EXPECT_EQ(taker->wait(), 0);
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(without_holder, 0) << "a stale lock is always taken over by someone";
}

TEST_F(Reliability, ASlowButLiveMintKeepsItsLockAndTheSignOutComesAfter) {
    // Two replies inside their limits, each with its head at 7 s and its
    // body 7 s later: the mint holds the lock for about 28 s, longer than
    // the stale age. A sign-out that starts at 21 s must wait for it.
    const nlohmann::json slow = {{"status", 200}, {"headDelayMs", 7000}, {"bodyDelayMs", 7000}};
    nlohmann::json ticket = slow;
    ticket["body"] = testing::kTicketReply;
    nlohmann::json session = slow;
    session["body"] = testing::kSessionReply;
    service().script("/api/sso/ticket", nlohmann::json::array({ticket}));
    service().script("/api/sso/client-session", nlohmann::json::array({session}));

    Child minter(SIGNIN_PROBE, {"probe", "probe:mint", "access-slow"},
                 {"ORVAN_SIGNIN_DIR=" + dir().string()});
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The minter prints nothing until it is done, so the lock file is the sign that it has begun.
    // The deadline keeps a minter that never gets there from hanging the test.
    while (!lock_file_exists() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(lock_file_exists());
    // Takes the lock past the 20-second stale age while the mint, at 2 x (7 + 7) = 28 seconds,
    // still has about 7 to go.
    std::this_thread::sleep_for(21s);
    ASSERT_TRUE(lock_file_exists()) << "the mint still runs";
    auto signer = start_probes(1, {"probe", "probe:signout-loop", "1"});

    EXPECT_EQ(minter.read_line(30000), "minted");
    EXPECT_EQ(minter.wait(), 0);
    EXPECT_EQ(signer[0]->read_line(30000), "failures 0");
    EXPECT_EQ(signer[0]->wait(), 0);

    EXPECT_FALSE(stored_text()) << "after the sign-out, nobody is signed in";
    const auto requests = service().requests();
    // Ticket, client session and logout. A sign-out that took the lock too early would come before
    // the mint's record, which would then still be stored at the end.
    ASSERT_EQ(requests.size(), 3u) << requests.dump();
    EXPECT_EQ(requests[2]["path"], "/api/auth/logout") << "the sign-out read the minted record";
    EXPECT_FALSE(lock_file_exists());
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
    // 6 processes with 5 rounds each must add exactly 30. Two sign-outs that read the same old
    // value would write the same new one and leave the sum short.
    EXPECT_EQ(read_signed_out_at(dir()), start + kProcesses * kRounds);
}

TEST_F(Reliability, AWriterKilledAnywhereLeavesAWholeMarkerThatNeverGoesBack) {
    // Ahead of the clock, so that a marker read as empty would let the next
    // writer move it back to the clock.
    std::int64_t last = now_millis() + 86'400'000;
    write_marker(last);
    // The fixed seed gives the same series of delays in each run; where a kill lands still depends
    // on scheduling.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay_us(0, 3000);
    for (int kill = 0; kill < 300; ++kill) {
        auto writer = start_probes(1, {"probe", "probe:marker-loop"});
        ASSERT_EQ(writer[0]->read_line(10000), "writing");
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        writer[0]->kill_and_wait(SIGKILL);

        // Reads the raw text itself, so that a missing line feed at the end is noticed as well as
        // a bad number.
        std::ifstream file(dir() / kSignedOutAtName);
        const std::string text((std::istreambuf_iterator<char>(file)), {});
        const auto value = parse_signed_out_at(text);
        ASSERT_TRUE(value && text.back() == '\n') << "kill " << kill << ": '" << text << "'";
        ASSERT_GE(*value, last) << "kill " << kill;
        // Raises the bar to the newest value seen, so each writer is measured against its
        // predecessor and not only against the start.
        last = *value;
    }
}

TEST_F(Reliability, ConcurrentMintsLeaveOneWholeValidRecord) {
    service().reply("/api/sso/ticket", 200, testing::kTicketReply);
    service().reply("/api/sso/client-session", 200, testing::kSessionReply);
    constexpr int kProcesses = 6;
    std::vector<std::unique_ptr<Child>> children;
    for (int i = 0; i < kProcesses; ++i) {
        children.push_back(std::make_unique<Child>(
            SIGNIN_PROBE,
            std::vector<std::string>{"probe", "probe:mint", "access-" + std::to_string(i)},
            std::vector<std::string>{"ORVAN_SIGNIN_DIR=" + dir().string()}));
    }
    int minted = 0;
    for (auto& child : children) {
        const std::string line = child->read_line(60000);
        // Not every process has to get its turn: "busy" is a valid answer, as long as at least one
        // mint succeeds.
        EXPECT_TRUE(line == "minted" || line == "busy") << line;
        minted += line == "minted";
        child->wait();
    }
    EXPECT_GE(minted, 1);
    const auto record = stored_record();
    ASSERT_TRUE(record) << stored_text().value_or("(nothing)");
    // The record is one mint's whole: its token names the ticket of one access token.
    EXPECT_EQ(record->user_id(), "user-from-ticket");
    // A prefix check, since any of the six may have stored last. The token's number follows the
    // prefix.
    EXPECT_EQ(record->refresh_token().rfind("fresh-refresh-token-ticket-for-access-", 0), 0u);
    EXPECT_FALSE(lock_file_exists());
}

}  // namespace
}  // namespace orvan::shared_signin
