// The bridge judges the document that really made each call. Pages on
// http://127.0.0.1 are admitted (see test_context); the same server under
// the name "localhost" is another origin, and plays the foreign content.
#include <gtest/gtest.h>

#include <thread>

#include "harness.hpp"
#include "test_server.hpp"

namespace vitrine::testing {
namespace {

using nlohmann::json;

WindowOptions main_window(std::string url) {
    WindowOptions options;
    options.label = "main";
    options.title = "caller identity";
    options.first_page = FirstPage::url(std::move(url));
    return options;
}

SetupHook open_main(WindowOptions options) {
    return [options](App& app) -> support::Expected<void> {
        auto window = app.open_window(options);
        if (!window) {
            return support::unexpected(window.error());
        }
        return {};
    };
}

std::string admitted(const TestServer& server, std::string_view path) {
    return "http://127.0.0.1:" + std::to_string(server.port()) + std::string(path);
}

std::string foreign(const TestServer& server, std::string_view path) {
    return "http://localhost:" + std::to_string(server.port()) + std::string(path);
}

// A foreign page cannot report: it carries what it saw back to an admitted
// page in the address, and that page reports it.
constexpr const char* kCarryBack = R"(<script>
const carry = (back, value) => { location.href = back + '#' + encodeURIComponent(JSON.stringify(value)); };
</script>)";
const std::string kBack = "<script>const BACK = 'http://127.0.0.1:%PORT%/back.html';</script>";
const std::string kReportCarried = std::string(kPageHelpers) + R"(<script>
report('carried', JSON.parse(decodeURIComponent(location.hash.slice(1))));
</script>)";

void expect_only_admitted_callers(const GuiRun& run) {
    for (const auto& document : run.seen_documents) {
        EXPECT_TRUE(document.starts_with("http://127.0.0.1:")) << document;
    }
}

// Everything a foreign top document can try with the page API it is given:
// every command, with prototype traps set on the way, and a popup. Nothing
// reaches a handler, and no trap sees anything but the page's own values.
TEST(CallerIdentityGui, ForeignTopDocumentsCallNothing) {
    const std::string page = std::string(kPageHelpers) + kCarryBack + R"(<script>
const seen = [];
Object.defineProperty(Object.prototype, 'args', {set(v) { seen.push('args'); }, configurable: true});
Object.defineProperty(Object.prototype, 'key', {set(v) { seen.push('key'); }, configurable: true});
Object.prototype.toJSON = function () { seen.push(Object.keys(this).join(',')); return this; };
(async () => {
  const results = {};
  for (const c of ['echo', 'report', 'plugin:event|listen', 'plugin:event|emit', 'plugin:app|version'])
    results[c] = await outcome(inv(c, {value: 1, event: 'x', handler: 1}));
  results.bytes = await outcome(inv('echo', new Uint8Array([1, 2])));
  delete Object.prototype.toJSON;
  const popup = window.open(location.href.replace('foreign', 'popup'));
  carry(BACK, {results, seen, popup: popup === null ? 'none' : typeof popup.__VITRINE__,
               handlers: typeof (window.webkit && window.webkit.messageHandlers)});
})();
</script>)";
    const std::string popup =
        std::string(kPageHelpers) + "<script>inv('echo', {value: 'popup'});</script>";
    TestServer server(
        {{"/foreign.html", kBack + page}, {"/popup.html", popup}, {"/back.html", kReportCarried}});
    GuiRun run;
    run.done = [](const json& r) { return r.contains("carried"); };
    ASSERT_EQ(run.run(test_context({}, {"report", "echo", "plugin:event|listen",
                                        "plugin:event|emit", "plugin:app|version"}),
                      open_main(main_window(foreign(server, "/foreign.html")))),
              0)
        << run.reports.dump();
    const json carried = run.reports["carried"];
    for (const auto& [command, result] : carried["results"].items()) {
        const std::string name = command == "bytes" ? "echo" : command;
        EXPECT_EQ(result, json({{"err", "Command " + name + " not allowed by ACL"}})) << command;
    }
    for (const auto& trapped : carried["seen"]) {
        EXPECT_EQ(trapped.get<std::string>().find("key"), std::string::npos) << trapped;
        EXPECT_NE(trapped, "args");
    }
    EXPECT_EQ(carried["popup"], "none");
    EXPECT_EQ(carried["handlers"], "undefined");
    EXPECT_TRUE(run.seen.empty());
}

