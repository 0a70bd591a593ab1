// The hand-off's next path on arbitrary addresses: it always names a path on
// the service's own origin, never "//host" and never empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shared_signin/handoff.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string path = orvan::shared_signin::safe_next_path(text);
    if (path.empty() || path[0] != '/' || path.rfind("//", 0) == 0) {
        std::abort();
    }
    const std::string encoded = orvan::shared_signin::percent_encode_component(path);
    if (encoded.find_first_of("/?#&=+ ") != std::string::npos) {
        std::abort();
    }
    return 0;
}
