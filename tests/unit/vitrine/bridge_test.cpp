/*
 * Sends raw invoke messages through an AppCore on a fake backend and compares the JSON answer with
 * the expected one, covering the key and origin checks, the access table, the command handler and
 * the built-in plugin commands. Each message is handed over on the loop thread while the test
 * thread blocks on a replier until an answer arrives. Later tests follow event listeners across a
 * document change, the key placeholder in page scripts, and the reduction of a URL to its origin.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "bridge/origin.hpp"
#include "fake_backend.hpp"
#include "vitrine/acl/capability.hpp"

namespace vitrine::testing {
namespace {

using nlohmann::json;

// Grants the listed commands to window `main`, both for local pages and for one remote site. The
// list holds names that fail later on, such as `nope` and `plugin:tray|new`, so that those tests
// get past the table and reach routing. `secret` and `Echo` are absent, which is what makes the
// refusal cases fail on the table.
std::shared_ptr<const acl::ResolvedAccessTable> table_for_main() {
    acl::CallerPatterns callers;
    callers.windows = {"main"};
    callers.local = true;
    callers.remote_urls = {"https://app.example"};
    auto table = acl::allow_commands(
        {"echo", "fail", "drop", "twice", "task", "nope", "plugin:tray|new", "plugin:menu|new",
         "plugin:app|version", "plugin:window|inner_size", "plugin:event|listen"},
        callers);
    EXPECT_TRUE(table.has_value()) << (table ? "" : table.error());
    return std::make_shared<acl::ResolvedAccessTable>(std::move(*table));
}

// The defaults form a call that passes the checks: the right key and the origin of the page in
// `main_caller`. A case therefore overrides just the part it tests. Passing `{}` for `args` gives
// JSON null, not an empty object.
std::string message(std::string_view cmd, json args = json::object(), std::string_view key = kKey,
                    std::string_view origin = "https://app.example") {
    return json{{"key", key}, {"origin", origin}, {"cmd", cmd}, {"args", args}}.dump();
}

class BridgeTest : public ::testing::Test {
  protected:
    BridgeTest() {
        Context context;
        context.acl.resolved = table_for_main();
        context.package.version = {1, 2, 3, "beta", ""};
        app = std::make_unique<FakeApp>(std::move(context),
                                        [this](Invocation inv) { return handle(std::move(inv)); });
        WindowOptions options;
        options.label = "main";
        auto opened = app->core->handle().open_window(options);
        EXPECT_TRUE(opened.has_value());
    }

    // The return value tells the core whether the command is known. False, as for `nope`, becomes
    // the answer "Command nope not found"; true means the handler has taken charge of the
    // invocation, answered or not.
    bool handle(Invocation inv) {
        {
            std::lock_guard lock(seen_mutex);
            seen.push_back(inv.command());
        }
        // `cmd` may refer into `inv`, so nothing may read it once the `task` branch has moved
        // `inv` into its thread.
        const std::string& cmd = inv.command();
        if (cmd == "echo") {
            inv.resolve(std::get<json>(inv.payload())["value"]);
        } else if (cmd == "fail") {
            inv.reject("boom");
        } else if (cmd == "drop") {
            // dropped unanswered
        } else if (cmd == "twice") {
            // The first answer settles the call: the page gets 1, and both the second value and
            // the rejection are discarded.
            inv.resolve(1);
            inv.resolve(2);
            inv.reject("three");
        } else if (cmd == "task") {
            // Moving the invocation into the thread keeps it alive after the handler returns. If
            // it were destroyed here unanswered, the page would get the same "ended without an
            // answer" error as for `drop`.
            std::thread([inv = std::move(inv)]() mutable {
                inv.resolve("from a thread");
            }).detach();
        } else {
            return false;
        }
        return true;
    }

    // Sends one message as the page of `caller` and returns the one answer.
    json call(const std::string& text, detail::Caller caller = main_caller()) {
        // Shared ownership matters for `task`, whose answer can arrive after the message has been
        // handled.
        auto replier = std::make_shared<RecordingReplier>();
        app->core->run_on_loop([&] { app->core->handle_message(text, caller, replier); });
        auto answers = replier->wait_for(1);
        EXPECT_EQ(answers.size(), 1u);
        // With no answer inside the waiting time this returns JSON null, which matches no expected
        // answer, instead of calling front() on an empty vector.
        return answers.empty() ? json() : json::parse(answers.front());
    }

    static detail::Caller main_caller() {
        // The path, query and fragment are there on purpose: messages carry just scheme and host,
        // so every accepted call also shows that the rest of the URL is ignored in the origin
        // comparison.
        return {"main", "main", "https://app.example/app/page?x=1#f"};
    }

    // Copies under the lock, because the handler appends from the loop thread.
    std::vector<std::string> seen_commands() {
        std::lock_guard lock(seen_mutex);
        return seen;
    }

    std::unique_ptr<FakeApp> app;
    std::mutex seen_mutex;
    std::vector<std::string> seen;
};

// `error` is the full text expected under `err`; `name` only labels a mismatch in the test output.
struct RefusedCase {
    const char* name;
    std::string message;
    detail::Caller caller;
    std::string error;
};

TEST_F(BridgeTest, RefusedCallsNeverReachTheHandler) {
    const detail::Caller main = main_caller();
    // `other origin` and `other site` send the same origin but fail differently. The first does
    // not match the page the caller is on; the second does match its page and is then stopped by
    // the table. `opaque page` shows that the text "null" does not match a page that has no
    // origin. `no key` is built by hand because `message` always writes a key.
    const RefusedCase cases[] = {
        {"wrong key", message("echo", {}, "guess"), main,
         "Command echo refused: invalid invoke key"},
        {"empty key", message("echo", {}, ""), main, "Command echo refused: invalid invoke key"},
        {"no key", json{{"origin", "https://app.example"}, {"cmd", "echo"}}.dump(), main,
         "invalid invoke message: \"key\" must be a string"},
        {"not json", "{oops", main, "invalid invoke message"},
        {"other origin", message("echo", {}, kKey, "https://evil.example"), main,
         "Command echo refused: the calling document is not the web view's current page"},
        {"port differs", message("echo", {}, kKey, "https://app.example:8443"), main,
         "Command echo refused: the calling document is not the web view's current page"},
        {"opaque page",
         message("echo", {}, kKey, "null"),
         {"main", "main", "about:blank"},
         "Command echo refused: the calling document is not the web view's current page"},
        {"not granted", message("secret"), main, "Command secret not allowed by ACL"},
        {"case differs", message("Echo"), main, "Command Echo not allowed by ACL"},
        {"other window",
         message("echo"),
         {"other", "other", "https://app.example/"},
         "Command echo not allowed by ACL"},
        {"other site",
         message("echo", {}, kKey, "https://evil.example"),
         {"main", "main", "https://evil.example/"},
         "Command echo not allowed by ACL"},
    };
    for (const auto& c : cases) {
        json answer = call(c.message, c.caller);
        EXPECT_EQ(answer, json({{"err", c.error}})) << c.name;
    }
    // Each call has been answered by now, so an empty list means that no refusal was issued after
    // running the handler.
    EXPECT_TRUE(seen_commands().empty());
}

// A missing table means deny, not allow. The handler would answer true, so getting the table error
// shows that the call was stopped before it.
TEST_F(BridgeTest, WithoutATableEveryCallIsRefused) {
    Context context;  // no resolved table
    FakeApp bare(std::move(context), [](Invocation inv) {
        inv.resolve(true);
        return true;
    });
    WindowOptions options;
    options.label = "main";
    ASSERT_TRUE(bare.core->handle().open_window(options).has_value());
    auto replier = std::make_shared<RecordingReplier>();
    bare.core->run_on_loop(
        [&] { bare.core->handle_message(message("echo"), main_caller(), replier); });
    EXPECT_EQ(replier->wait_for(1),
              std::vector<std::string>{R"({"err":"Command echo not allowed by ACL"})"});
}

// `answer` is the whole reply, an object with either `ok` or `err`, so an extra member would also
// fail the comparison.
struct RoutedCase {
    const char* name;
    std::string message;
    json answer;
};

TEST_F(BridgeTest, AllowedCallsAreRoutedAndAnsweredOnce) {
    // The version comes from the fixture's {1, 2, 3, "beta"}. The window size is the fake's
    // logical 800 by 600 times its scale factor of 2.0, giving 1600 by 1200. Both failing plugin
    // commands are granted in the table, so their errors come from plugin routing: `tray` is
    // unknown, while `menu` is known but lacks the command.
    const RoutedCase cases[] = {
        {"value", message("echo", {{"value", {{"a", {1, "x"}}}}}), {{"ok", {{"a", {1, "x"}}}}}},
        {"error", message("fail"), {{"err", "boom"}}},
        {"declined", message("nope"), {{"err", "Command nope not found"}}},
        {"dropped", message("drop"), {{"err", "Command drop ended without an answer"}}},
        {"first answer wins", message("twice"), {{"ok", 1}}},
        {"answered on another thread", message("task"), {{"ok", "from a thread"}}},
        {"no such plugin", message("plugin:tray|new"), {{"err", "plugin tray not found"}}},
        {"plugin command not built",
         message("plugin:menu|new"),
         {{"err", "plugin:menu|new is not supported"}}},
        {"app version", message("plugin:app|version"), {{"ok", "1.2.3-beta"}}},
        {"window size in physical pixels",
         message("plugin:window|inner_size"),
         {{"ok", {{"width", 1600}, {"height", 1200}}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call(c.message), c.answer) << c.name;
    }
}

// A page on the application's own scheme passes through `callers.local`, not through the remote
// URL list, and its origin keeps the custom scheme.
TEST_F(BridgeTest, LocalPagesCarryTheirOwnOrigin) {
    json answer = call(message("echo", {{"value", 5}}, kKey, "vitrine://localhost"),
                       {"main", "main", "vitrine://localhost/index.html"});
    EXPECT_EQ(answer, json({{"ok", 5}}));
}

TEST_F(BridgeTest, ListenersBelongToTheDocumentThatRegisteredThem) {
    json listened =
        call(message("plugin:event|listen", {{"event", "orvan://ping"}, {"handler", 4}}));
    ASSERT_TRUE(listened.contains("ok")) << listened.dump();
    // A space and `!` are refused in an event name, while the colon and slashes of the first
    // registration are accepted.
    json bad = call(message("plugin:event|listen", {{"event", "bad name!"}, {"handler", 4}}));
    EXPECT_TRUE(bad.contains("err"));

    App handle = app->core->handle();
    handle.emit("orvan://ping", {{"n", 7}});
    // Nothing listens for this name, so it must not add to the script count checked below.
    handle.emit("other", 1);
    app->core->run_on_loop([] {});  // the delivery was posted before this
    // This is a reference to the window's own list, so the last check sees whatever is appended
    // later.
    auto& scripts = app->backend->created.front()->scripts;
    app->core->run_on_loop([] {});
    ASSERT_EQ(scripts.size(), 1u);
    // The 4 is the handler number given at registration; it tells the page which callback to run.
    EXPECT_NE(scripts[0].find("__deliver(4,"), std::string::npos);
    EXPECT_NE(scripts[0].find(R"("payload":{"n":7})"), std::string::npos);

    // Replacing the document drops its listeners. Otherwise handler 4 would be called in a page
    // that never registered it, and the count would rise to 2.
    app->core->run_on_loop([&] { app->core->document_replaced("main"); });
    handle.emit("orvan://ping", 1);
    app->core->run_on_loop([] {});
    EXPECT_EQ(scripts.size(), 1u);
}

TEST_F(BridgeTest, PageScriptsGetTheInvokeKey) {
    Context context;
    // The placeholder is replaced by the key, a script without it passes through unchanged, and
    // the order is kept.
    context.page_api_scripts = {"var k='__VITRINE_INVOKE_KEY__';", "plain"};
    FakeApp keyed(std::move(context));
    WindowOptions options;
    options.label = "w";
    ASSERT_TRUE(keyed.core->handle().open_window(options).has_value());
    EXPECT_EQ(keyed.backend->last_page_scripts,
              (std::vector<std::string>{"var k='k3y';", "plain"}));
    // Labels are unique within an app, so opening with the same options again is an error and not
    // a second window.
    auto again = keyed.core->handle().open_window(options);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error(), "a window labelled `w` already exists");
}

}  // namespace
}  // namespace vitrine::testing

namespace vitrine::testing {
namespace {

TEST(OriginTest, DocumentOriginsAsThePageReportsThem) {
    // The host is lowercased, the scheme's default port 443 is dropped while 8443 stays, and user
    // details are removed. URLs that give a page no usable origin, `file:` among them, yield
    // nullopt.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"https://app.example/a?b#c", "https://app.example"},
        {"https://APP.example:443/", "https://app.example"},
        {"https://app.example:8443/", "https://app.example:8443"},
        {"http://127.0.0.1:8080/x", "http://127.0.0.1:8080"},
        {"https://user:pw@app.example/", "https://app.example"},
        {"vitrine://localhost/index.html", "vitrine://localhost"},
        {"about:blank", std::nullopt},
        {"data:text/html,x", std::nullopt},
        {"file:///tmp/x.html", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [url, origin] : cases) {
        EXPECT_EQ(detail::document_origin(url), origin) << url;
    }
    EXPECT_TRUE(detail::is_local_url("vitrine://localhost/index.html"));
    // The scheme decides what is local; neither the host `localhost` nor the path counts.
    EXPECT_FALSE(detail::is_local_url("https://localhost/vitrine"));
}

}  // namespace
}  // namespace vitrine::testing
