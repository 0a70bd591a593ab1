// The stored-record reader on arbitrary vault text: it must never crash, and
// whatever it accepts must satisfy the record rules and survive a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shared_signin/record.hpp"
#include "shared_signin/record_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = orvan::shared_signin::parse_shared_record(text);
    if (!record) {
        return 0;
    }
    if (record->v() != 1 || !orvan::shared_signin::user_id_is_valid(record->user_id()) ||
        !orvan::shared_signin::refresh_token_is_valid(record->refresh_token())) {
        std::abort();
    }
    const auto again = orvan::shared_signin::parse_shared_record(record->to_json());
    if (!again || again->user_id() != record->user_id() ||
        again->refresh_token() != record->refresh_token() ||
        again->updated_at() != record->updated_at() || again->to_json() != record->to_json()) {
        std::abort();
    }
    return 0;
}
