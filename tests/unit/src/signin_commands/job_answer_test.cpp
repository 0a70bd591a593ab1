/*
 * Tests how the outcome of a sign-in job becomes the answer to its caller. An outcome has two
 * layers: the outer one says whether the job produced a result, the inner one holds a boolean or a
 * failure word.
 */
#include "signin_commands/job_answer.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using nlohmann::json;
using orvan::JobOutcome;

TEST(SigninJobAnswer, BooleansPassAndFailureWordsAreAnsweredUnchanged) {
    EXPECT_EQ(*orvan::job_answer(JobOutcome(true)), json(true));
    EXPECT_EQ(*orvan::job_answer(JobOutcome(false)), json(false));
    for (const char* word :
         {"busy", "refused", "no-vault", "unavailable", "bad-reply", "bad-token", "bad-ticket"}) {
        // These words travel in the inner layer and must arrive unaltered.
        const auto answer = orvan::job_answer(JobOutcome(support::unexpected(word)));
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), word);
    }
}

TEST(SigninJobAnswer, JobWithoutResultIsWorker) {
    // The guard catches the exception and leaves the outer layer empty. The exception's own text
    // is dropped and the answer is the fixed word "worker".
    const JobOutcome outcome =
        orvan::run_guarded([]() -> support::Expected<bool> { throw std::runtime_error("x"); });
    EXPECT_FALSE(outcome.has_value());
    const auto answer = orvan::job_answer(outcome);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "worker");
}

TEST(SigninJobAnswer, GuardedJobKeepsItsResult) {
    const JobOutcome outcome =
        orvan::run_guarded([]() -> support::Expected<bool> { return support::unexpected("busy"); });
    // A job that reports failure has still produced a result, so the outer layer is filled and the
    // error sits inside.
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->error(), "busy");
}

TEST(SigninJobAnswer, StateAnswerIsOneKeyWithoutSpaces) {
    // The serialized text is compared, so an added key or space would fail.
    EXPECT_EQ(orvan::signed_in_answer(true).dump(), R"({"signed_in":true})");
    EXPECT_EQ(orvan::signed_in_answer(false).dump(), R"({"signed_in":false})");
}

}  // namespace
