/*
 * Calls start_shared_signin with a start address and checks the page it returns, the one line it
 * logs to standard error, and what is left in the vault. A successful start refreshes the stored
 * token, asks for a ticket with the new access token and returns a hand-off address; other
 * outcomes return the start address unchanged with a reason in the log. The parameterised suite
 * walks through those reasons, with replies scripted on the fixture's fake service.
 * LAST_SIGNED_OUT_AT is shared by the whole process, so the fixture resets it before each test.
 */
#include <chrono>

#include "flow_fixture.hpp"
#include "shared_signin/handoff.hpp"
#include "shared_signin/last_signed_out.hpp"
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
using nlohmann::json;
using testing::StderrCapture;

// The query holds characters that need escaping once the address is nested: "?", "=" and "&" must
// come out as %3F, %3D and %26 in the hand-off page.
const std::string kStart = origin() + "/app/scada?standalone=1&sv=1.0.0.8";
const char* kRefreshReply = R"({"token":"new-access","refreshToken":"rotated-refresh-token-01"})";
// The "+", "/" and "=" are there on purpose: unescaped in a query, "+" could be read as a space.
const char* kTicket = R"({"ticket":"one+time/ticket=0123456789"})";

class StartUp : public testing::SigninFlow {
  protected:
    // The capture must outlive the call, and its text is read while the object still exists,
    // because its destructor removes the file. Checks run after the return, so their own failure
    // messages reach the real standard error.
    std::pair<std::string, std::string> start(const std::string& url = kStart) {
        StderrCapture capture;
        std::string page = start_shared_signin(url);
        return {page, capture.text()};
    }
    void SetUp() override {
        SigninFlow::SetUp();
        // Without this, a marker value taken by an earlier test in the same process would still be
        // visible here.
        LAST_SIGNED_OUT_AT.store(0);
    }
};

TEST_F(StartUp, ASharedSessionIsRotatedAndHandedOff) {
    store_record("u1", testing::kStoredToken);
    write_marker(1234);
    service().reply("/api/auth/refresh", 200, kRefreshReply);
    service().reply("/api/sso/ticket", 200, kTicket);
    const auto [page, log] = start();
    EXPECT_EQ(page, origin() +
                        "/api/sso/session?ticket=one%2Btime%2Fticket%3D0123456789"
                        "&next=%2Fapp%2Fscada%3Fstandalone%3D1%26sv%3D1.0.0.8");
    EXPECT_EQ(log, "[orvan-signin] start: shared session \u2192 ticket hand-off\n");
    // The marker on disk was taken into memory during the start.
    EXPECT_EQ(LAST_SIGNED_OUT_AT.load(), 1234);
    const auto refreshes = service().requests_to("/api/auth/refresh");
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0]["body"], R"({"refreshToken":")" + testing::kStoredToken + "\"}");
    EXPECT_EQ(service().requests_to("/api/sso/ticket")[0]["authorization"], "Bearer new-access");
    const auto record = stored_record();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->user_id(), "u1");
    // The vault must hold the rotated token, not the one that was sent to the service.
    EXPECT_EQ(record->refresh_token(), "rotated-refresh-token-01");
    EXPECT_FALSE(lock_file_exists());
}

TEST_F(StartUp, AnotherHostKeepsOnlyItsPathOnTheServiceOrigin) {
    store_record();
    service().reply("/api/auth/refresh", 200, kRefreshReply);
    service().reply("/api/sso/ticket", 200, kTicket);
    const auto [page, log] = start("https://elsewhere.example/app/x?y=1#z");
    // Only "/app/x?y=1#z" survives from the foreign address; its host must not reach the page that
    // carries the ticket.
    EXPECT_EQ(page, session_url("one+time/ticket=0123456789", "/app/x?y=1#z"));
}

TEST_F(StartUp, OffLeavesEverythingAlone) {
    // The blanks around the zero check that the value still counts as off.
    testing::EnvGuard off("ORVAN_SHARED_SIGNIN", " 0 ");
    store_record();
    const auto [page, log] = start();
    EXPECT_EQ(page, kStart);
    EXPECT_EQ(log, "[orvan-signin] start: off\n");
    // Off is decided before any work on disk: not even the sign-in directory is created.
    EXPECT_FALSE(std::filesystem::exists(dir()));
    EXPECT_EQ(LAST_SIGNED_OUT_AT.load(), 0);
    EXPECT_TRUE(service().requests().empty());
}

// One failing start: what the vault and the service hold beforehand, the reason expected in the
// log, and the state the vault must end in. Kept means the original token, Rotated the one from
// the refresh reply, Deleted no entry at all.
struct OwnSigninCase {
    const char* name;
    bool record;
    json refresh;
    json ticket;
    const char* reason;
    enum { Kept, Rotated, Deleted } vault;
};

class StartUpOwnSignin : public StartUp, public ::testing::WithParamInterface<OwnSigninCase> {};

