#pragma once

#include <optional>
#include <string_view>

#include "vitrine/window.hpp"

namespace vitrine {
class Invocation;
}

namespace orvan {

// The calling window of a command that only the own page may call (see
// is_own_page). nullopt when the call has been rejected instead: with the
// framework's text when no window's web view called, with `refusal` when the
// calling document is not the own page.
std::optional<vitrine::Window> own_page_caller(vitrine::Invocation& call, std::string_view refusal);

}  // namespace orvan
