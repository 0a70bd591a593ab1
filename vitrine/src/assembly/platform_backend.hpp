#pragma once

#include <memory>

#include "core/backend.hpp"
#include "support/expected.hpp"
#include "vitrine/context.hpp"

namespace vitrine::detail {

// The platform's event loop and windows. The one function a backend folder
// provides (backend/gtk/ does): the Builder builds on whatever it returns.
// Called on the thread that will run the loop; an error text when the
// platform cannot show windows.
support::Expected<std::unique_ptr<Backend>> make_platform_backend(const Context& context);

}  // namespace vitrine::detail
