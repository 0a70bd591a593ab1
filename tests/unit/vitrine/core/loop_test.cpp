/*
 * Tests work handed to the event loop: a closed queue refuses it, waiting for it returns its
 * result, and an ended loop or a closed window gives an error instead of a hang.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/loop_queue.hpp"
#include "fake_backend.hpp"

namespace vitrine::testing {
namespace {

struct DropFlag {
    bool* dropped;
    ~DropFlag() { *dropped = true; }
};

TEST(LoopQueueTest, ClosingDropsPendingWorkAndRefusesMore) {
    detail::LoopQueue queue;
    bool ran = false;
    bool dropped = false;
    auto flag = std::make_shared<DropFlag>(DropFlag{&dropped});
    ASSERT_TRUE(queue.push([&ran, flag] { ran = true; }));
    flag.reset();
    queue.close();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(dropped);
    // After closing, push returns false so that the caller knows the job will not run; the drain
    // that follows finds nothing to do.
    EXPECT_FALSE(queue.push([&ran] { ran = true; }));
    queue.drain();
    EXPECT_FALSE(ran);
}

TEST(LoopTest, PostAndWaitRunsOnTheLoopThread) {
    FakeApp app{Context{}};
    App handle = app.core->handle();
    // The test thread blocks here until the loop thread has produced the result, which is why the
    // same question asked directly afterwards gives false.
    auto on_loop = handle.post_and_wait([&] { return handle.on_loop_thread(); });
    ASSERT_TRUE(on_loop.has_value());
    EXPECT_TRUE(*on_loop);
    EXPECT_FALSE(handle.on_loop_thread());

    // From the loop thread itself it runs inline instead of deadlocking.
    auto nested =
        handle.post_and_wait([&] { return handle.post_and_wait([] { return 42; }).value(); });
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(*nested, 42);
}

TEST(LoopTest, WaitingForAnEndedLoopFailsInsteadOfHanging) {
    FakeApp app{Context{}};
    App handle = app.core->handle();
    WindowOptions options;
    options.label = "main";
    auto window = handle.open_window(options);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(handle.run(), 0);  // the fake loop ends at once

    // The fake's thread is still alive at this point, so the refusal comes from the core having
    // left run() and not from a dead thread.
    EXPECT_FALSE(handle.post([] {}));
    auto late = handle.post_and_wait([] { return 1; });
    ASSERT_FALSE(late.has_value());
    EXPECT_EQ(late.error(), "the event loop has ended");
    EXPECT_FALSE(window->title().has_value());
}

TEST(LoopTest, WindowHandlesReportAClosedWindow) {
    FakeApp app{Context{}};
    App handle = app.core->handle();
    WindowOptions options;
    options.label = "main";
    auto window = handle.open_window(options);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->title().value(), "fake");
    ASSERT_TRUE(window->close().has_value());
    auto title = window->title();
    ASSERT_FALSE(title.has_value());
    EXPECT_EQ(title.error(), "window `main` is closed");
    auto url = window->webview().current_url();
    EXPECT_FALSE(url.has_value());

    // The fake's close() does not notify the core, so the test reports the closing itself, on the
    // loop thread. Only then does the label stop resolving.
    ASSERT_TRUE(handle.post_and_wait([&] { app.core->window_closed("main"); }).has_value());
    EXPECT_FALSE(handle.window("main").has_value());
    // The code starts at -1, so 0 shows that quit was really called.
    EXPECT_EQ(app.backend->exit_code, 0);  // the last window closed ends the loop
}

}  // namespace
}  // namespace vitrine::testing
