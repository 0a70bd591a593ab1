#include "shell/readiness_commands.hpp"

#include "common/own_page.hpp"
#include "vitrine/invocation.hpp"

namespace orvan {

void app_ready_command(vitrine::Invocation& call) {
    const support::Expected<vitrine::Window> window = call.window();
    if (!window) {
        call.reject(window.error());
        return;
    }
    if (!is_own_page(*window, call.document_url())) {
        call.reject("ready: not the application's own page");
        return;
    }
    call.resolve(nullptr);
}

void gate_command(vitrine::Invocation& call) {
    const support::Expected<vitrine::Window> window = call.window();
    if (!window) {
        call.reject(window.error());
        return;
    }
    if (!is_own_page(*window, call.document_url())) {
        call.reject("gate: not the application's own page");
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
