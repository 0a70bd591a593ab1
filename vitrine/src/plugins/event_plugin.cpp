/*
 * Lets pages listen for events and emit them, through a table of four commands. Each command
 * checks its arguments with the helpers first and returns the first error, so nothing is
 * registered or sent for a malformed call. Listening and unlistening go straight to the core's
 * event hub under the calling window's label, while emitting goes through the application handle
 * carried by the invocation.
 */
#include "core/app_core.hpp"
#include "plugins/core_plugins.hpp"
#include "plugins/table_plugin.hpp"

namespace vitrine::detail {
namespace {

// Reads the "event" argument and applies the hub's own name rule, so "file:saved" passes while
// "file saved" is refused for its space.
support::Expected<std::string> event_name(const Invocation& inv) {
    auto name = inv.required_text("event");
    if (!name) {
        return name;
    }
    if (!EventHub::valid_event_name(*name)) {
        return support::unexpected("invalid event name `" + *name +
                                   "`: use letters, digits and the characters - / : _ only");
    }
    return name;
}

support::Expected<std::uint64_t> required_u64(const Invocation& inv, std::string_view key) {
    auto value = inv.optional_u64(key);
    if (!value) {
        return support::unexpected(value.error());
    }
    // Tests whether a value is present, not the number itself, so 0 is accepted while an absent or
    // null key is an error.
    if (!*value) {
        return support::unexpected("command " + inv.command() + " missing required key " +
                                   std::string(key));
    }
    return **value;
}

// A missing payload becomes JSON null, so an event can be emitted without one and its listeners
// still receive a payload field.
nlohmann::json payload_of(const Invocation& inv) {
    const auto* args = std::get_if<nlohmann::json>(&inv.payload());
    if (!args || !args->is_object()) {
        return nlohmann::json(nullptr);
    }
    auto it = args->find("payload");
    return it == args->end() ? nlohmann::json(nullptr) : *it;
}

// emit_to names its target as a web-view label, or as an object holding one.
support::Expected<std::string> target_label(const Invocation& inv) {
    const auto* args = std::get_if<nlohmann::json>(&inv.payload());
    if (args && args->is_object()) {
        auto it = args->find("target");
        // Both "main" and {"label":"main"} name the web view main. An object without a string
        // label falls through to required_text below, which refuses it with "expected a string,
        // got object".
        if (it != args->end() && it->is_object()) {
            auto label = it->find("label");
            if (label != it->end() && label->is_string()) {
                return label->get<std::string>();
            }
        }
    }
    return inv.required_text("target");
}

}  // namespace

std::unique_ptr<Plugin> event_plugin(AppCore& core) {
    std::map<std::string, PluginCommand, std::less<>> commands;
    // The core is captured by reference, so the plugin must not be called after the core is gone.
    commands["listen"] = [&core](const Invocation& inv) -> support::Expected<nlohmann::json> {
        auto name = event_name(inv);
        if (!name) {
            return support::unexpected(name.error());
        }
        auto handler = required_u64(inv, "handler");
        if (!handler) {
            return support::unexpected(handler.error());
        }
        // The label comes from the calling window, not from an argument, so a page can register
        // listeners only for its own web view. A call without a window is refused.
        auto window = inv.window();
        if (!window) {
            return support::unexpected(window.error());
        }
        // The page has to keep this id: it is the "eventId" that unlisten expects.
        return nlohmann::json(core.events().listen(window->label(), *name, *handler));
    };
    commands["unlisten"] = [&core](const Invocation& inv) -> support::Expected<nlohmann::json> {
        auto name = event_name(inv);
        if (!name) {
            return support::unexpected(name.error());
        }
        auto id = required_u64(inv, "eventId");
        if (!id) {
            return support::unexpected(id.error());
        }
        auto window = inv.window();
        if (!window) {
            return support::unexpected(window.error());
        }
        // Removes a listener only if id, event and calling window all match; the answer is null
        // even when nothing matched.
        core.events().unlisten(window->label(), *name, *id);
        return nlohmann::json(nullptr);
    };
    commands["emit"] = [](const Invocation& inv) -> support::Expected<nlohmann::json> {
        auto name = event_name(inv);
        if (!name) {
            return support::unexpected(name.error());
        }
        inv.app().emit(*name, payload_of(inv));
        return nlohmann::json(nullptr);
    };
    commands["emit_to"] = [](const Invocation& inv) -> support::Expected<nlohmann::json> {
        // The target is read before the name, so a call with both wrong reports the target.
        auto target = target_label(inv);
        if (!target) {
            return support::unexpected(target.error());
        }
        auto name = event_name(inv);
        if (!name) {
            return support::unexpected(name.error());
        }
        inv.app().emit_to(*target, *name, payload_of(inv));
        return nlohmann::json(nullptr);
    };
    return std::make_unique<TablePlugin>("event", std::move(commands));
}

}  // namespace vitrine::detail
