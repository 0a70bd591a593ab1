/*
 * Collects the context, command handler and setup hook through chained setters, then builds the
 * application on the platform's backend.
 */
#include <utility>

#include "assembly/assemble_app.hpp"
#include "assembly/platform_backend.hpp"
#include "core/handles.hpp"
#include "vitrine/app.hpp"
#include "vitrine/context.hpp"

namespace vitrine {

Builder::Builder() : context_(std::make_unique<Context>()) {}
Builder::~Builder() = default;
Builder::Builder(Builder&&) noexcept = default;
Builder& Builder::operator=(Builder&&) noexcept = default;

Builder& Builder::context(Context context) {
    context_ = std::make_unique<Context>(std::move(context));
    return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
    handler_ = std::move(handler);
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

support::Expected<App> Builder::build() {
    // A moved-from Builder has a null context_ and falls back to a default one. Building moves the
    // stored parts out, so they are used up by the first call.
    Context context = context_ ? std::move(*context_) : Context{};
    // The backend reads the context here, before assemble_app takes it over.
    auto backend = detail::make_platform_backend(context);
    if (!backend) {
        return support::unexpected(backend.error());
    }
    return detail::Handles::app(detail::assemble_app(std::move(context), std::move(handler_),
                                                     std::move(setup_), std::move(*backend)));
}

}  // namespace vitrine
