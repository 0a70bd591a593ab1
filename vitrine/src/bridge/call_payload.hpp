#pragma once

#include <cstddef>
#include <string_view>

#include "support/expected.hpp"
#include "vitrine/invocation.hpp"

namespace vitrine::detail {

// Reads a call's body into the payload a command sees: raw bytes as they
// are, JSON arguments parsed with a bound on nesting, so that no later copy
// or walk of the value can run out of stack. Errors are short texts that the
// bridge puts after "Command <name> refused: ".
support::Expected<InvokePayload> read_call_payload(bool byte_body, std::string_view body,
                                                   std::size_t max_bytes, std::size_t max_depth);

}  // namespace vitrine::detail
