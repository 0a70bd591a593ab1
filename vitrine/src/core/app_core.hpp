#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "bridge/answer_loop.hpp"
#include "bridge/answer_slot.hpp"
#include "bridge/call_request.hpp"
#include "core/backend.hpp"
#include "core/event_hub.hpp"
#include "core/loop_queue.hpp"
#include "core/plugin.hpp"
#include "vitrine/app.hpp"
#include "vitrine/context.hpp"
#include "vitrine/runtime.hpp"
#include "vitrine/window.hpp"

namespace vitrine::detail {

// The shared state behind every App handle.
class AppCore final : public std::enable_shared_from_this<AppCore>, public AnswerLoop {
  public:
    AppCore(Context context, CommandHandler handler, SetupHook setup,
            std::unique_ptr<Backend> backend);
    ~AppCore();

    const Context& context() const { return context_; }
    App handle();

    // The loop.
    int run();
    bool post(std::function<void()> fn) override;
    bool run_on_loop(const std::function<void()>& fn);
    bool on_loop_thread() const override;
    void exit(int code);
    // Runs the posted work; called by the backend on the loop thread.
    void drain_posted();

    // Managed state.
    bool manage(std::type_index type, std::shared_ptr<void> value);
    void* state(std::type_index type) const;

    // Windows. open_window and window_closed run on the loop thread.
    support::Expected<Window> open_window(const WindowOptions& options);
    std::optional<Window> window(std::string_view label);
    std::vector<Window> windows();
    void window_closed(std::string_view label);

    // Events.
    EventHub& events() { return events_; }
    void deliver_event(const EventDelivery& delivery);
    void document_replaced(std::string_view webview_label);

    // Plugins, in registration order.
    void register_plugin(std::unique_ptr<Plugin> plugin);

    // One call from a window's top document: the access decision on the
    // calling document, then the bounded read of its body, then routing.
    // Loop thread.
    void handle_call(const CallRequest& request, std::shared_ptr<Replier> replier);

    Runtime& runtime();

  private:
    void route(Invocation invocation, const std::shared_ptr<AnswerSlot>& slot);
    Window make_handle(const std::shared_ptr<WindowBackend>& window);
    // Loop thread only: the last reference to a native window must be
    // released there.
    std::shared_ptr<WindowBackend> find(std::string_view label);
    void end_runtime();

    Context context_;
    CommandHandler handler_;
    SetupHook setup_;
    std::unique_ptr<Backend> backend_;
    LoopQueue posted_;

    mutable std::mutex state_mutex_;
    std::map<std::type_index, std::shared_ptr<void>> states_;

    mutable std::mutex windows_mutex_;
    std::vector<std::shared_ptr<WindowBackend>> windows_;

    EventHub events_;
    std::vector<std::unique_ptr<Plugin>> plugins_;

    std::mutex runtime_mutex_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace vitrine::detail