// The shell navigates a window away from a foreign page to an admitted one
// that takes a while to answer. Until it commits, the foreign document is
// still the one running, however the web view's address reads meanwhile:
// its calls stay refused.
TEST(CallerIdentityGui, ForgedCallsWhileTheProgramNavigatesAreRefused) {
    const std::string spam = std::string(kPageHelpers) + R"(<script>
(async () => { for (;;) { await outcome(inv('echo', {value: 'foreign'})); } })();
</script>)";
    const std::string landing =
        std::string(kPageHelpers) + "<script>report('landed', true);</script>";
    TestServer server({{"/spam.html", spam}, {"/slow/landing.html", landing}});
    const std::string target = admitted(server, "/slow/landing.html");
    std::thread navigator;
    SetupHook setup = [&](App& app) -> support::Expected<void> {
        auto window = app.open_window(main_window(foreign(server, "/spam.html")));
        if (!window) {
            return support::unexpected(window.error());
        }
        navigator = std::thread([view = window->webview(), target] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            (void)view.navigate(target);
        });
        return {};
    };
    GuiRun run;
    run.done = [](const json& r) { return r.contains("landed"); };
    const int code = run.run(test_context({}, {"report", "echo"}), setup);
    navigator.join();
    ASSERT_EQ(code, 0) << run.reports.dump();
    EXPECT_TRUE(run.seen.empty()) << json(run.seen_documents).dump();
}

// Navigations the page starts, in both directions and across the process
// swap between sites: the admitted document may call until the foreign one
// replaces it, the foreign one never, not even while its own navigation
// back is pending.
TEST(CallerIdentityGui, PageNavigationsKeepEachCallWithItsDocument) {
    const std::string start = std::string(kPageHelpers) + R"(<script>
(async () => {
  location.href = FOREIGN;
  for (;;) { await outcome(inv('echo', {value: 'admitted'})); }
})();
</script>)";
    const std::string away = std::string(kPageHelpers) + R"(<script>
(async () => {
  for (let i = 0; i < 20; i++) await outcome(inv('echo', {value: 'foreign'}));
  location.href = BACK;
  for (;;) { await outcome(inv('echo', {value: 'foreign'})); }
})();
</script>)";
    const std::string back = std::string(kPageHelpers) + "<script>report('back', true);</script>";
    const std::string names = R"(<script>
const FOREIGN = 'http://localhost:%PORT%/slow/away.html';
const BACK = 'http://127.0.0.1:%PORT%/slow/back.html';
</script>)";
    TestServer server({{"/start.html", names + start},
                       {"/slow/away.html", names + away},
                       {"/slow/back.html", back}});
    GuiRun run;
    run.done = [](const json& r) { return r.contains("back"); };
    ASSERT_EQ(run.run(test_context({}, {"report", "echo"}),
                      open_main(main_window(admitted(server, "/start.html")))),
              0)
        << run.reports.dump();
    expect_only_admitted_callers(run);
    EXPECT_FALSE(run.seen.empty()) << "the admitted page called while its navigation was pending";
}

