/*
 * Passes the public App handle's calls on to the core. Opening a window is carried to the loop
 * thread and waited for, while events are turned into deliveries on the calling thread and then
 * posted without waiting.
 */
#include "core/app_core.hpp"
#include "vitrine/context.hpp"

namespace vitrine {

int App::run() {
    return core_->run();
}

void App::exit(int code) const {
    core_->exit(code);
}

bool App::post(std::function<void()> fn) const {
    return core_->post(std::move(fn));
}

bool App::run_on_loop(const std::function<void()>& fn) const {
    return core_->run_on_loop(fn);
}

bool App::on_loop_thread() const {
    return core_->on_loop_thread();
}

support::Expected<Window> App::open_window(WindowOptions options) const {
    std::optional<support::Expected<Window>> result;
    // The references stay valid because run_on_loop() returns only once the closure has run or
    // been dropped. If it was dropped, result is still empty and the error below is returned.
    bool ran = core_->run_on_loop([&] { result.emplace(core_->open_window(options)); });
    if (!ran || !result) {
        return support::unexpected(std::string("the event loop has ended"));
    }
    return std::move(*result);
}

std::optional<Window> App::window(std::string_view label) const {
    return core_->window(label);
}

std::vector<Window> App::windows() const {
    return core_->windows();
}

void App::emit(std::string_view event, const nlohmann::ordered_json& payload) const {
    auto deliveries = core_->events().deliveries(event, payload);
    // With nothing to deliver, nothing is posted and the loop is not woken.
    if (deliveries.empty()) {
        return;
    }
    // The closure gets its own copy, since it may run after this App handle is gone.
    auto core = core_;
    core_->post([core, deliveries = std::move(deliveries)] {
        for (const auto& d : deliveries) {
            core->deliver_event(d);
        }
    });
}

void App::emit_to(std::string_view webview_label, std::string_view event,
                  const nlohmann::ordered_json& payload) const {
    std::string target(webview_label);
    auto deliveries = core_->events().deliveries(event, payload, &target);
    if (deliveries.empty()) {
        return;
    }
    auto core = core_;
    core_->post([core, deliveries = std::move(deliveries)] {
        for (const auto& d : deliveries) {
            core->deliver_event(d);
        }
    });
}

Runtime& App::runtime() const {
    return core_->runtime();
}

const Context& App::context() const {
    return core_->context();
}

bool App::manage_erased(std::type_index type, std::shared_ptr<void> value) const {
    return core_->manage(type, std::move(value));
}

// Lends a pointer that the core still owns; null when no value of this type was managed.
void* App::state_erased(std::type_index type) const {
    return core_->state(type);
}

}  // namespace vitrine
