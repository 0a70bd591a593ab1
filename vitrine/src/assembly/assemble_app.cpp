/*
 * Builds the application core around a backend, attaches the backend to it and then registers the
 * core plugins.
 */
#include "assembly/assemble_app.hpp"

#include <utility>

#include "plugins/core_plugins.hpp"

namespace vitrine::detail {

std::shared_ptr<AppCore> assemble_app(Context context, CommandHandler handler, SetupHook setup,
                                      std::unique_ptr<Backend> backend) {
    // Taken before the pointer is moved into the core; the backend object itself stays in place.
    Backend& platform = *backend;
    auto core = std::make_shared<AppCore>(std::move(context), std::move(handler), std::move(setup),
                                          std::move(backend));
    platform.attach(*core);
    for (auto& plugin : core_plugins(*core)) {
        core->register_plugin(std::move(plugin));
    }
    return core;
}

}  // namespace vitrine::detail
