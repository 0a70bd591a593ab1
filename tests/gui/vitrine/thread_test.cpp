// Window and web-view handles used from runtime tasks and plain threads while
// the loop runs, while a window closes, after it has closed, and while the
// loop ends. Every call must come back (a value or an error text); none may
// crash, hang or touch GTK off the loop thread.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "harness.hpp"
#include "test_server.hpp"
#include "vitrine/runtime.hpp"

namespace vitrine::testing {
namespace {

constexpr const char* kClosedText = "window `main` is closed";
constexpr const char* kLoopEndedText = "the event loop has ended";

WindowOptions window_at(std::string label, std::string url) {
    WindowOptions options;
    options.label = std::move(label);
    options.title = "stress";
    options.first_page = FirstPage::url(std::move(url));
    options.inner_size = {400, 300};
    return options;
}

// Counts finished workers and collects what went wrong, from any thread.
class Workers {
  public:
    explicit Workers(int count) : remaining_(count) {}

    void fail(std::string what) {
        std::lock_guard lock(mutex_);
        if (failures_.size() < 20) {
            failures_.push_back(std::move(what));
        }
    }
    void done() {
        std::lock_guard lock(mutex_);
        --remaining_;
        cv_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return remaining_ == 0; });
    }
    std::vector<std::string> failures() {
        std::lock_guard lock(mutex_);
        return failures_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int remaining_;
    std::vector<std::string> failures_;
};

// Runs `body(worker_index)` on `threads` plain threads and `tasks` runtime
// tasks; `after` runs on its own thread once all of them are done.
struct Crowd {
    std::vector<std::thread> threads;
    std::thread closer;

