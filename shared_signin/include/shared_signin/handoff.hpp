#pragma once

#include <string>
#include <string_view>

namespace orvan::shared_signin {

// Every byte outside A-Z a-z 0-9 - . _ ~ as "%" and two upper-case hex digits.
std::string percent_encode_component(std::string_view text);

// The path, query and fragment of any address or path, beginning with exactly
// one "/", so that a forward built from it stays on the service's origin.
std::string safe_next_path(std::string_view address);

// The service's hand-off address for a one-time ticket and a next path.
std::string session_url(std::string_view ticket, std::string_view next_path);

}  // namespace orvan::shared_signin
