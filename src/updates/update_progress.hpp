#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace vitrine {
class App;
}

namespace orvan {

// The event the page listens to while an installer is received.
inline constexpr const char* kUpdateProgressEvent = "orvan://update-progress";

struct UpdateProgress {
    std::uint64_t received = 0;
    std::uint64_t total = 0;
    std::int32_t percent = -1;
};

// -1 when the total is unknown (0); otherwise received / total as a whole
// percentage, rounded half away from zero and never above 100.
std::int32_t progress_percent(std::uint64_t received, std::uint64_t total);

// {"received", "total", "percent"} as the page receives it.
nlohmann::ordered_json progress_payload(const UpdateProgress& progress);

// Sends the progress event to every listener in every web view.
void emit_update_progress(const vitrine::App& app, const UpdateProgress& progress);

}  // namespace orvan
