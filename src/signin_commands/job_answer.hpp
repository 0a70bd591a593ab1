#pragma once

#include <exception>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "support/expected.hpp"

namespace orvan {

// What a sign-in job handed back: nullopt when it ended without a result,
// otherwise its boolean or its failure word.
using JobOutcome = std::optional<support::Expected<bool>>;

// Runs `job` and keeps its result; a job that throws ends without one.
template <class Job>
JobOutcome run_guarded(Job&& job) noexcept {
    try {
        return JobOutcome(std::forward<Job>(job)());
    } catch (...) {
        return std::nullopt;
    }
}

// The page's answer for a job's outcome: the boolean, the failure word
// unchanged, or "worker" when the job delivered nothing.
support::Expected<nlohmann::json> job_answer(const JobOutcome& outcome);

// The state command's answer: {"signed_in":<value>}.
nlohmann::json signed_in_answer(bool signed_in);

}  // namespace orvan