    void start(App app, int thread_count, int task_count, std::shared_ptr<Workers> workers,
               std::function<void(int)> body, std::function<void()> after) {
        for (int i = 0; i < thread_count; ++i) {
            threads.emplace_back([body, workers, i] {
                body(i);
                workers->done();
            });
        }
        for (int i = 0; i < task_count; ++i) {
            app.runtime().spawn([body, workers, i = thread_count + i] {
                body(i);
                workers->done();
            });
        }
        closer = std::thread([workers, after] {
            workers->wait();
            after();
        });
    }
    void join() {
        for (auto& t : threads) {
            t.join();
        }
        threads.clear();
        if (closer.joinable()) {
            closer.join();
        }
    }
    ~Crowd() { join(); }
};

bool is_served_url(const std::string& url, const std::string& base) {
    return url.empty() || url == "about:blank" || url.starts_with(base);
}

std::string failed(const char* op, const std::string& error) {
    return std::string(op) + ": " + error;
}

// Every operation a command task might run against a window, once.
void exercise(const Window& window, const std::string& base, int round, Workers& workers) {
    auto url = window.webview().current_url();
    if (!url) {
        return workers.fail(failed("current_url", url.error()));
    }
    if (!is_served_url(*url, base)) {
        workers.fail("unexpected URL " + *url);
    }
    if (auto title = window.title(); !title) {
        workers.fail(failed("title", title.error()));
    }
    if (auto size = window.inner_size(); !size) {
        workers.fail(failed("inner_size", size.error()));
    }
    double edge = 300 + (round % 7) * 10;
    if (auto resized = window.resize({edge, edge}); !resized) {
        workers.fail(failed("resize", resized.error()));
    }
    if (auto shown = window.show(); !shown) {
        workers.fail(failed("show", shown.error()));
    }
    if (auto visible = window.is_visible(); !visible) {
        workers.fail(failed("is_visible", visible.error()));
    }
}

TEST(VitrineThreads, WindowOpsFromTasksAndThreadsWhilePagesNavigate) {
    TestServer server({{"/a", "<title>a</title><p>page a</p>"},
                       {"/b", "<title>b</title><script>location.hash = 'x'</script>"},
                       {"/c", "<title>c</title><iframe src='/a'></iframe>"}});
    std::string base = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    constexpr int kThreads = 4;
    constexpr int kTasks = 6;
    constexpr int kRounds = 300;
    auto workers = std::make_shared<Workers>(kThreads + kTasks);
    Crowd crowd;
    std::atomic<int> lookups_missed{0};
    SetupHook setup = [&](App& app) -> support::Expected<void> {
        for (const char* label : {"main", "second"}) {
            auto opened = app.open_window(window_at(label, base + "a"));
            if (!opened) {
                return support::unexpected(opened.error());
            }
        }
        const char* pages[] = {"a", "b", "c"};
        auto body = [app, base, pages, workers, &lookups_missed](int index) {
            std::string label = index % 2 == 0 ? "main" : "second";
            for (int round = 0; round < kRounds; ++round) {
                // Looked up afresh each time, as the shell's commands do.
                auto window = app.window(label);
                if (!window) {
                    ++lookups_missed;
                    continue;
                }
                exercise(*window, base, round, *workers);
                if (index < 2 && round % 10 == 0) {
                    auto went = window->webview().navigate(base + pages[(round / 10) % 3]);
                    if (!went) {
                        workers->fail(failed("navigate", went.error()));
                    }
                }
                if (round % 25 == 0 && app.windows().size() != 2) {
                    workers->fail("windows() lost a window");
                }
            }
        };
        crowd.start(app, kThreads, kTasks, workers, body, [app] { app.exit(0); });
        return {};
    };
    GuiRun run;
    EXPECT_EQ(run.run(test_context({}, {}), setup, std::chrono::seconds(120)), 0);
    crowd.join();
    EXPECT_EQ(workers->failures(), std::vector<std::string>{});
    EXPECT_EQ(lookups_missed.load(), 0);
}

// The errors a call may give once the window "main" is closing or closed.
bool is_closed_error(const std::string& error) {
    return error == kClosedText;
}

TEST(VitrineThreads, OpsWhileAndAfterAWindowClosesFailWithText) {
    TestServer server(std::map<std::string, std::string>{{"/a", "<p>a</p>"}});
    std::string base = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    constexpr int kThreads = 4;
    constexpr int kTasks = 2;            // the runtime has at least two workers; all must start
    constexpr int kOpsBeforeClose = 40;  // per worker, before the window is asked to close
    auto workers = std::make_shared<Workers>(kThreads + kTasks);
    auto warmed_up = std::make_shared<Workers>(kThreads + kTasks);
    std::atomic<int> errors_after_close{0};
    std::atomic<bool> lookup_ended{false};
    std::vector<std::thread> closers;
    Crowd crowd;
    SetupHook setup = [&](App& app) -> support::Expected<void> {
        // A second window keeps the application running once "main" is gone.
        for (const char* label : {"main", "keep"}) {
            if (auto opened = app.open_window(window_at(label, base + "a")); !opened) {
                return support::unexpected(opened.error());
            }
        }
        Window main = *app.window("main");
        closers.emplace_back([warmed_up, main] {
            warmed_up->wait();
            auto closed = main.close();
            EXPECT_TRUE(closed.has_value()) << (closed ? "" : closed.error());
        });
        auto body = [app, main, base, workers, warmed_up, &errors_after_close, &lookup_ended](int) {
            bool saw_closed = false;
            int after = 0;
            int ops = 0;
            // Until the window has been gone for a while: every call comes
            // back, with a value while it is open and the closed text after.
            for (; after < 30 && ops < 100000; ++ops) {
                if (ops == kOpsBeforeClose) {
                    warmed_up->done();
                }
                // A fresh lookup races with the loop forgetting the window.
                Window window = main;
                if (auto found = app.window("main")) {
                    window = *found;
                } else {
                    lookup_ended = true;
                }
                for (const auto& w : app.windows()) {
                    (void)w.label();
                }
                std::string error;
                if (auto url = window.webview().current_url(); !url) {
                    error = url.error();
                } else if (auto size = window.inner_size(); !size) {
                    error = size.error();
                } else if (auto resized = window.resize({320, 240}); !resized) {
                    error = resized.error();
                } else if (auto shown = window.show(); !shown) {
                    error = shown.error();
                } else if (auto title = window.title(); !title) {
                    error = title.error();
                }
                if (!error.empty()) {
                    if (!is_closed_error(error)) {
                        workers->fail("unexpected error: " + error);
                    }
                    saw_closed = true;
                    ++errors_after_close;
                } else if (saw_closed) {
                    workers->fail("a closed window answered again");
                }
                after += saw_closed ? 1 : 0;
            }
            if (ops <= kOpsBeforeClose) {
                warmed_up->done();
            }
            if (!saw_closed) {
                workers->fail("never saw the window closed");
            }
        };
        crowd.start(app, kThreads, kTasks, workers, body, [app, main] {
            // Everything fails with the text now, also from here.
            auto url = main.webview().current_url();
            EXPECT_FALSE(url.has_value());
            if (!url) {
                EXPECT_EQ(url.error(), kClosedText);
            }
            EXPECT_FALSE(main.close().has_value());
            app.exit(0);
        });
        return {};
    };
    GuiRun run;
    EXPECT_EQ(run.run(test_context({}, {}), setup, std::chrono::seconds(120)), 0);
    for (auto& t : closers) {
        t.join();
    }
    crowd.join();
    EXPECT_EQ(workers->failures(), std::vector<std::string>{});
    EXPECT_GE(errors_after_close.load(), (kThreads + kTasks) * 30);
    EXPECT_TRUE(lookup_ended.load());
}

TEST(VitrineThreads, PostAndWaitWhileTheLoopEndsComesBack) {
    constexpr int kThreads = 6;
    constexpr int kTasks = 2;  // the runtime has at least two workers; all must start
    auto workers = std::make_shared<Workers>(kThreads + kTasks);
    auto warmed_up = std::make_shared<Workers>(kThreads + kTasks);
    std::optional<App> kept;
    std::vector<std::thread> threads;
    std::atomic<int> ended_answers{0};
    SetupHook setup = [&](App& app) -> support::Expected<void> {
        kept = app;
        auto opened = app.open_window(window_at("main", "about:blank"));
        if (!opened) {
            return support::unexpected(opened.error());
        }
        Window window = *opened;
        auto body = [app, window, workers, warmed_up, &ended_answers](int index) {
            bool ended = false;
            int after = 0;
            for (int ops = 0; after < 20 && ops < 200000; ++ops) {
                if (ops == 20) {
                    warmed_up->done();
                }
                std::string error;
                if (index % 2 == 0) {
                    auto on_loop = app.post_and_wait([&] { return app.on_loop_thread(); });
                    if (on_loop && !*on_loop) {
                        workers->fail("post_and_wait ran off the loop thread");
                    }
                    error = on_loop ? "" : on_loop.error();
                } else {
                    auto url = window.webview().current_url();
                    error = url ? "" : url.error();
                }
                // Posted work may be dropped unrun; posting must never block.
                app.post([] {});
                if (!error.empty()) {
                    if (error != kLoopEndedText && error != kClosedText) {
                        workers->fail("unexpected error: " + error);
                    }
                    ended = true;
                    ++ended_answers;
                } else if (ended) {
                    workers->fail("the loop answered after it had ended");
                }
                after += ended ? 1 : 0;
            }
            if (!ended) {
                workers->fail("never saw the loop end");
            }
            workers->done();
        };
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back(body, i);
        }
        for (int i = 0; i < kTasks; ++i) {
            app.runtime().spawn([body, at = kThreads + i] { body(at); });
        }
        threads.emplace_back([app, warmed_up] {
            warmed_up->wait();
            app.exit(0);
        });
        return {};
    };
    GuiRun run;
    EXPECT_EQ(run.run(test_context({}, {}), setup, std::chrono::seconds(120)), 0);
    // The runtime's tasks have ended with the loop; the threads end on their own.
    for (auto& t : threads) {
        t.join();
    }
    workers->wait();
    EXPECT_EQ(workers->failures(), std::vector<std::string>{});
    ASSERT_TRUE(kept.has_value());
    std::thread late([app = *kept] {
        EXPECT_FALSE(app.post_and_wait([] { return 1; }).has_value());
        EXPECT_FALSE(app.post([] {}));
    });
    late.join();
    kept.reset();
    EXPECT_GE(ended_answers.load(), kThreads * 20);
}

