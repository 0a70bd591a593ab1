#include "shell/dispatcher.hpp"

#include <memory>

#include "shell/command_table.hpp"
#include "vitrine/invocation.hpp"
#include "vitrine/runtime.hpp"

namespace orvan {

bool app_invoke_handler(vitrine::Invocation call) {
    const CommandEntry* entry = find_command(call.command());
    if (entry == nullptr) {
        return false;
    }
    if (entry->runs_on == RunsOn::EventLoop) {
        entry->body(call);
        return true;
    }
    // The runtime takes copyable work; the invocation is shared with the task
    // that answers it. A task that never runs drops it, which answers the page
    // with the framework's error.
    const vitrine::App app = call.app();
    auto shared = std::make_shared<vitrine::Invocation>(std::move(call));
    app.runtime().spawn([body = entry->body, shared] { body(*shared); });
    return true;
}

}  // namespace orvan
