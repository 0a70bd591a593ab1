#include <chrono>

#include "flow_fixture.hpp"
#include "shared_signin/jobs.hpp"
#include "stderr_capture.hpp"

namespace orvan::shared_signin {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::kSessionReply;
using testing::kTicketReply;
using testing::StderrCapture;

class Jobs : public testing::SigninFlow {
  protected:
    void serve_happy_path() {
        service().reply("/api/sso/ticket", 200, kTicketReply);
        service().reply("/api/sso/client-session", 200, kSessionReply);
    }
    // Runs `job` and returns its result and its log.
    template <class Job>
    std::pair<support::Expected<bool>, std::string> run(Job job) {
        StderrCapture capture;
        auto result = job();
        return {std::move(result), capture.text()};
    }
};

TEST_F(Jobs, MintStoresTheSessionBehindTheAccessToken) {
    service().reply("/api/sso/ticket", 200, kTicketReply);
    service().reply(
        "/api/sso/client-session", 200,
        R"({"user":{"id":"user-from-ticket"},"token":"t","refreshToken":"minted-refresh-token"})");
    const auto [result, log] = run([&] { return mint_job(dir(), "  access-1"); });
    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(*result);
    EXPECT_EQ(log, "[orvan-signin] mint: shared record written\n");
    const auto tickets = service().requests_to("/api/sso/ticket");
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_EQ(tickets[0]["authorization"], "Bearer   access-1") << "sent untrimmed";
    const auto exchanges = service().requests_to("/api/sso/client-session");
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0]["body"], R"({"ticket":"ticket-for-  access-1-0123456789"})");
    const auto record = stored_record();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->user_id(), "user-from-ticket");
    EXPECT_EQ(record->refresh_token(), "minted-refresh-token");
    EXPECT_FALSE(lock_file_exists());
    EXPECT_EQ(log.find("access-1"), std::string::npos);
}

TEST_F(Jobs, EmptyInputIsRefusedBeforeAnyLockOrRequest) {
    const auto [mint, mint_log] = run([&] { return mint_job(dir(), " \t\n "); });
    ASSERT_FALSE(mint);
    EXPECT_EQ(mint.error(), "bad-token");
    EXPECT_EQ(mint_log, "[orvan-signin] mint: bad-token\n");
    const auto [adopt, adopt_log] = run([&] { return adopt_job(dir(), ""); });
    ASSERT_FALSE(adopt);
    EXPECT_EQ(adopt.error(), "bad-ticket");
    EXPECT_EQ(adopt_log, "[orvan-signin] adopt: bad-ticket\n");
    EXPECT_FALSE(std::filesystem::exists(dir())) << "no lock was taken";
    EXPECT_TRUE(service().requests().empty());
}

TEST_F(Jobs, ServiceFailuresBecomeTheirWordsAndLeaveTheVault) {
    const struct {
        json ticket;
        json session;
        const char* word;
        std::size_t exchanges;
    } cases[] = {
        {testing::status_reply(403), testing::status_reply(200, kSessionReply), "refused", 0},
        {testing::status_reply(401), testing::status_reply(200, kSessionReply), "refused", 0},
        {testing::status_reply(500), testing::status_reply(200, kSessionReply), "unavailable", 0},
        {testing::status_reply(200, R"({"ticket":"short"})"),
         testing::status_reply(200, kSessionReply), "bad-reply", 0},
        {testing::status_reply(200, kTicketReply), testing::status_reply(401), "refused", 1},
        {testing::status_reply(200, kTicketReply), testing::status_reply(503), "unavailable", 1},
        {testing::status_reply(200, kTicketReply),
         testing::status_reply(200, R"({"user":{"id":5}})"), "bad-reply", 1},
        {testing::status_reply(200, kTicketReply),
         testing::status_reply(
             200, R"({"user":{"id":"u"},"token":"t","refreshToken":"fifteen-bytes-x"})"),
         "no-vault", 1},
        {testing::status_reply(200, kTicketReply),
         testing::status_reply(
             200,
             R"({"user":{"id":"bad.user"},"token":"t","refreshToken":"long-enough-refresh-token"})"),
         "no-vault", 1},
    };
    for (const auto& c : cases) {
        service().reset();
        store_record("before", testing::kStoredToken);
        const std::string before = stored_text().value_or("");
        service().script("/api/sso/ticket", c.ticket);
        service().script("/api/sso/client-session", c.session);
        const auto [result, log] = run([&] { return mint_job(dir(), "access"); });
        ASSERT_FALSE(result) << c.word;
        EXPECT_EQ(result.error(), c.word);
        EXPECT_EQ(log, std::string("[orvan-signin] mint: ") + c.word + "\n");
        EXPECT_EQ(service().requests_to("/api/sso/client-session").size(), c.exchanges) << c.word;
        EXPECT_EQ(stored_text().value_or(""), before) << c.word;
        EXPECT_FALSE(lock_file_exists()) << c.word;
    }
}

TEST_F(Jobs, ALockHeldElsewhereIsBusyAndNothingIsSent) {
    serve_happy_path();
    auto held = acquire_device_lock(dir(), 0ms);
    ASSERT_TRUE(held);
    const auto start = std::chrono::steady_clock::now();
    const auto [result, log] = run([&] { return mint_job(dir(), "access"); });
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2900ms);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "busy");
    EXPECT_EQ(log, "[orvan-signin] mint: busy\n");
    EXPECT_TRUE(service().requests().empty());
    EXPECT_TRUE(lock_file_exists());

    const auto [forget, forget_log] = run([&] { return forget_job(dir()); });
    ASSERT_FALSE(forget);
    EXPECT_EQ(forget.error(), "busy");
    EXPECT_EQ(forget_log, "[orvan-signin] forget: busy\n");
}

TEST_F(Jobs, AdoptReplacesTheMintedRecordWhole) {
    serve_happy_path();
    ASSERT_TRUE(mint_job(dir(), "access"));
    const auto minted = stored_record();
    ASSERT_TRUE(minted);
    service().reply(
        "/api/sso/client-session", 200,
        R"({"user":{"id":"other-user"},"token":"t","refreshToken":"adopted-refresh-token"})");
    const auto [result, log] = run([&] { return adopt_job(dir(), " page-ticket "); });
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(log, "[orvan-signin] adopt: shared record written\n");
    EXPECT_EQ(service().requests_to("/api/sso/client-session").back()["body"],
              R"({"ticket":" page-ticket "})");
    EXPECT_EQ(service().requests_to("/api/sso/ticket").size(), 1u) << "adopt asks no ticket";
    const auto adopted = stored_record();
    ASSERT_TRUE(adopted);
    EXPECT_EQ(adopted->user_id(), "other-user");
    EXPECT_EQ(adopted->refresh_token(), "adopted-refresh-token");
}

TEST_F(Jobs, ForgetReportsWhetherARecordExisted) {
    const auto [none, none_log] = run([&] { return forget_job(dir()); });
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(none_log, "[orvan-signin] forget: no record\n");

    store_record();
    service().reply("/api/auth/logout", 200, "{}");
    const auto [some, some_log] = run([&] { return forget_job(dir()); });
    ASSERT_TRUE(some);
    EXPECT_TRUE(*some);
    EXPECT_EQ(some_log, "[orvan-signin] forget: record removed\n");
    EXPECT_FALSE(stored_text());
    EXPECT_EQ(some_log.find(testing::kStoredToken), std::string::npos);
}

}  // namespace
}  // namespace orvan::shared_signin
