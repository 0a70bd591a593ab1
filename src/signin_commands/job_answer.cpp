#include "signin_commands/job_answer.hpp"

namespace orvan {

support::Expected<nlohmann::json> job_answer(const JobOutcome& outcome) {
    // The outer optional is tested first, because dereferencing an empty one to reach the inner
    // result would be undefined.
    if (!outcome) {
        return support::unexpected("worker");
    }
    if (!*outcome) {
        return support::unexpected(outcome->error());
    }
    return nlohmann::json(**outcome);
}

nlohmann::json signed_in_answer(bool signed_in) {
    return nlohmann::json{{"signed_in", signed_in}};
}

}  // namespace orvan
