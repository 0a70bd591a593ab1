#include "updates/update_progress.hpp"

#include <algorithm>
#include <cmath>

#include "vitrine/app.hpp"

namespace orvan {

std::int32_t progress_percent(std::uint64_t received, std::uint64_t total) {
    if (total == 0) {
        return -1;
    }
    const double share = static_cast<double>(received) / static_cast<double>(total);
    return static_cast<std::int32_t>(std::min(std::round(share * 100.0), 100.0));
}

nlohmann::ordered_json progress_payload(const UpdateProgress& progress) {
    return nlohmann::ordered_json{
        {"received", progress.received}, {"total", progress.total}, {"percent", progress.percent}};
}

void emit_update_progress(const vitrine::App& app, const UpdateProgress& progress) {
    app.emit(kUpdateProgressEvent, progress_payload(progress));
}

}  // namespace orvan
