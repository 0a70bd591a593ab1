// A keyring that is locked (nobody answers the unlock) or does not answer at
// all: every operation reports a vault failure, none takes it for an empty
// vault, and nothing is sent, deleted or marked.

#include <chrono>
#include <functional>

#include "flow_fixture.hpp"
#include "keyring_control.hpp"
#include "process.hpp"
#include "shared_signin/context.hpp"
#include "shared_signin/jobs.hpp"
#include "shared_signin/last_signed_out.hpp"
#include "shared_signin/signout.hpp"
#include "shared_signin/startup.hpp"
#include "stderr_capture.hpp"
#include "support/build_settings.hpp"

namespace orvan::shared_signin {
namespace {

// The test build's service origin, whatever port the build gave it.
std::string origin() {
    return std::string(support::build_settings::service_origin());
}

using namespace std::chrono_literals;
using testing::StderrCapture;

// Serves both as the page given to start_shared_signin and as the page expected back, because a
// start that signs nobody in returns the address unchanged.
const std::string kStart = origin() + "/app/scada?standalone=1&sv=1.0.0.8";
// Differs from the 0 that SetUp puts into LAST_SIGNED_OUT_AT, so finding 500 there shows that
// start-up read the marker.
constexpr std::int64_t kMarker = 500;

// The data is prepared while the keyring is open and the lock comes last. Tests then run their
// refused operations and finish with expect_nothing_changed, which opens the keyring again, so
// nothing that needs it locked may follow that call.
class LockedVault : public testing::SigninFlow {
  protected:
    // A stored record and a marker, then the keyring locked.
    void SetUp() override {
        SigninFlow::SetUp();
        // This variable outlives the fixture, so a value loaded by an earlier test would still be
        // in it without the reset.
        LAST_SIGNED_OUT_AT.store(0);
        store_record();
        // Storing and reading back have to come before the lock: once the keyring is locked, both
        // would fail and there would be nothing to compare with.
        stored_before_ = stored_text();
        ASSERT_TRUE(stored_before_);
        write_marker(kMarker);
        locked_.emplace();
        ASSERT_TRUE(locked_->locked());
    }
    void TearDown() override {
        // Unlocks before the base class tears down, not later when the fixture's members are
        // destroyed. After expect_nothing_changed the optional is already empty and this does
        // nothing.
        locked_.reset();
        SigninFlow::TearDown();
    }
    // Unlocks, then checks that the record, the marker and the service saw
    // nothing of the refused operation.
    void expect_nothing_changed() {
        // Destroying the LockedKeyring is what unlocks. It must happen first, since stored_text
        // cannot read the record from a locked keyring.
        locked_.reset();
        ASSERT_FALSE(testing::default_collection_locked());
        EXPECT_EQ(stored_text(), stored_before_);
        EXPECT_EQ(read_signed_out_at(dir()), kMarker);
        EXPECT_TRUE(service().requests_to("/api/auth/logout").empty());
        EXPECT_FALSE(lock_file_exists());
    }

