/*
 * Runs the application and carries each page call to an answer. handle_call() judges the sender,
 * reads the body and builds an answer slot with its invocation, which route() hands to a plugin or
 * the command handler. Other threads reach the loop through post() and run_on_loop(). Windows,
 * managed state and the runtime each have their own mutex. When the backend's loop returns, run()
 * closes the queue, releases the windows and ends the runtime, in that order.
 */
#include "core/app_core.hpp"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "bridge/call_payload.hpp"
#include "bridge/origin.hpp"
#include "bridge/wire.hpp"
#include "core/handles.hpp"
#include "support/url.hpp"
#include "vitrine/acl/decision.hpp"

namespace vitrine::detail {
namespace {

std::string refusal(std::string_view command, std::string_view why) {
    return "Command " + std::string(command) + " refused: " + std::string(why);
}

std::string acl_refusal(std::string_view command) {
    return "Command " + std::string(command) + " not allowed by ACL";
}

// Lets a thread wait for work it posted; the work counts as dropped when
// the closure holding it is destroyed without having run.
struct Completion {
    std::mutex mutex;
    std::condition_variable cv;
    // finished ends the wait and ran tells how it ended; both are fixed by the first finish().
    bool finished = false;
    bool ran = false;

    void finish(bool did_run) {
        std::lock_guard lock(mutex);
        // After finish(true), the guard's later finish(false) must not turn ran back to false.
        if (!finished) {
            finished = true;
            ran = did_run;
        }
        cv.notify_all();
    }
};

// Held through a shared_ptr because std::function needs a copyable closure. The destructor
// therefore runs when the last copy goes, and wakes the waiter even if the work never ran.
struct CompletionGuard {
    std::shared_ptr<Completion> completion;
    ~CompletionGuard() { completion->finish(false); }
};

}  // namespace

AppCore::AppCore(Context context, CommandHandler handler, SetupHook setup,
                 std::unique_ptr<Backend> backend)
    : context_(std::move(context)),
      handler_(std::move(handler)),
      setup_(std::move(setup)),
      backend_(std::move(backend)) {}

// Repeats the closing steps of run() for a core that was never run.
AppCore::~AppCore() {
    posted_.close();
    std::lock_guard lock(windows_mutex_);
    windows_.clear();
}

App AppCore::handle() {
    return Handles::app(shared_from_this());
}

int AppCore::run() {
    int code = backend_->run([this] {
        if (!setup_) {
            return;
        }
        App app = handle();
        auto result = setup_(app);
        if (!result) {
            // A failed setup ends the process here, so run() returns no code for it.
            std::fprintf(stderr, "Failed to setup app: %s\n", result.error().c_str());
            std::fflush(stderr);
            std::abort();
        }
    });
    // Closed before the windows go, so work posted from here on is refused and not left waiting
    // for a loop that has ended.
    posted_.close();
    std::vector<std::shared_ptr<WindowBackend>> open;  // destroyed here, outside the lock
    {
        std::lock_guard lock(windows_mutex_);
        open.swap(windows_);
    }
    open.clear();
    end_runtime();
    return code;
}

bool AppCore::post(std::function<void()> fn) {
    if (!posted_.push(std::move(fn))) {
        return false;
    }
    // Woken only after the push, so that the loop finds the work when it looks.
    backend_->wake();
    return true;
}

bool AppCore::run_on_loop(const std::function<void()>& fn) {
    // Runs in place on the loop thread: waiting there for posted work would block the very thread
    // that has to drain it.
    if (on_loop_thread()) {
        fn();
        return true;
    }
    auto completion = std::make_shared<Completion>();
    std::shared_ptr<CompletionGuard> guard(new CompletionGuard{completion});
    // fn is captured by reference because the caller stays blocked until the closure has run or
    // been destroyed.
    bool posted = post([&fn, completion, guard]() {
        fn();
        completion->finish(true);
    });
    // This reference must go before the wait. Kept here, it would hold the guard alive after a
    // dropped closure, and the wait would not end.
    guard.reset();
    if (!posted) {
        return false;
    }
    std::unique_lock lock(completion->mutex);
    // The predicate also covers work that finished before the wait began, and spurious wake-ups.
    completion->cv.wait(lock, [&] { return completion->finished; });
    return completion->ran;
}

bool AppCore::on_loop_thread() const {
    return backend_->on_loop_thread();
}

void AppCore::exit(int code) {
    if (on_loop_thread()) {
        backend_->quit(code);
        return;
    }
    post([this, code] { backend_->quit(code); });
}

void AppCore::drain_posted() {
    posted_.drain();
}

bool AppCore::manage(std::type_index type, std::shared_ptr<void> value) {
    std::lock_guard lock(state_mutex_);
    // emplace keeps an existing value, so the first one of a type stays and a second manage()
    // returns false. A pointer that state() gave out earlier is not invalidated by it.
    return states_.emplace(type, std::move(value)).second;
}

void* AppCore::state(std::type_index type) const {
    std::lock_guard lock(state_mutex_);
    auto it = states_.find(type);
    return it == states_.end() ? nullptr : it->second.get();
}

support::Expected<Window> AppCore::open_window(const WindowOptions& options) {
    if (options.label.empty()) {
        return support::unexpected(std::string("a window needs a label"));
    }
    // Labels must be unique, since find(), window_closed() and event delivery pick a window by
    // label alone.
    if (find(options.label)) {
        return support::unexpected("a window labelled `" + options.label + "` already exists");
    }
    WindowOptions filled = options;
    // The context's icon is used only when the options bring none and its width is above zero.
    if (!filled.icon && context_.default_window_icon.width > 0) {
        filled.icon = context_.default_window_icon;
    }
    // Called without windows_mutex_ held, so a backend that calls back into the core can still
    // take it.
    auto created = backend_->create_window(filled);
    if (!created) {
        return support::unexpected(created.error());
    }
    {
        std::lock_guard lock(windows_mutex_);
        windows_.push_back(*created);
    }
    return make_handle(*created);
}

// Handles are made under the lock: a strong reference taken here on another
// thread could outlive the list's and destroy the native window off the loop.
std::optional<Window> AppCore::window(std::string_view label) {
    std::lock_guard lock(windows_mutex_);
    for (const auto& w : windows_) {
        if (w->label() == label) {
            return make_handle(w);
        }
    }
    return std::nullopt;
}

std::vector<Window> AppCore::windows() {
    std::lock_guard lock(windows_mutex_);
    std::vector<Window> handles;
    for (const auto& w : windows_) {
        handles.push_back(make_handle(w));
    }
    return handles;
}

void AppCore::window_closed(std::string_view label) {
    // A window's label also serves as its webview's label here, as it does in deliver_event().
    events_.drop_webview(label);
    std::shared_ptr<WindowBackend> closing;  // released outside the lock
    bool last = false;
    {
        std::lock_guard lock(windows_mutex_);
        for (auto it = windows_.begin(); it != windows_.end(); ++it) {
            if ((*it)->label() == label) {
                closing = *it;
                windows_.erase(it);
                // Set only when a window was really removed, so an unknown label does not quit the
                // application even if the list is empty.
                last = windows_.empty();
                break;
            }
        }
    }
    if (last) {
        backend_->quit(0);
    }
}

void AppCore::deliver_event(const EventDelivery& delivery) {
    // The window may have closed between the posting and this call; its event is then skipped.
    if (auto w = find(delivery.webview_label)) {
        w->evaluate_script(delivery.script);
    }
}

void AppCore::document_replaced(std::string_view webview_label) {
    events_.drop_webview(webview_label);
}

void AppCore::register_plugin(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
}

void AppCore::handle_call(const CallRequest& request, std::shared_ptr<Replier> replier) {
    // Holds replier by reference, so it can be used only until replier is moved into the slot
    // below.
    auto refuse = [&replier](std::string text) {
        replier->send(encode_answer(support::unexpected(std::move(text))));
    };
    const std::string command(request.command);
    // The sender first, from what the engine says about it; the body is not
    // even looked at for a call that may not be made.
    const CallerDocument& caller = request.caller;
    const std::optional<support::Url> page = support::parse_url(caller.url);
    if (!page) {
        refuse(acl_refusal(command));
        return;
    }
    // Having no resolved access rules refuses every call; it does not mean that all are allowed.
    if (!context_.acl.resolved) {
        refuse(acl_refusal(command));
        return;
    }
    acl::CallSite site{command, caller.window_label, caller.webview_label,
                       acl::ExecutionContext{is_local_url(*page), caller.url}};
    // A value here is the refusal text for the page; an empty result lets the call go on.
    if (auto refused = acl::decide(*context_.acl.resolved, site, &*page)) {
        refuse(std::move(*refused));
        return;
    }
    // The size limit of 64 << 20 is 67,108,864 bytes: a body of exactly that size passes and one
    // byte more is refused. In JSON arguments, the 129th nesting level is refused.
    auto payload = read_call_payload(request.byte_body, request.body, wire::kMaxBodyBytes,
                                     wire::kMaxNestingDepth);
    if (!payload) {
        refuse(refusal(command, payload.error()));
        return;
    }
    // The slot refers to the core weakly, so an answer still pending does not keep the core alive.
    auto slot = std::make_shared<AnswerSlot>(weak_from_this(), std::move(replier), command);
    std::optional<Window> window;
    // If no window has this label any more, the invocation goes on without one.
    if (auto w = find(caller.window_label)) {
        window = make_handle(w);
    }
    Invocation invocation(command, std::move(*payload), std::move(window), handle(), slot,
                          caller.url);
    route(std::move(invocation), slot);
}

void AppCore::route(Invocation invocation, const std::shared_ptr<AnswerSlot>& slot) {
    // Views the slot's own string, which stays valid after the invocation has been moved away.
    std::string_view command = slot->command();
    if (command.starts_with("plugin:")) {
        std::string_view rest = command.substr(7);
        // For "plugin:store|get", rest is "store|get" and bar is 5, giving the name "store" and
        // the command "get". Without a bar, all of rest is the name and the command is empty.
        auto bar = rest.find('|');
        std::string_view name = rest.substr(0, bar);
        std::string_view plugin_command =
            bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
        for (auto& plugin : plugins_) {
            if (plugin->name() == name) {
                // Plugins run outside a dispatch, so an invocation dropped unanswered is answered
                // with the drop error at once.
                plugin->handle(plugin_command, std::move(invocation));
                return;
            }
        }
        invocation.reject("plugin " + std::string(name) + " not found");
        return;
    }
    if (!handler_) {
        invocation.reject(not_found_text(command));
        return;
    }
    // Must come before the invocation is moved into the handler, and end_dispatch() must follow on
    // every path. That is why both catch blocks fall through to it.
    slot->begin_dispatch();
    bool handled = false;
    try {
        handled = handler_(std::move(invocation));
    } catch (const std::exception& e) {
        // A handler that threw counts as having taken the command. Unwinding may already have
        // destroyed the invocation, but during dispatch that is only noted, so the failure text
        // below comes before the drop error.
        handled = true;
        slot->answer(
            support::unexpected("Command " + std::string(command) + " failed: " + e.what()));
    } catch (...) {
        handled = true;
        slot->answer(support::unexpected("Command " + std::string(command) + " failed"));
    }
    slot->end_dispatch(handled);
}

Window AppCore::make_handle(const std::shared_ptr<WindowBackend>& window) {
    return Handles::window(shared_from_this(), window, window->label());
}

// Gives out a strong reference, unlike window(), so callers belong on the loop thread, where
// releasing the last one may destroy the native window.
std::shared_ptr<WindowBackend> AppCore::find(std::string_view label) {
    std::lock_guard lock(windows_mutex_);
    for (const auto& w : windows_) {
        if (w->label() == label) {
            return w;
        }
    }
    return nullptr;
}

// Created on first use; the reference holds until end_runtime() takes the runtime away.
Runtime& AppCore::runtime() {
    std::lock_guard lock(runtime_mutex_);
    if (!runtime_) {
        runtime_ = std::make_unique<Runtime>();
    }
    return *runtime_;
}

// A runtime is destroyed outside the lock: its running tasks may still ask
// for the runtime meanwhile, find none and start another one. That one is
// ended too, so that no work started before the end outlives the run.
void AppCore::end_runtime() {
    for (;;) {
        std::unique_ptr<Runtime> ending;
        {
            std::lock_guard lock(runtime_mutex_);
            // Leaves runtime_ empty, so the loop ends on the first pass that finds no new one.
            ending = std::move(runtime_);
        }
        if (!ending) {
            return;
        }
        ending.reset();  // lets running tasks end; their answers find the loop gone
    }
}

}  // namespace vitrine::detail
