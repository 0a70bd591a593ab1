#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/expected.hpp"

namespace vitrine::detail {

// A script call that hands one event to one page listener.
struct EventDelivery {
    std::string webview_label;
    std::string script;
};

// Page listeners, registered through the bridge. A listener belongs to the
// document that registered it: when a web view's document is replaced its
// listeners are dropped. Thread-safe.
class EventHub {
  public:
    // Event names: letters, digits and "-", "/", ":", "_"; not empty.
    static bool valid_event_name(std::string_view name);

    // Returns the listener's id, unique in this run.
    std::uint64_t listen(std::string_view webview_label, std::string_view event,
                         std::uint64_t page_handler);
    void unlisten(std::string_view webview_label, std::string_view event, std::uint64_t id);
    void drop_webview(std::string_view webview_label);

    // The deliveries for an event to every web view, or (with a target) to
    // the web view labelled `target` only.
    std::vector<EventDelivery> deliveries(std::string_view event,
                                          const nlohmann::ordered_json& payload,
                                          const std::string* target = nullptr) const;

  private:
    struct Listener {
        std::string webview_label;
        std::string event;
        std::uint64_t id;
        std::uint64_t page_handler;
    };

    mutable std::mutex mutex_;
    std::vector<Listener> listeners_;
    std::uint64_t next_id_ = 1;
};

}  // namespace vitrine::detail
