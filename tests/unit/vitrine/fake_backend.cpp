/*
 * Runs the fake event loop on its own thread and connects it to an assembled AppCore. wake()
 * raises a flag under the mutex, the loop thread clears it and drains the posted work, and stop()
 * ends the loop and joins the thread.
 */
#include "fake_backend.hpp"

#include <chrono>

#include "assembly/assemble_app.hpp"

namespace vitrine::testing {

FakeBackend::~FakeBackend() {
    stop();
}

void FakeBackend::start() {
    thread_ = std::thread([this] { loop(); });
    std::unique_lock lock(mutex_);
    // Returning only after the thread has published its id lets on_loop_thread() answer correctly
    // from the first call on.
    cv_.wait(lock, [&] { return loop_id_ != std::thread::id(); });
}

void FakeBackend::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        cv_.notify_all();
    }
    // stop() runs twice, from ~FakeApp and again from ~FakeBackend; the second call finds nothing
    // to join.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void FakeBackend::wake() {
    std::lock_guard lock(mutex_);
    woken_ = true;
    cv_.notify_all();
}

void FakeBackend::loop() {
    {
        std::lock_guard lock(mutex_);
        loop_id_ = std::this_thread::get_id();
        cv_.notify_all();
    }
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [&] { return woken_ || stopping_; });
            if (stopping_) {
                return;
            }
            // Cleared before draining, so a wake that arrives during the drain causes another
            // round and is not lost.
            woken_ = false;
        }
        // Runs without the mutex, because posted work may itself call wake().
        core_->drain_posted();
    }
}

support::Expected<std::shared_ptr<detail::WindowBackend>> FakeBackend::create_window(
    const WindowOptions& options) {
    auto window = std::make_shared<FakeWindow>(options.label, first_url);
    created.push_back(window);
    return std::shared_ptr<detail::WindowBackend>(window);
}

std::vector<std::string> RecordingReplier::wait_for(std::size_t count) {
    std::unique_lock lock(mutex);
    // On a timeout the wait just ends, so callers must check how many answers they got.
    cv.wait_for(lock, std::chrono::seconds(1), [&] { return answers.size() >= count; });
    return answers;
}

FakeApp::FakeApp(Context context, CommandHandler handler) {
    auto owned = std::make_unique<FakeBackend>();
    // Taken before the move below, after which the core's side owns the backend.
    backend = owned.get();
    core =
        detail::assemble_app(std::move(context), std::move(handler), SetupHook{}, std::move(owned));
    // Started last, since the loop thread uses `core_` as soon as it is woken.
    backend->start();
}

FakeApp::~FakeApp() {
    backend->stop();
}

}  // namespace vitrine::testing
