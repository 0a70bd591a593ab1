/*
 * Runs sign_out_everywhere in this process and checks four things after each run: requests at the
 * fake service, the vault entry, the signed-out marker and the lock file. The fixture supplies the
 * service and the directory; sign_out builds a new context for each call. The outcome has two
 * levels: an error carries a word such as "busy", while a value says whether a valid record was
 * there to log out.
 */
#include <chrono>

#include "flow_fixture.hpp"
#include "shared_signin/context.hpp"
#include "shared_signin/signout.hpp"

namespace orvan::shared_signin {
namespace {

using namespace std::chrono_literals;
using SignOut = testing::SigninFlow;

support::Expected<bool, SigninFailure> sign_out(const std::filesystem::path& dir) {
    SigninContext context = make_signin_context(dir);
    return sign_out_everywhere(context);
}

TEST_F(SignOut, AValidRecordIsLoggedOutDeletedAndTheMarkerAdvances) {
    store_record();
    service().reply("/api/auth/logout", 200, "{}");
    // Taken before the sign-out, so a marker written from the clock during the call cannot be
    // smaller.
    const std::int64_t before = now_millis();
    const auto result = sign_out(dir());
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
    const auto logouts = service().requests_to("/api/auth/logout");
    ASSERT_EQ(logouts.size(), 1u);
    EXPECT_EQ(logouts[0]["body"],
              R"({"everywhere":true,"refreshToken":")" + testing::kStoredToken + "\"}");
    EXPECT_FALSE(stored_text());
    EXPECT_GE(read_signed_out_at(dir()), before);
    EXPECT_FALSE(lock_file_exists());
}

TEST_F(SignOut, NoValidRecordSendsNothingButStillDeletesAndAdvances) {
    // The three inputs are an empty vault, text that is not JSON, and a record whose version is 2.
    for (const char* stored :
         {"", "not json",
          R"({"v":2,"user_id":"u","refresh_token":"abcdefghijklmnop","updated_at":1})"}) {
        if (*stored != '\0') {
            ASSERT_TRUE(vault_store(vault_key(), stored));
        }
        // Each round resets the marker to 10, so the advance is proven per input and not carried
        // over from the round before.
        write_marker(10);
        const auto result = sign_out(dir());
        ASSERT_TRUE(result) << stored;
        EXPECT_FALSE(*result) << stored;
        EXPECT_FALSE(stored_text()) << stored;
        EXPECT_GT(read_signed_out_at(dir()), 10) << stored;
    }
    EXPECT_TRUE(service().requests().empty());
}

TEST_F(SignOut, ServiceFailuresDoNotStopIt) {
    for (int status : {401, 500}) {
        store_record();
        service().reply("/api/auth/logout", status, "{}");
        const auto result = sign_out(dir());
        ASSERT_TRUE(result);
        EXPECT_TRUE(*result);
        EXPECT_FALSE(stored_text());
    }
}

TEST_F(SignOut, ALockHeldElsewhereMakesItBusyAndChangesNothing) {
    store_record();
    write_marker(10);
    auto held = acquire_device_lock(dir(), 0ms);
    ASSERT_TRUE(held);
    const auto start = std::chrono::steady_clock::now();
    const auto result = sign_out(dir());
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().word(), "busy");
    // The context keeps its default lock wait, so a busy result must come after about three
    // seconds: not at once, and not much later.
    EXPECT_GE(waited, 2900ms);
    EXPECT_LT(waited, 5s);
    EXPECT_TRUE(stored_record());
    EXPECT_EQ(read_signed_out_at(dir()), 10);
    EXPECT_TRUE(service().requests().empty());
    EXPECT_TRUE(lock_file_exists()) << "the other holder's lock stays";
}

// A full disk, say: the record is gone, but running shells are not told,
// so the sign-out is not done. Signing out again finishes it.
TEST_F(SignOut, AMarkerThatCannotBeAdvancedIsAFailure) {
    store_record();
    service().reply("/api/auth/logout", 200, "{}");
    write_marker(10);
    const auto blocker = dir() / "signed-out-at.next";
    // A non-empty directory under this name can neither be opened for writing as a file nor be
    // replaced by a rename.
    std::filesystem::create_directories(blocker / "keep");
    const auto result = sign_out(dir());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().word(), "no-marker");
    EXPECT_FALSE(stored_text());
    EXPECT_EQ(read_signed_out_at(dir()), 10);
    EXPECT_FALSE(lock_file_exists());

    std::filesystem::remove_all(blocker);
    const auto again = sign_out(dir());
    ASSERT_TRUE(again);
    // False, because the first attempt had already deleted the record; the second only finishes
    // the marker.
    EXPECT_FALSE(*again);
    EXPECT_GT(read_signed_out_at(dir()), 10);
}

TEST_F(SignOut, AMarkerAheadOfTheClockGrowsByOne) {
    // One day in milliseconds. With the clock behind the marker, writing the current time would
    // move it backwards, so the old value plus one is expected.
    const std::int64_t ahead = now_millis() + 86'400'000;
    write_marker(ahead);
    ASSERT_TRUE(sign_out(dir()));
    EXPECT_EQ(read_signed_out_at(dir()), ahead + 1);
    ASSERT_TRUE(sign_out(dir()));
    EXPECT_EQ(read_signed_out_at(dir()), ahead + 2);
}

}  // namespace
}  // namespace orvan::shared_signin
