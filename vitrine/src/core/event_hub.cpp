/*
 * Keeps the page listeners in one flat list behind a mutex and turns an event into the scripts
 * that deliver it. Listening appends an entry, while unlistening or dropping a web view erases
 * entries. Building deliveries only produces text under the lock; the caller has to run each
 * script in the web view it names.
 */
#include "core/event_hub.hpp"

#include <algorithm>

#include "support/text/ascii.hpp"

namespace vitrine::detail {

bool EventHub::valid_event_name(std::string_view name) {
    // Checked apart because all_of is true for an empty range.
    if (name.empty()) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return support::text::is_ascii_alnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
    });
}

std::uint64_t EventHub::listen(std::string_view webview_label, std::string_view event,
                               std::uint64_t page_handler) {
    std::lock_guard lock(mutex_);
    std::uint64_t id = next_id_++;
    listeners_.push_back({std::string(webview_label), std::string(event), id, page_handler});
    return id;
}

void EventHub::unlisten(std::string_view webview_label, std::string_view event, std::uint64_t id) {
    std::lock_guard lock(mutex_);
    // The label and event must match as well as the id, so one web view cannot remove another's
    // listener by number. No match leaves the list unchanged.
    std::erase_if(listeners_, [&](const Listener& l) {
        return l.id == id && l.event == event && l.webview_label == webview_label;
    });
}

void EventHub::drop_webview(std::string_view webview_label) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [&](const Listener& l) { return l.webview_label == webview_label; });
}

std::vector<EventDelivery> EventHub::deliveries(std::string_view event,
                                                const nlohmann::ordered_json& payload,
                                                const std::string* target) const {
    std::vector<EventDelivery> out;
    std::lock_guard lock(mutex_);
    for (const auto& l : listeners_) {
        if (l.event != event || (target && l.webview_label != *target)) {
            continue;
        }
        nlohmann::ordered_json message = {{"event", l.event}, {"id", l.id}, {"payload", payload}};
        // Handler 7 and listener 3 on "tick" with a null payload give
        // __deliver(7,{"event":"tick","id":3,"payload":null}). The leading && test makes the
        // script do nothing in a document without the page object, and the replace mode
        // substitutes invalid UTF-8 where dump would otherwise throw.
        std::string script =
            "window.__VITRINE__&&window.__VITRINE__.event.__deliver(" +
            std::to_string(l.page_handler) + "," +
            message.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + ");";
        out.push_back({l.webview_label, std::move(script)});
    }
    return out;
}

}  // namespace vitrine::detail