// An application that ends with work still being posted leaves nothing behind
// for the next one's loop to run.
TEST(VitrineThreads, ANewApplicationAfterABusyEndRunsCleanly) {
    for (int round = 0; round < 3; ++round) {
        std::atomic<bool> stop{false};
        std::thread poster;
        SetupHook setup = [&](App& app) -> support::Expected<void> {
            if (auto opened = app.open_window(window_at("main", "about:blank")); !opened) {
                return support::unexpected(opened.error());
            }
            poster = std::thread([app, &stop] {
                for (int i = 0; !stop; ++i) {
                    app.post([] {});
                    if (i == 200) {
                        app.exit(0);
                    }
                }
            });
            return {};
        };
        GuiRun run;
        EXPECT_EQ(run.run(test_context({}, {}), setup), 0);
        stop = true;
        poster.join();
    }
    SUCCEED();
}

// A watcher thread may outlive the run and hold the last handle to the
// application; letting go of it there must not touch GTK off the loop thread.
TEST(VitrineThreads, TheLastHandleMayGoOnAnotherThreadAfterTheRun) {
    std::mutex mutex;
    std::condition_variable cv;
    bool run_over = false;
    std::thread watcher;
    SetupHook setup = [&](App& app) -> support::Expected<void> {
        auto opened = app.open_window(window_at("main", "about:blank"));
        if (!opened) {
            return support::unexpected(opened.error());
        }
        watcher = std::thread([&, app, window = *opened] {
            EXPECT_TRUE(window.webview().current_url().has_value());
            app.exit(0);
            std::unique_lock lock(mutex);
            cv.wait(lock, [&] { return run_over; });
            auto url = window.webview().current_url();
            EXPECT_FALSE(url.has_value());
            // The captured handles, the last ones to the application, go
            // with this thread.
        });
        return {};
    };
    {
        GuiRun run;
        EXPECT_EQ(run.run(test_context({}, {}), setup), 0);
    }
    {
        std::lock_guard lock(mutex);
        run_over = true;
    }
    cv.notify_all();
    watcher.join();
}

}  // namespace
}  // namespace vitrine::testing