// Child frames get no page API, whatever made them: a foreign page, or the
// admitted page itself through about:blank, data:, blob: and srcdoc. (A
// frame of the page's own origin can reach into its parent; that is the
// admitted page calling, and counts as such.)
TEST(CallerIdentityGui, ChildFramesGetNoPageApi) {
    const std::string probe = R"(<script>
parent.postMessage({frame: FRAME, api: typeof window.__VITRINE__,
                    handlers: typeof (window.webkit && window.webkit.messageHandlers)}, '*');
</script>)";
    const std::string top = std::string(kPageHelpers) + R"(<script>
window.addEventListener('message', e => report('frame ' + e.data.frame, e.data));
const add = (set) => { const f = document.createElement('iframe'); set(f); document.documentElement.appendChild(f); return f; };
const probe = name => PROBE.replace('FRAME', JSON.stringify(name));
add(f => { f.src = 'http://localhost:%PORT%/frame.html'; });
add(f => { f.src = 'data:text/html,' + encodeURIComponent(probe('data')); });
add(f => { f.src = URL.createObjectURL(new Blob([probe('blob')], {type: 'text/html'})); });
add(f => { f.srcdoc = probe('srcdoc'); });
const blank = add(() => {});
report('blank', {api: blank.contentWindow.eval('typeof window.__VITRINE__')});
</script>)";
    // The probe is a page of its own, so its "</script>" must not end the
    // script that holds it as text.
    std::string probe_text = nlohmann::json(probe).dump();
    for (auto at = probe_text.find("</"); at != std::string::npos; at = probe_text.find("</", at)) {
        probe_text.replace(at, 2, "<\\/");
    }
    const std::string page = "<script>const PROBE = " + probe_text + ";</script>" + top;
    TestServer server({{"/top.html", page},
                       {"/frame.html", "<script>const FRAME = 'foreign';</script>" + probe}});
    GuiRun run;
    run.done = [](const json& r) { return r.size() == 5; };
    ASSERT_EQ(run.run(test_context({}, {"report", "echo"}),
                      open_main(main_window(admitted(server, "/top.html")))),
              0)
        << run.reports.dump();
    EXPECT_EQ(run.reports["blank"]["api"], "undefined");
    for (const char* name : {"foreign", "data", "blob", "srcdoc"}) {
        const json& frame = run.reports[std::string("frame ") + name];
        EXPECT_EQ(frame["api"], "undefined") << name;
        EXPECT_EQ(frame["handlers"], "undefined") << name;
    }
    EXPECT_TRUE(run.seen.empty());
}

// A payload nested far deeper than any page needs gets an error, from the
// page API or from the bridge, and the program goes on answering.
TEST(CallerIdentityGui, DeeplyNestedPayloadsAreRefused) {
    const std::string page = std::string(kPageHelpers) + R"(<script>
const deep = n => { let v = 0; for (let i = 0; i < n; i++) v = [v]; return v; };
(async () => {
  report('very deep', await outcome(inv('plugin:event|emit', {event: 'x', payload: deep(200000)})));
  report('deep', await outcome(inv('plugin:event|emit', {event: 'x', payload: deep(1000)})));
  report('after', await outcome(inv('echo', {value: 'alive'})));
})();
</script>)";
    TestServer server({{"/deep.html", page}});
    GuiRun run;
    run.done = [](const json& r) { return r.contains("after"); };
    ASSERT_EQ(run.run(test_context({}, {"report", "echo", "plugin:event|emit"}),
                      open_main(main_window(admitted(server, "/deep.html")))),
              0)
        << run.reports.dump();
    const std::string very_deep = run.reports["very deep"].value("err", "");
    EXPECT_TRUE(very_deep.starts_with("invoke: arguments cannot be sent") ||
                very_deep.find("nested more than 128 levels") != std::string::npos)
        << very_deep;
    EXPECT_EQ(run.reports["deep"],
              json({{"err",
                     "Command plugin:event|emit refused: the arguments are nested more "
                     "than 128 levels deep"}}));
    EXPECT_EQ(run.reports["after"], json({{"ok", "alive"}}));
}

}  // namespace
}  // namespace vitrine::testing
