#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/app_core.hpp"

namespace vitrine::testing {

// A window that records what was asked of it.
class FakeWindow : public detail::WindowBackend {
  public:
    explicit FakeWindow(std::string label, std::string url)
        : label_(std::move(label)), url_(std::move(url)) {}

    const std::string& label() const override { return label_; }
    bool is_open() const override { return open_; }
    void show() override { visible_ = true; }
    void hide() override { visible_ = false; }
    void focus() override {}
    // Only flips the flag. The core is not told, so a test that needs the window forgotten calls
    // window_closed itself.
    void close() override { open_ = false; }
    void set_title(std::string_view title) override { title_ = title; }
    void set_decorations(bool) override {}
    void maximize() override {}
    void unmaximize() override {}
    void set_fullscreen(bool) override {}
    void resize(LogicalSize) override {}
    void center() override {}
    std::string title() const override { return title_; }
    // A logical size; with the scale factor of 2.0 below it corresponds to 1600 by 1200 physical
    // pixels.
    LogicalSize inner_size() const override { return {800, 600}; }
    bool is_maximized() const override { return false; }
    bool is_fullscreen() const override { return false; }
    bool is_focused() const override { return false; }
    bool is_visible() const override { return visible_; }
    bool is_decorated() const override { return true; }
    bool is_resizable() const override { return true; }
    double scale_factor() const override { return 2.0; }
    void add_event_handler(WindowEventHandler) override {}
    // Nothing is loaded; the new URL is simply what current_url() reports from now on.
    void navigate(std::string_view url) override { url_ = url; }
    std::string current_url() const override { return url_; }
    void reload() override {}
    void clear_browsing_data() override {}
    // Scripts are kept in the order they were asked for and are not executed.
    void evaluate_script(std::string_view script) override { scripts.emplace_back(script); }
    void load_html(std::string_view, std::string_view) override {}
    void set_load_failed_handler(LoadFailedHandler) override {}

    std::vector<std::string> scripts;

  private:
    std::string label_;
    std::string url_;
    std::string title_ = "fake";
    bool open_ = true;
    bool visible_ = true;
};

// An event loop on a thread of its own that drains on every wake.
class FakeBackend : public detail::Backend {
  public:
    ~FakeBackend() override;
    // Keeps a plain pointer without owning the core; it must be set before the loop is first
    // woken.
    void attach(detail::AppCore& core) override { core_ = &core; }
    // Starts the loop thread; run() is not used by these tests.
    void start();
    // Joins the loop thread, so it must not be called from that thread. Calling it again is
    // harmless.
    void stop();

    void wake() override;
    // Before start() the id is the default one, which matches no running thread, so the answer is
    // false.
    bool on_loop_thread() const override { return std::this_thread::get_id() == loop_id_; }
    // Returns at once without calling the function it is given, which lets a test see the state
    // after the loop has ended.
    int run(std::function<void()>) override { return 0; }
    // Records the code but leaves the loop thread running; only stop() ends it.
    void quit(int code) override { exit_code = code; }
    support::Expected<std::shared_ptr<detail::WindowBackend>> create_window(
        const WindowOptions& options) override;

    // Every new window reports this URL, whatever its options say; change it before opening a
    // window.
    std::string first_url = "https://app.example/start";
    // -1 means that quit has not been called. Atomic, because the loop thread may write it while a
    // test reads it.
    std::atomic<int> exit_code{-1};
    // Shares each window with the core, in order of creation, so that tests can inspect it.
    std::vector<std::shared_ptr<FakeWindow>> created;

  private:
    void loop();

    detail::AppCore* core_ = nullptr;
    std::thread thread_;
    std::thread::id loop_id_;
    std::mutex mutex_;
    std::condition_variable cv_;
    // A flag and not a count: several wakes before the loop looks lead to one drain.
    bool woken_ = false;
    bool stopping_ = false;
};

// Collects encoded answers sent to the page.
class RecordingReplier : public detail::Replier {
  public:
    // Can be called from the loop thread or from a thread that a command handler started, hence
    // the lock.
    void send(std::string encoded) override {
        std::lock_guard lock(mutex);
        answers.push_back(std::move(encoded));
        cv.notify_all();
    }
    // Waits until `count` answers arrived (or a second passed); returns them.
    std::vector<std::string> wait_for(std::size_t count);

    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::string> answers;
};

// An AppCore on a FakeBackend with the loop running.
struct FakeApp {
    explicit FakeApp(Context context, CommandHandler handler = {});
    ~FakeApp();

    // Not owned here; the pointer is usable while the core keeps the backend alive.
    FakeBackend* backend;
    std::shared_ptr<detail::AppCore> core;
};

}  // namespace vitrine::testing
