/*
 * Checks the steps from an HTTP reply to typed values. read_json_reply turns status and body into
 * JSON or a NetFailure, and the pick functions take a ticket or a session out of such JSON. The
 * pick functions are given JSON built in the tests, so they are checked apart from status
 * handling. The last test fixes the words that SigninFailure reports.
 */
#include <gtest/gtest.h>

#include "shared_signin/failure.hpp"
#include "shared_signin/net_client.hpp"
#include "shared_signin/net_reply.hpp"

namespace orvan::shared_signin {
namespace {

using nlohmann::json;

struct ReplyCase {
    long status;
    std::string body;
    bool complete;
    std::optional<NetFailure> failure;  // nullopt: accepted
};

// The status decides first: 401 and 403 are Refused, and the other statuses outside 200 to 299 are
// Unavailable even though their body is valid JSON. Only then does the body count. It must be
// complete and hold exactly one JSON value of any type, with white space allowed around it, so " 7
// " passes while "{}{}" and a leading byte order mark do not.
TEST(ReadJsonReply, MapsStatusAndBody) {
    const ReplyCase cases[] = {
        {401, "{}", true, NetFailure::Refused},
        {403, "{}", true, NetFailure::Refused},
        {400, "{}", true, NetFailure::Unavailable},
        {404, "{}", true, NetFailure::Unavailable},
        {429, "{}", true, NetFailure::Unavailable},
        {500, "{}", true, NetFailure::Unavailable},
        {503, "{}", true, NetFailure::Unavailable},
        {302, "{}", true, NetFailure::Unavailable},
        {199, "{}", true, NetFailure::Unavailable},
        {200, "", true, NetFailure::BadReply},
        {200, "not json", true, NetFailure::BadReply},
        {200, "{} x", true, NetFailure::BadReply},
        {200, "{}{}", true, NetFailure::BadReply},
        {200, "\xEF\xBB\xBF{}", true, NetFailure::BadReply},
        {200, "{\"a\":1}", false, NetFailure::BadReply},
        {200, "{\"a\":1}\n", true, std::nullopt},
        {204, " 7 ", true, std::nullopt},
        {299, "[]", true, std::nullopt},
    };
    for (const auto& c : cases) {
        // HttpReply takes `complete` before the body, the reverse of the order in ReplyCase.
        const auto value = read_json_reply(HttpReply{c.status, c.complete, c.body});
        if (c.failure) {
            ASSERT_FALSE(value) << c.status << " " << c.body;
            EXPECT_EQ(value.error(), *c.failure) << c.status << " " << c.body;
        } else {
            EXPECT_TRUE(value) << c.status << " " << c.body;
        }
    }
}

// Sixteen bytes pass and fifteen do not. The number has nineteen digits, so it fails for its type
// and not its length.
TEST(PickTicket, NeedsAStringOfSixteenBytes) {
    EXPECT_EQ(pick_ticket(json{{"ticket", "0123456789abcdef"}}).value(), "0123456789abcdef");
    EXPECT_FALSE(pick_ticket(json{{"ticket", "0123456789abcde"}}));
    EXPECT_FALSE(pick_ticket(json{{"ticket", 1234567890123456789}}));
    EXPECT_FALSE(pick_ticket(json::array({"0123456789abcdef"})));
}

// An empty token is accepted, but an empty user id is not.
TEST(PickClientSession, NeedsUserIdAndBothTokens) {
    const auto ok =
        pick_client_session(json::parse(R"({"user":{"id":"u1"},"token":"","refreshToken":"r"})"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->user_id, "u1");
    EXPECT_EQ(ok->token, "");
    EXPECT_EQ(ok->refresh_token, "r");
    // Each text breaks one thing: an empty id, a numeric id, a user that is no object, a missing
    // token, a null refreshToken.
    for (const char* bad : {R"({"user":{"id":""},"token":"t","refreshToken":"r"})",
                            R"({"user":{"id":7},"token":"t","refreshToken":"r"})",
                            R"({"user":"u1","token":"t","refreshToken":"r"})",
                            R"({"user":{"id":"u1"},"refreshToken":"r"})",
                            R"({"user":{"id":"u1"},"token":"t","refreshToken":null})"}) {
        EXPECT_FALSE(pick_client_session(json::parse(bad))) << bad;
    }
}

TEST(PickRefreshedSession, NeedsBothStrings) {
    // The reply's `token` ends up in access_token.
    const auto ok = pick_refreshed_session(json::parse(R"({"token":"a","refreshToken":"b"})"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->access_token, "a");
    EXPECT_EQ(ok->refresh_token, "b");
    EXPECT_FALSE(pick_refreshed_session(json::parse(R"({"token":"a"})")));
    EXPECT_FALSE(pick_refreshed_session(json::parse(R"({"token":1,"refreshToken":"b"})")));
}

TEST(SigninFailureWords, AreTheFixedWords) {
    EXPECT_EQ(SigninFailure::busy().word(), "busy");
    EXPECT_EQ(SigninFailure::refused().word(), "refused");
    EXPECT_EQ(SigninFailure::no_vault().word(), "no-vault");
    EXPECT_EQ(SigninFailure::unavailable().word(), "unavailable");
    EXPECT_EQ(SigninFailure::bad_reply().word(), "bad-reply");
    EXPECT_EQ(SigninFailure::bad_token().word(), "bad-token");
    EXPECT_EQ(SigninFailure::bad_ticket().word(), "bad-ticket");
    // An unavailable service is told apart by its word; its kind is the general Other.
    EXPECT_EQ(SigninFailure::unavailable().kind(), SigninFailure::Kind::Other);
}

}  // namespace
}  // namespace orvan::shared_signin
