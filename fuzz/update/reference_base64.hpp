#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "support/expected.hpp"

namespace orvan::reference {

// The shell's earlier base64 piece decoder, one symbol at a time, kept as the
// answer the table decoder must give on every input.
support::Expected<std::vector<std::uint8_t>> decode_base64_piece(std::string_view data);

}  // namespace orvan::reference
