/*
 * Checks the sign-in HTTP calls against a scripted fake service: what each one sends, which fields
 * it takes from a reply and which NetFailure each kind of trouble becomes. A test first scripts
 * the service, then calls through client_, then looks at the result, the elapsed time or the
 * service's request log. The suites built on ServiceCalls share one static service, which is reset
 * before each test so that neither scripts nor logged requests carry over. The timing tests
 * measure real seconds, so they depend on the limits built into the client.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "fake_service.hpp"
#include "shared_signin/net_calls.hpp"
#include "shared_signin/net_client.hpp"

namespace orvan::shared_signin {
namespace {

using nlohmann::json;
using testing::FakeService;
using testing::status_reply;

// The service lives as long as the suite, the client only as long as one test, so no test inherits
// another's connection state.
class ServiceCalls : public ::testing::Test {
  protected:
    // Runs once for ServiceCalls and once more for SlowReply, which inherits it. Both use the same
    // static pointer, so the teardown has to delete the service and clear the pointer before the
    // other suite sets it.
    static void SetUpTestSuite() { service_ = new FakeService(); }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    void SetUp() override { service_->reset(); }
    FakeService& service() { return *service_; }

    SigninHttpClient client_ = signin_http_client();
    static FakeService* service_;
};
FakeService* ServiceCalls::service_ = nullptr;

// One call of each kind, reduced to its failure (nullopt: success).
using Call = std::optional<NetFailure> (*)(SigninHttpClient&);
// Like the two functions below, drops the typed result and keeps only the failure, which gives
// three calls with different return types one signature for the kCalls table.
std::optional<NetFailure> call_refresh(SigninHttpClient& c) {
    auto r = refresh_session(c, "refresh-token-0123456789");
    return r ? std::nullopt : std::optional(r.error());
}
std::optional<NetFailure> call_ticket(SigninHttpClient& c) {
    auto r = request_ticket(c, "access");
    return r ? std::nullopt : std::optional(r.error());
}
std::optional<NetFailure> call_exchange(SigninHttpClient& c) {
    auto r = exchange_client_session(c, "ticket-0123456789");
    return r ? std::nullopt : std::optional(r.error());
}

// Each good_body is a small reply that its call accepts. The client-session one has an empty token
// and still counts as usable, and the ticket has 16 characters, the shortest length accepted in
// PickedFieldsAreCopiedExactly.
const struct {
    const char* path;
    Call call;
    const char* good_body;
} kCalls[] = {
    {"/api/auth/refresh", call_refresh, R"({"token":"a","refreshToken":"b"})"},
    {"/api/sso/ticket", call_ticket, R"({"ticket":"0123456789abcdef"})"},
    {"/api/sso/client-session", call_exchange,
     R"({"user":{"id":"u1"},"token":"","refreshToken":"r"})"},
};

// Runs all 14 replies through each of the three calls. The status is judged before the body: 401
// with a good body is still Refused and 500 with one is Unavailable, while BadReply is kept for a
// 200 whose body cannot be used.
TEST_F(ServiceCalls, EveryReplyMapsToItsOutcome) {
    const struct {
        int status;
        std::string body;  // "GOOD": the call's usable body
        std::optional<NetFailure> failure;
    } replies[] = {
        {200, "GOOD", std::nullopt},
        {200, "GOOD\n", std::nullopt},
        {401, "GOOD", NetFailure::Refused},
        {403, "{}", NetFailure::Refused},
        {400, "GOOD", NetFailure::Unavailable},
        {404, "{}", NetFailure::Unavailable},
        {429, "{}", NetFailure::Unavailable},
        {500, "GOOD", NetFailure::Unavailable},
        {503, "{}", NetFailure::Unavailable},
        {302, "{}", NetFailure::Unavailable},
        {200, "", NetFailure::BadReply},
        {200, "not json", NetFailure::BadReply},
        {200, "GOOD x", NetFailure::BadReply},
        {200, "{}", NetFailure::BadReply},
    };
    for (const auto& call : kCalls) {
        for (const auto& r : replies) {
            std::string body = r.body;
            // Tests for the prefix and replaces only those four characters, so the rest of the row
            // stays. For the ticket call "GOOD x" becomes {"ticket":"0123456789abcdef"} x, which
            // is not valid JSON, while the line feed of "GOOD\n" is harmless.
            if (body.rfind("GOOD", 0) == 0)
                body.replace(0, 4, call.good_body);
            service().script(call.path, status_reply(r.status, body));
            EXPECT_EQ(call.call(client_), r.failure) << call.path << " " << r.status << " " << body;
        }
    }
}

// Bodies are compared as text, so key order and spacing count too. The odd arguments show that
// values go out untrimmed and escaped: " rt/+= " keeps its spaces, and the quote in the ticket
// arrives as \".
TEST_F(ServiceCalls, RequestsCarryTheirFixedForm) {
    service().reply("/api/auth/refresh", 200, R"({"token":"a","refreshToken":"b"})");
    service().reply("/api/sso/ticket", 200, R"({"ticket":"0123456789abcdef"})");
    service().reply("/api/sso/client-session", 200,
                    R"({"user":{"id":"u1"},"token":"t","refreshToken":"r"})");
    service().reply("/api/auth/logout", 200, "{}");
    ASSERT_TRUE(refresh_session(client_, " rt/+= "));
    ASSERT_TRUE(request_ticket(client_, " access token"));
    ASSERT_TRUE(exchange_client_session(client_, "tick\"et"));
    post_logout(client_, "rt");

    const json log = service().requests();
    // Has to stop the test on a mismatch, because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(log.size(), 4u);
    const struct {
        const char* path;
        const char* body;
        // Null stands for a request without the header. The ticket call's value has two spaces
        // after "Bearer": the separator and the token's own leading space.
        json authorization;
    } expected[] = {
        {"/api/auth/refresh", R"({"refreshToken":" rt/+= "})", nullptr},
        {"/api/sso/ticket", R"({"panel":"kimo-desktop"})", "Bearer  access token"},
        {"/api/sso/client-session", R"({"ticket":"tick\"et"})", nullptr},
        {"/api/auth/logout", R"({"everywhere":true,"refreshToken":"rt"})", nullptr},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(log[i]["path"], expected[i].path);
        EXPECT_EQ(log[i]["method"], "POST");
        EXPECT_EQ(log[i]["body"], expected[i].body);
        EXPECT_EQ(log[i]["authorization"], expected[i].authorization) << expected[i].path;
        EXPECT_EQ(log[i]["userAgent"], "OrvanDesktop-Signin/0.1.0");
        EXPECT_EQ(log[i]["contentType"], "application/json");
    }
}

// Every picked field has a distinct value, so a mix-up between them would show. The extra "name"
// in the user object must not disturb the call.
TEST_F(ServiceCalls, PickedFieldsAreCopiedExactly) {
    service().reply("/api/sso/client-session", 200,
                    R"({"user":{"id":"u-9","name":"x"},"token":"tok","refreshToken":"ref"})");
    const auto session = exchange_client_session(client_, "0123456789abcdef");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->user_id, "u-9");
    EXPECT_EQ(session->token, "tok");
    EXPECT_EQ(session->refresh_token, "ref");
    // The edge of the ticket rule: 15 characters are refused, 16 accepted. The third ticket has 19
    // digits but is a JSON number, and only a string will do.
    const struct {
        const char* body;
        bool ok;
    } tickets[] = {{R"({"ticket":"0123456789abcde"})", false},
                   {R"({"ticket":"0123456789abcdef"})", true},
                   {R"({"ticket":1234567890123456789})", false}};
    for (const auto& t : tickets) {
        service().reply("/api/sso/ticket", 200, t.body);
        EXPECT_EQ(request_ticket(client_, "a").has_value(), t.ok) << t.body;
    }
}

// A line feed, a carriage return and the control character 1 cannot stand in a header value. The
// caller gets Unavailable, as for a service that cannot be reached, and the empty request log
// shows that the call gave up before sending.
TEST_F(ServiceCalls, ABearerThatIsNoHeaderValueIsNeverSent) {
    service().reply("/api/sso/ticket", 200, R"({"ticket":"0123456789abcdef"})");
    for (const char* token : {"access\n", "acc\ress", "a\x01"}) {
        const auto ticket = request_ticket(client_, token);
        ASSERT_FALSE(ticket);
        EXPECT_EQ(ticket.error(), NetFailure::Unavailable);
    }
    EXPECT_TRUE(service().requests().empty());
}

TEST_F(ServiceCalls, LogoutIgnoresEveryOutcomeAndDoesNotWaitForTheBody) {
    // The head with status 200 arrives, but the body never ends. Returning within 4 seconds shows
    // that post_logout does not read on to the end.
    service().script("/api/auth/logout", json::array({{{"status", 200}, {"hangBody", true}}}));
    const auto start = std::chrono::steady_clock::now();
    post_logout(client_, "rt");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    service().reply("/api/auth/logout", 500, "{}");
    post_logout(client_, "rt");
    // post_logout hands back no outcome to check, so the log is the proof that both requests went
    // out.
    EXPECT_EQ(service().requests_to("/api/auth/logout").size(), 2u);
}

TEST_F(ServiceCalls, NoAnswerIsUnavailableAfterTheHeadLimit) {
    service().script("/api/auth/refresh", json::array({{{"hang", true}}}));
    const auto start = std::chrono::steady_clock::now();
    const auto r = refresh_session(client_, "rt");
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), NetFailure::Unavailable);
    // The lower bound shows that the client really waited for its head limit of about 8 seconds
    // and did not fail early for another reason.
    EXPECT_GE(waited, std::chrono::milliseconds(7500));
    EXPECT_LT(waited, std::chrono::seconds(12));
}

TEST_F(ServiceCalls, ABodyThatNeverEndsIsABadReply) {
    // The head is in, so the failure is BadReply and not Unavailable. The part of the body that
    // does arrive is complete JSON but lacks refreshToken.
    service().script(
        "/api/auth/refresh",
        json::array({{{"status", 200}, {"hangBody", true}, {"body", "{\"token\":\"a\"}"}}}));
    const auto r = refresh_session(client_, "rt");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), NetFailure::BadReply);
}

// A service that answers slowly: each phase's limit ends the call close to
// the limit itself (libcurl's idle progress tick once overshot by a second),
// and a reply inside both limits arrives whole.
struct SlowReplyCase {
    const char* name;
    int head_delay_ms;
    int body_delay_ms;
    std::optional<NetFailure> failure;
    std::chrono::milliseconds ends_after;  // from the request
};

// Inherits the fixture's service and client and adds one SlowReplyCase per test.
class SlowReply : public ServiceCalls, public ::testing::WithParamInterface<SlowReplyCase> {};

TEST_P(SlowReply, EndsAtItsLimitOrArrivesWhole) {
    const SlowReplyCase& c = GetParam();
    json reply = {{"status", 200}, {"body", R"({"token":"a","refreshToken":"b"})"}};
    // A delay of 0 leaves its key out, so that phase of the reply is not delayed at all.
    if (c.head_delay_ms > 0)
        reply["headDelayMs"] = c.head_delay_ms;
    if (c.body_delay_ms > 0)
        reply["bodyDelayMs"] = c.body_delay_ms;
    service().script("/api/auth/refresh", json::array({reply}));
    const auto start = std::chrono::steady_clock::now();
    const auto r = refresh_session(client_, "rt");
    const auto waited = std::chrono::steady_clock::now() - start;
    if (c.failure) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), *c.failure);
    } else {
        // On failure prints the NetFailure as its number.
        ASSERT_TRUE(r) << static_cast<int>(r.error());
        EXPECT_EQ(r->refresh_token, "b");
    }
    // The lower edge is the limit itself; the upper one leaves room for a
    // loaded machine but not for a missed wake-up.
    EXPECT_GE(waited, c.ends_after - std::chrono::milliseconds(50));
    EXPECT_LT(waited, c.ends_after + std::chrono::milliseconds(500));
}

// The body's 8 seconds start when the head arrives, not with the request: a head after 1000 ms
// plus 8000 ms ends the second case at 9000 ms. The third case takes 14000 ms and still succeeds,
// because each phase needs only 7000 ms; a single limit over the whole call would break it.
INSTANTIATE_TEST_SUITE_P(
    Limits, SlowReply,
    ::testing::Values(SlowReplyCase{"HeadPastItsLimit", 20000, 0, NetFailure::Unavailable,
                                    std::chrono::milliseconds(8000)},
                      SlowReplyCase{"BodyPastItsLimit", 1000, 20000, NetFailure::BadReply,
                                    std::chrono::milliseconds(9000)},
                      SlowReplyCase{"SlowHeadAndBodyWithinTheLimits", 7000, 7000, std::nullopt,
                                    std::chrono::milliseconds(14000)}),
    [](const auto& info) { return std::string(info.param.name); });

// Stands outside the fixture, so its suite starts no FakeService. The time bound lies just above
// the head limit, which lets the call fail at once or after that wait, but no later.
TEST(ServiceCallsWithoutService, NoServerIsUnavailable) {
    SigninHttpClient client = signin_http_client();
    const auto start = std::chrono::steady_clock::now();
    const auto r = request_ticket(client, "access");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), NetFailure::Unavailable);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
}

}  // namespace
}  // namespace orvan::shared_signin
