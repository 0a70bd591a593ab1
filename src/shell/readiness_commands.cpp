#include "shell/readiness_commands.hpp"

#include "common/own_page_caller.hpp"
#include "vitrine/invocation.hpp"

namespace orvan {

void app_ready_command(vitrine::Invocation& call) {
    if (!own_page_caller(call, "ready: not the application's own page")) {
        return;
    }
    call.resolve(nullptr);
}

void gate_command(vitrine::Invocation& call) {
    const std::optional<vitrine::Window> window =
        own_page_caller(call, "gate: not the application's own page");
    if (!window) {
        return;
    }
    const support::Expected<void> shown = window->show();
    if (!shown) {
        call.reject(shown.error());
        return;
    }
    call.resolve(nullptr);
}

}  // namespace orvan
