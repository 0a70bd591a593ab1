/*
 * Drives whole calls through the application core on a fake backend, from the calling document and
 * raw body to the JSON answer. The fixture opens one window, "main", under a table that grants a
 * fixed set of commands, and its handler records each command it receives. A call goes through the
 * access check, then the reading of its body, then a plugin or the handler, and the tests check
 * both the answers and how far a call got. Later tests cover event listeners, unique window labels
 * and the local-page check.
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

// "nope" and the plugin commands are granted on purpose, although the handler declines "nope" and
// some plugin commands have nothing behind them. Without the grant they would stop at the access
// check and never show the routing errors.
std::shared_ptr<const acl::ResolvedAccessTable> table_for_main() {
    acl::CallerPatterns callers;
    callers.windows = {"main"};
    callers.local = true;
    callers.remote_urls = {"https://app.example"};
    auto table = acl::allow_commands({"echo", "bytes", "fail", "drop", "twice", "task", "nope",
                                      "plugin:tray|new", "plugin:menu|new", "plugin:app|version",
                                      "plugin:window|inner_size", "plugin:event|listen"},
                                     callers);
    EXPECT_TRUE(table.has_value()) << (table ? "" : table.error());
    return std::make_shared<acl::ResolvedAccessTable>(std::move(*table));
}

// One call as a window's top document makes it: the engine names the
// document, the body is the JSON text of the arguments.
struct Call {
    std::string command;
    std::string body = "{}";
    detail::CallerDocument caller = {"main", "main", "https://app.example/app/page?x=1#f"};
    bool byte_body = false;
};

Call message(std::string_view cmd, json args = json::object()) {
    // Only the command and body are given, so the caller and byte_body keep their defaults: the
    // allowed main document and a JSON body.
    return Call{std::string(cmd), args.dump()};
}

Call from(detail::CallerDocument caller, std::string_view cmd) {
    Call c = message(cmd);
    c.caller = std::move(caller);
    return c;
}

// A depth of 2 gives "[[]]", so the result is valid JSON with exactly that many levels and twice
// as many bytes.
std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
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
        // The window has to exist before the tests run: the size query needs it, the listener test
        // reads its scripts, and the label test collides with it.
        auto opened = app->core->handle().open_window(options);
        EXPECT_TRUE(opened.has_value());
    }

    bool handle(Invocation inv) {
        {
            // The lock covers only the push, so it is not held while a command is answered;
            // seen_commands takes the same mutex before it copies the list.
            std::lock_guard lock(seen_mutex);
            seen.push_back(inv.command());
        }
        // This refers into inv, so no branch may use cmd after moving inv away, as the "task"
        // branch does.
        const std::string& cmd = inv.command();
        if (cmd == "echo") {
            inv.resolve(std::get<json>(inv.payload())["value"]);
        } else if (cmd == "bytes") {
            inv.resolve(std::get<std::vector<std::uint8_t>>(inv.payload()));
        } else if (cmd == "fail") {
            inv.reject("boom");
        } else if (cmd == "drop") {
            // dropped unanswered
        } else if (cmd == "twice") {
            // Only the first answer may reach the page, so the test expects 1 and neither 2 nor an
            // error.
            inv.resolve(1);
            inv.resolve(2);
            inv.reject("three");
        } else if (cmd == "task") {
            // The thread takes ownership of the invocation, because this function returns before
            // the answer is given. The lambda is mutable so that resolve can be called on the
            // moved-in object.
            std::thread([inv = std::move(inv)]() mutable {
                inv.resolve("from a thread");
            }).detach();
        } else {
            // Declining leaves the answer to the core, which replies "Command nope not found".
            return false;
        }
        // True means the command was taken, even if it was not answered: for "drop", inv goes out
        // of scope here and the page still gets "Command drop ended without an answer".
        return true;
    }

    // Sends one call and returns the one answer.
    json call(const Call& c) {
        // Shared ownership lets the replier live as long as an invocation may still answer, which
        // for "task" can be after handle_call has returned.
        auto replier = std::make_shared<RecordingReplier>();
        const detail::CallRequest request{c.caller, c.command, c.byte_body, c.body};
        app->core->run_on_loop([&] { app->core->handle_call(request, replier); });
        auto answers = replier->wait_for(1);
        EXPECT_EQ(answers.size(), 1u);
        // Without an answer this gives a null value, so the caller's comparison fails cleanly
        // where front() on an empty list would be undefined.
        return answers.empty() ? json() : json::parse(answers.front());
    }

    std::vector<std::string> seen_commands() {
        std::lock_guard lock(seen_mutex);
        return seen;
    }

    std::unique_ptr<FakeApp> app;
    std::mutex seen_mutex;
    std::vector<std::string> seen;
};

struct RefusedCase {
    const char* name;
    Call call;
    std::string error;
};

// Every refusal is decided on the document the engine named and on the
// size and shape of the body, before any handler runs.
TEST_F(BridgeTest, RefusedCallsNeverReachTheHandler) {
    Call oversized = message("echo");
    // 64u << 20 is 67108864, and the two quotes bring the body to 67108866 bytes, just over the
    // limit.
    oversized.body = "\"" + std::string(64u << 20, 'a') + "\"";
    Call bad_json = message("echo");
    bad_json.body = "{oops";
    Call deep = message("echo");
    // At 400000 bytes this is far below the size limit, so only the depth check can refuse it. A
    // parser that recursed per level could exhaust the stack on it.
    deep.body = nested(200000);
    Call just_too_deep = message("echo");
    // One level over the limit of 128; NestingUpToTheLimitIsAccepted covers the other side.
    just_too_deep.body = nested(129);
    const RefusedCase cases[] = {
        {"not granted", message("secret"), "Command secret not allowed by ACL"},
        {"case differs", message("Echo"), "Command Echo not allowed by ACL"},
        {"other window", from({"other", "other", "https://app.example/"}, "echo"),
         "Command echo not allowed by ACL"},
        {"other site", from({"main", "main", "https://evil.example/"}, "echo"),
         "Command echo not allowed by ACL"},
        {"other port", from({"main", "main", "https://app.example:8443/"}, "echo"),
         "Command echo not allowed by ACL"},
        {"plain http", from({"main", "main", "http://app.example/"}, "echo"),
         "Command echo not allowed by ACL"},
        {"opaque document", from({"main", "main", "about:blank"}, "echo"),
         "Command echo not allowed by ACL"},
        {"data document", from({"main", "main", "data:text/html,x"}, "echo"),
         "Command echo not allowed by ACL"},
        {"no document url", from({"main", "main", ""}, "echo"), "Command echo not allowed by ACL"},
        {"too large", oversized,
         "Command echo refused: the arguments are larger than 67108864 bytes"},
        {"not json", bad_json, "Command echo refused: the arguments are not JSON"},
        {"nested 200000 deep", deep,
         "Command echo refused: the arguments are nested more than 128 levels deep"},
        {"nested 129 deep", just_too_deep,
         "Command echo refused: the arguments are nested more than 128 levels deep"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call(c.call), json({{"err", c.error}})) << c.name;
    }
    // The answers alone would not show a handler that ran before the refusal, so the record of
    // received commands must be empty too.
    EXPECT_TRUE(seen_commands().empty());
}

// A foreign document's body is not even read: a huge or broken body from a
// caller that may not call gets the access refusal, not a parse error.
TEST_F(BridgeTest, TheSenderIsJudgedBeforeTheBody) {
    Call foreign = from({"main", "main", "https://evil.example/"}, "echo");
    // The same body from the allowed page is refused for its nesting, so the access text here
    // proves which check comes first.
    foreign.body = nested(200000);
    EXPECT_EQ(call(foreign), json({{"err", "Command echo not allowed by ACL"}}));
}

TEST_F(BridgeTest, NestingUpToTheLimitIsAccepted) {
    Call deep = message("echo");
    // The object is itself a level, so 127 arrays inside it make exactly 128.
    deep.body = R"({"value":)" + nested(127) + "}";
    json answer = call(deep);
    ASSERT_TRUE(answer.contains("ok")) << answer.dump().substr(0, 200);
}

TEST_F(BridgeTest, WithoutATableEveryCallIsRefused) {
    Context context;  // no resolved table
    // This handler would answer any command with true, so a refusal can only come from the missing
    // table.
    FakeApp bare(std::move(context), [](Invocation inv) {
        inv.resolve(true);
        return true;
    });
    WindowOptions options;
    options.label = "main";
    ASSERT_TRUE(bare.core->handle().open_window(options).has_value());
    auto replier = std::make_shared<RecordingReplier>();
    const Call c = message("echo");
    const detail::CallRequest request{c.caller, c.command, false, c.body};
    bare.core->run_on_loop([&] { bare.core->handle_call(request, replier); });
    EXPECT_EQ(replier->wait_for(1),
              std::vector<std::string>{R"({"err":"Command echo not allowed by ACL"})"});
}

struct RoutedCase {
    const char* name;
    Call message;
    json answer;
};

TEST_F(BridgeTest, AllowedCallsAreRoutedAndAnsweredOnce) {
    // Every command here passes the access check, so the errors come from later stages: the plugin
    // lookup, a plugin without that command, the handler declining, rejecting or dropping the
    // call.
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

TEST_F(BridgeTest, LocalPagesAreJudgedAsLocal) {
    Call local = message("echo", {{"value", 5}});
    // This URL is not in the table's remote list; the call passes because its scheme makes it
    // local and the table admits local callers.
    local.caller.url = "vitrine://localhost/index.html";
    EXPECT_EQ(call(local), json({{"ok", 5}}));
}

TEST_F(BridgeTest, ByteBodiesReachTheCommandAsBytes) {
    // The explicit length is needed because the first byte is zero: built from the literal alone,
    // the string would end there and be empty.
    Call bytes{"bytes", std::string("\x00\xff\x10", 3)};
    bytes.byte_body = true;
    EXPECT_EQ(call(bytes), json({{"ok", {0, 255, 16}}}));
}

TEST_F(BridgeTest, ListenersBelongToTheDocumentThatRegisteredThem) {
    // The handler number 4 comes back in the delivery script, which is how the page finds the
    // function to run.
    json listened =
        call(message("plugin:event|listen", {{"event", "orvan://ping"}, {"handler", 4}}));
    ASSERT_TRUE(listened.contains("ok")) << listened.dump();
    json bad = call(message("plugin:event|listen", {{"event", "bad name!"}, {"handler", 4}}));
    EXPECT_TRUE(bad.contains("err"));

    App handle = app->core->handle();
    handle.emit("orvan://ping", {{"n", 7}});
    // Nobody listens to "other", so it must not add a script; the count of one below covers this.
    handle.emit("other", 1);
    app->core->run_on_loop([] {});  // the delivery was posted before this
    // A reference, not a copy, so the last check sees any script added after the document was
    // replaced.
    auto& scripts = app->backend->created.front()->scripts;
    app->core->run_on_loop([] {});
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_NE(scripts[0].find("__deliver(4,"), std::string::npos);
    EXPECT_NE(scripts[0].find(R"("payload":{"n":7})"), std::string::npos);

    // Replacing the document drops its listeners. The next emit must therefore leave the count at
    // 1, since handler 4 belonged to a page that is gone.
    app->core->run_on_loop([&] { app->core->document_replaced("main"); });
    handle.emit("orvan://ping", 1);
    app->core->run_on_loop([] {});
    EXPECT_EQ(scripts.size(), 1u);
}

TEST_F(BridgeTest, WindowLabelsAreUnique) {
    // The fixture has already opened "main", so this second request must fail with an error that
    // names the label.
    WindowOptions options;
    options.label = "main";
    auto again = app->core->handle().open_window(options);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error(), "a window labelled `main` already exists");
}

}  // namespace
}  // namespace vitrine::testing

namespace vitrine::testing {
namespace {

TEST(OriginTest, LocalPagesAreThoseOfTheAssetScheme) {
    EXPECT_TRUE(detail::is_local_url("vitrine://localhost/index.html"));
    EXPECT_FALSE(detail::is_local_url("https://localhost/vitrine"));
    EXPECT_FALSE(detail::is_local_url("about:blank"));
}

}  // namespace
}  // namespace vitrine::testing
