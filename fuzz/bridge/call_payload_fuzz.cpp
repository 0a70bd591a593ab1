// The bridge's reader of call bodies, on any bytes: it answers a payload or
// an error, never crashes, and never hands on a value nested deeper than its
// bound or a body larger than its cap. Its reader of flat objects, whenever
// it reads a body at all, gives what the full parser gives, member types
// included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bridge/call_payload.hpp"
#include "bridge/flat_arguments.hpp"

namespace {

constexpr std::size_t kMaxBytes = 4096;
constexpr std::size_t kMaxDepth = 16;

std::size_t depth_of(const nlohmann::json& value) {
    std::size_t deepest = 0;
    if (value.is_structured()) {
        for (const auto& child : value) {
            const std::size_t d = depth_of(child);
            deepest = d > deepest ? d : deepest;
        }
        return deepest + 1;
    }
    return 0;
}

void check_flat_reading(std::string_view body) {
    const auto flat = vitrine::detail::read_flat_arguments(body);
    if (!flat) {
        return;
    }
    const nlohmann::json full = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (full.is_discarded() || !flat->is_object() || *flat != full || flat->size() != full.size()) {
        std::abort();
    }
    for (const auto& [key, value] : full.items()) {
        if (flat->at(key).type() != value.type()) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the body's kind; the rest is the body.
    const bool byte_body = (data[0] & 1) != 0;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    check_flat_reading(body);
    auto payload = vitrine::detail::read_call_payload(byte_body, body, kMaxBytes, kMaxDepth);
    if (!payload) {
        return 0;
    }
    if (body.size() > kMaxBytes) {
        std::abort();
    }
    if (const auto* value = std::get_if<nlohmann::json>(&*payload)) {
        if (depth_of(*value) > kMaxDepth) {
            std::abort();
        }
        (void)value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return 0;
}
