#pragma once

#include <string>
#include <string_view>

#include "support/expected.hpp"
#include "vitrine/invocation.hpp"

namespace vitrine::detail {

// One call as the page API posts it: the run's invoke key, the calling
// document's origin as the page reports it, the command and its payload.
struct CallMessage {
    std::string key;
    std::string origin;
    std::string command;
    InvokePayload payload;
};

// Reads the JSON text the page API posts:
//   {"key": text, "origin": text, "cmd": text, "args": value}
// or, for a byte body, "bytes": [0..255, ...] in place of "args".
support::Expected<CallMessage> parse_call_message(std::string_view text);

}  // namespace vitrine::detail
