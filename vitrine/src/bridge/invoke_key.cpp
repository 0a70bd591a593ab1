/*
 * Makes the random invoke key as hex text and compares two keys without stopping at the first
 * difference.
 */
#include "bridge/invoke_key.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vitrine::detail {

std::string make_invoke_key() {
    std::array<std::uint8_t, 32> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // One call may return fewer bytes than asked for: after 20 of 32, the next asks for 12 at
        // offset 20. An interrupted call is simply repeated.
        ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::fputs("vitrine: the system cannot supply random bytes for the invoke key\n",
                       stderr);
            std::abort();
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    key.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first, so 0xa7 becomes "a7".
        key.push_back(kHex[b >> 4]);
        key.push_back(kHex[b & 0xf]);
    }
    return key;
}

bool keys_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // OR keeps every differing bit, so diff ends at zero only when all bytes match.
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

}  // namespace vitrine::detail
