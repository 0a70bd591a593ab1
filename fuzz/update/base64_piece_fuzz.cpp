// Differential: the table decoder must give exactly the answer of the
// symbol-at-a-time reference, bytes or error text, on any input. Raw bytes
// rarely form a whole group, so each input is also tried spelled mostly in
// the alphabet, with blanks, padding and a few invalid bytes mixed in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reference_base64.hpp"
#include "updates/update_base64.hpp"

namespace {

void expect_same_answer(std::string_view data) {
    const auto fast = orvan::decode_base64_piece(data);
    const auto reference = orvan::reference::decode_base64_piece(data);
    if (fast.has_value() != reference.has_value()) {
        std::abort();
    }
    if (fast ? *fast != *reference : fast.error() != reference.error()) {
        std::abort();
    }
}

// Most byte values become a symbol; the top few become what breaks groups.
char mostly_symbol(unsigned char byte) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr char kBreakers[] = {'\t', '\n', '\r', ' ', '=', '\v', '-', '\x80'};
    return byte < 248 ? kAlphabet[byte % 64] : kBreakers[byte - 248];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    expect_same_answer(raw);
    std::string spelled(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        spelled[i] = mostly_symbol(data[i]);
    }
    expect_same_answer(spelled);
    return 0;
}