    std::optional<std::string> stored_before_;
    // Optional so that the lock can start partway through SetUp and end before the fixture does.
    std::optional<testing::LockedKeyring> locked_;
};

TEST_F(LockedVault, EveryVaultOperationFailsAndTheRecordStays) {
    EXPECT_FALSE(vault_read(vault_key()));
    EXPECT_FALSE(read_shared_record(make_signin_context(dir())));
    EXPECT_FALSE(vault_delete(vault_key())) << "a delete that removed nothing is not done";
    EXPECT_FALSE(vault_store(vault_key(), "other"));
    expect_nothing_changed();
}

// Each way of signing out, reduced to its answer.
struct SignOutCase {
    const char* name;
    std::function<std::string(const std::filesystem::path&)> run;
    const char* answer;
};

// A failure gives the bare error word, here "no-vault". A success would give "existed " and a
// number, so it can never equal the expected answer.
std::string sign_out_directly(const std::filesystem::path& dir) {
    SigninContext context = make_signin_context(dir);
    const auto outcome = sign_out_everywhere(context);
    return outcome ? "existed " + std::to_string(*outcome) : std::string(outcome.error().word());
}

// Joins the job's outcome and what it wrote to standard error with " | ", so one string comparison
// checks both.
std::string forget(const std::filesystem::path& dir) {
    StderrCapture capture;
    const auto outcome = forget_job(dir);
    return (outcome ? "existed " + std::to_string(*outcome) : outcome.error()) + " | " +
           capture.text();
}

// Runs the mode in a process of its own and joins exit code, standard output and standard error.
// An empty output leaves two spaces between the bars, as in "2 |  | shared sign-in: ...".
std::string one_shot(const std::filesystem::path& dir) {
    const auto result = testing::run_process(SIGNIN_PROBE, {"probe", "--orvan-signout"},
                                             {"ORVAN_SIGNIN_DIR=" + dir.string()});
    return std::to_string(result.exit_code) + " | " + result.out + " | " + result.err;
}

class LockedSignOut : public LockedVault, public ::testing::WithParamInterface<SignOutCase> {};

TEST_P(LockedSignOut, IsAVaultFailure) {
    EXPECT_EQ(GetParam().run(dir()), GetParam().answer);
    expect_nothing_changed();
}

INSTANTIATE_TEST_SUITE_P(
    Callers, LockedSignOut,
    ::testing::Values(SignOutCase{"SignOutEverywhere", sign_out_directly, "no-vault"},
                      SignOutCase{"ForgetJob", forget,
                                  "no-vault | [orvan-signin] forget: no-vault\n"},
                      SignOutCase{"OneShotMode", one_shot,
                                  "2 |  | shared sign-in: sign-out failed (no-vault)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the sign-outs, a state query on a locked keyring is no error to its caller: it exits with
// 0 and answers "signed out".
TEST_F(LockedVault, TheStateModeSaysSignedOut) {
    const auto result = testing::run_process(SIGNIN_PROBE, {"probe", "--orvan-signin-state"},
                                             {"ORVAN_SIGNIN_DIR=" + dir().string()});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "shared sign-in: signed out\n");
    expect_nothing_changed();
}

TEST_F(LockedVault, AMintCannotStoreAndSaysSo) {
    // Both service calls get usable replies, so the failure below comes from storing the record
    // and not from the network.
    service().reply("/api/sso/ticket", 200, testing::kTicketReply);
    service().reply("/api/sso/client-session", 200, testing::kSessionReply);
    StderrCapture capture;
    const auto outcome = mint_job(dir(), "access");
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "no-vault");
    EXPECT_EQ(capture.text(), "[orvan-signin] mint: no-vault\n");
    expect_nothing_changed();
}

TEST_F(LockedVault, StartUpGoesOnAsSignedOutAtOnce) {
    std::string page;
    std::string log;
    {
        StderrCapture capture;
        page = start_shared_signin(kStart);
        log = capture.text();
    }
    EXPECT_EQ(page, kStart);
    EXPECT_EQ(log, "[orvan-signin] start: own sign-in (no-vault)\n");
    EXPECT_TRUE(service().requests_to("/api/auth/refresh").empty());
    // The marker is loaded even though the vault gave no record: the value went from 0 to 500.
    EXPECT_EQ(LAST_SIGNED_OUT_AT.load(), kMarker);
    expect_nothing_changed();
}

// A keyring daemon that takes calls and answers none: each vault call gives
// up at its limit, so start-up and the state query go on.
class SilentVault : public testing::SigninFlow {};

TEST_F(SilentVault, StartUpAndReadsEndAtTheVaultLimit) {
    store_record();
    // Read before the freeze, as the comparison value for the read after it.
    const auto stored = stored_text();
    {
        // The inner block bounds the freeze. Its end lets the daemon run again, also when an
        // assertion returns early, and the stored_text call below needs an answering daemon.
        const testing::FrozenKeyring frozen;
        ASSERT_TRUE(frozen.frozen());
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(vault_read(vault_key()));
        EXPECT_LT(std::chrono::steady_clock::now() - start, kVaultCallLimit + 2s);

        start = std::chrono::steady_clock::now();
        StderrCapture capture;
        EXPECT_EQ(start_shared_signin(kStart), kStart);
        // The whole start-up gets the same bound as the single read above, so it may not add up
        // several full waits.
        EXPECT_LT(std::chrono::steady_clock::now() - start, kVaultCallLimit + 2s);
        EXPECT_EQ(capture.text(), "[orvan-signin] start: own sign-in (no-vault)\n");
    }
    EXPECT_EQ(stored_text(), stored) << "the keyring answers again once it runs";
    EXPECT_FALSE(lock_file_exists());
}

}  // namespace
}  // namespace orvan::shared_signin
