#pragma once

#include <memory>

#include "core/app_core.hpp"
#include "core/backend.hpp"

namespace vitrine::detail {

// Puts an application together on `backend`: the core, the backend attached
// to it, the framework's plugins. The one assembly, for the platform's
// Builder and for the framework's tests on their own backend alike.
std::shared_ptr<AppCore> assemble_app(Context context, CommandHandler handler, SetupHook setup,
                                      std::unique_ptr<Backend> backend);

}  // namespace vitrine::detail
