// The sign-out marker parser on arbitrary file contents: never a crash, and an
// accepted value written back the way the marker is written reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shared_signin/marker.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = orvan::shared_signin::parse_signed_out_at(text);
    if (value &&
        orvan::shared_signin::parse_signed_out_at(std::to_string(*value) + "\n") != value) {
        std::abort();
    }
    return 0;
}
