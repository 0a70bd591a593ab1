/*
 * Builds argument lists for the speech engine, translating the page's rate and language tag into
 * the engine's forms. Nothing is started here.
 */
#include "speech/speech_arguments.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvan {
namespace {

constexpr float kSlowestRate = 0.1F;
constexpr float kFastestRate = 2.0F;
constexpr std::int32_t kEngineRateLimit = 100;

// Like a saturating float-to-int conversion: NaN gives 0.
std::int32_t saturate_to_int32(float value) {
    // NaN would fail both range tests below and reach the cast, where converting it is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr float low = static_cast<float>(std::numeric_limits<std::int32_t>::min());
    constexpr float high = 2147483648.0F;  // the first float above the int32 range
    if (value <= low) {
        return std::numeric_limits<std::int32_t>::min();
    }
    // The largest int32 has no exact float, so the test is against 2147483648 itself; anything
    // below it converts without overflow.
    if (value >= high) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

// A rate of 1.5 gives 50; 5.0 is first held to 2.0 and gives 100.
std::int32_t engine_rate(float rate) {
    const float held = std::clamp(rate, kSlowestRate, kFastestRate);
    // Worked in single precision so that rates such as 1.005 stay at 0.
    const float scaled = (held - 1.0F) * 100.0F;
    // Rounding comes before the conversion, which truncates: a rate of 1.497 scales to about 49.7
    // and becomes 50, not 49.
    const std::int32_t whole = saturate_to_int32(std::round(scaled));
    return std::clamp(whole, -kEngineRateLimit, kEngineRateLimit);
}

std::string engine_language(std::string_view tag) {
    return std::string(tag.substr(0, tag.find_first_of("-_")));
}

std::vector<std::string> speak_command_line(std::string_view text,
                                            const std::optional<std::string>& lang,
                                            std::optional<float> rate) {
    // With text "hi", language "fa-IR" and no rate, the result is spd-say -r 0 -l fa -- hi.
    std::vector<std::string> argv{std::string(kSpeechEngine), "-r",
                                  std::to_string(engine_rate(rate.value_or(1.0F)))};
    if (lang) {
        argv.emplace_back("-l");
        argv.push_back(engine_language(*lang));
    }
    argv.emplace_back("--");
    argv.emplace_back(text);
    return argv;
}

std::vector<std::string> cancel_command_line() {
    return {std::string(kSpeechEngine), "-C"};
}

}  // namespace orvan
