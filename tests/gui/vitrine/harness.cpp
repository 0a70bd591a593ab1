/*
 * Builds an access context for test pages and runs one application through to its exit code. run()
 * hands the context to the builder, then blocks in app.run() while the invoke handler records
 * commands and answers the built-in ones. `mutex` guards what the handler records, and a separate
 * mutex and condition variable tell the watchdog thread that the loop has returned.
 */
#include "harness.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "vitrine/acl/capability.hpp"

namespace vitrine::testing {

Context test_context(std::map<std::string, std::string> assets,
                     const std::vector<std::string>& commands) {
    Context context;
    context.assets = std::make_shared<MapAssets>(std::move(assets));
    acl::CallerPatterns callers;
    callers.windows = {"main"};
    callers.local = true;
    callers.remote_urls = {"http://127.0.0.1:*"};
    auto table = acl::allow_commands(commands, callers);
    EXPECT_TRUE(table.has_value()) << (table ? "" : table.error());
    if (table) {
        context.acl.resolved = std::make_shared<acl::ResolvedAccessTable>(std::move(*table));
    }
    return context;
}

int GuiRun::run(Context context, SetupHook setup, std::chrono::seconds timeout) {
    std::optional<App> app_handle;
    Builder builder;
    builder.context(std::move(context))
        .setup(std::move(setup))
        .invoke_handler([this, &app_handle](Invocation inv) {
            if (inv.command() == "report") {
                const auto& args = std::get<nlohmann::json>(inv.payload());
                bool finished = false;
                {
                    // `done` is called with `mutex` held, so it must not lock it again. The lock
                    // is released before the reply and the exit below.
                    std::lock_guard lock(mutex);
                    reports[args.value("name", "")] = args.value("value", nlohmann::json());
                    finished = done && done(reports);
                }
                inv.resolve(nullptr);
                if (finished) {
                    inv.app().exit(0);
                }
                return true;
            }
            {
                std::lock_guard lock(mutex);
                seen.push_back(inv.command());
                seen_documents.push_back(inv.document_url());
            }
            if (inv.command() == "echo") {
                inv.resolve(
                    std::get<nlohmann::json>(inv.payload()).value("value", nlohmann::json()));
                return true;
            }
            if (inv.command() == "fail") {
                inv.reject("boom");
                return true;
            }
            // Without `extra` the command is declined, though it is already in `seen`. No lock is
            // held here, so `extra` may take `mutex`.
            return extra && extra(inv);
        });
    auto built = builder.build();
    EXPECT_TRUE(built.has_value()) << (built ? "" : built.error());
    if (!built) {
        return -1;
    }
    App app = *built;
    app_handle = app;

    std::mutex watch_mutex;
    std::condition_variable watch_cv;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock lock(watch_mutex);
        // The predicate is tested before the first sleep, so a run that ends before this thread
        // gets here still stops the watchdog at once.
        if (!watch_cv.wait_for(lock, timeout, [&] { return finished; })) {
            app.exit(2);
        }
    });
    int code = app.run();
    {
        std::lock_guard lock(watch_mutex);
        finished = true;
    }
    watch_cv.notify_all();
    // The watchdog refers to locals of this function, so it must end before they go away.
    watchdog.join();
    return code;
}

}  // namespace vitrine::testing
