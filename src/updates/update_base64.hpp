#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "support/expected.hpp"

namespace orvan {

// One base64 piece (the standard alphabet) as bytes. Tabs, line feeds,
// carriage returns and spaces are skipped; the first '=' ends the piece and
// nothing after it is looked at; left-over bits of a short final group are
// dropped. Any other byte fails the piece with "bad base64".
support::Expected<std::vector<std::uint8_t>> decode_base64_piece(std::string_view data);

}  // namespace orvan