TEST_P(StartUpOwnSignin, LogsTheReasonAndLeavesTheVaultAsExpected) {
    const OwnSigninCase& c = GetParam();
    if (c.record)
        store_record();
    service().script("/api/auth/refresh", c.refresh);
    service().script("/api/sso/ticket", c.ticket);
    const auto [page, log] = start();
    EXPECT_EQ(page, kStart);
    EXPECT_EQ(log, std::string("[orvan-signin] start: own sign-in (") + c.reason + ")\n");
    const auto record = stored_record();
    switch (c.vault) {
        case OwnSigninCase::Kept:
            // The empty vault case is also marked Kept, but has no record to compare.
            if (c.record) {
                ASSERT_TRUE(record);
                EXPECT_EQ(record->refresh_token(), testing::kStoredToken);
            }
            break;
        case OwnSigninCase::Rotated:
            ASSERT_TRUE(record);
            EXPECT_EQ(record->refresh_token(), "rotated-refresh-token-01");
            break;
        case OwnSigninCase::Deleted:
            EXPECT_FALSE(stored_text());
            break;
    }
    // With no token to send, the start must stop before the network, even though good replies are
    // scripted.
    if (!c.record) {
        EXPECT_TRUE(service().requests().empty());
    }
    EXPECT_FALSE(lock_file_exists());
}

const json kOkRefresh = testing::status_reply(200, kRefreshReply);
const json kOkTicket = testing::status_reply(200, kTicket);

// A refusal (401 or 403) deletes the record, while a 5xx status or an unusable reply keeps one for
// the next start. Where the refresh succeeded and only the ticket failed, the rotated token must
// already be stored. "fifteen-bytes-x" is 15 bytes long, one less than the shortest token accepted
// in these tests, so it cannot be saved and gives "no-vault".
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpOwnSignin,
    ::testing::Values(
        OwnSigninCase{"EmptyVault", false, kOkRefresh, kOkTicket, "no-record", OwnSigninCase::Kept},
        OwnSigninCase{"RefreshRefused", true, testing::status_reply(401), kOkTicket, "refused",
                      OwnSigninCase::Deleted},
        OwnSigninCase{"RefreshUnavailable", true, testing::status_reply(503), kOkTicket, "offline",
                      OwnSigninCase::Kept},
        OwnSigninCase{"RefreshWithoutRefreshToken", true,
                      testing::status_reply(200, R"({"token":"a"})"), kOkTicket, "offline",
                      OwnSigninCase::Kept},
        OwnSigninCase{
            "RefreshTokenNumber", true,
            testing::status_reply(200, R"({"token":1,"refreshToken":"rotated-refresh-token-01"})"),
            kOkTicket, "offline", OwnSigninCase::Kept},
        OwnSigninCase{
            "RotatedTokenTooShort", true,
            testing::status_reply(200, R"({"token":"a","refreshToken":"fifteen-bytes-x"})"),
            kOkTicket, "no-vault", OwnSigninCase::Kept},
        OwnSigninCase{
            "RotatedTokenBadChar", true,
            testing::status_reply(200, R"({"token":"a","refreshToken":"rotated refresh token"})"),
            kOkTicket, "no-vault", OwnSigninCase::Kept},
        OwnSigninCase{"TicketRefused", true, kOkRefresh, testing::status_reply(403), "refused",
                      OwnSigninCase::Deleted},
        OwnSigninCase{"TicketUnavailable", true, kOkRefresh, testing::status_reply(500), "offline",
                      OwnSigninCase::Rotated},
        OwnSigninCase{"TicketShort", true, kOkRefresh,
                      testing::status_reply(200, R"({"ticket":"short"})"), "offline",
                      OwnSigninCase::Rotated}),
    [](const auto& info) { return info.param.name; });

TEST_F(StartUp, ALockHeldElsewhereIsBusyButTheMarkerIsAlreadyTaken) {
    store_record();
    write_marker(777);
    auto held = acquire_device_lock(dir(), 0ms);
    ASSERT_TRUE(held);
    const auto [page, log] = start();
    EXPECT_EQ(page, kStart);
    EXPECT_EQ(log, "[orvan-signin] start: own sign-in (busy)\n");
    // The marker is read without the device lock, so a busy start still knows the last sign-out.
    EXPECT_EQ(LAST_SIGNED_OUT_AT.load(), 777);
    EXPECT_TRUE(service().requests().empty());
}

TEST_F(StartUp, NoServiceIsOffline) {
    store_record();
    delete service_;  // nothing listens on the service origin now
    service_ = nullptr;
    const auto [page, log] = start();
    // A service is put back before the checks, so whatever uses the fixture's pointer next does
    // not meet null.
    service_ = new testing::FakeService();
    EXPECT_EQ(page, kStart);
    EXPECT_EQ(log, "[orvan-signin] start: own sign-in (offline)\n");
    EXPECT_TRUE(stored_record());
}

}  // namespace
}  // namespace orvan::shared_signin
