// Pages in real web views call commands through the bridge; the access table
// decides by window label and page origin before any handler runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "gui_harness.hpp"
#include "orvan/config/app_context.hpp"
#include "page_server.hpp"
#include "support/build_settings.hpp"
#include "vitrine/app.hpp"
#include "vitrine/invocation.hpp"
#include "vitrine/page_api.hpp"
#include "vitrine/window.hpp"

namespace {

using namespace std::chrono_literals;

// Calls each command in turn and reports every answer in the URL fragment,
// which the test reads back from the web view.
constexpr const char* kProbeScript = R"JS(
document.addEventListener('DOMContentLoaded', async () => {
  const commands = ['tts_available', 'plugin:app|vitrine_version', 'kimo_devtools',
                    'plugin:window|set_size'];
  const results = {};
  for (const command of commands) {
    try {
      results[command] = {ok: true, value: await window.__VITRINE__.core.invoke(command, {})};
    } catch (error) {
      results[command] = {ok: false, error: String(error)};
    }
  }
  location.hash = 'done=' + encodeURIComponent(JSON.stringify(results));
});
)JS";

// The two things the access decision depends on: the window's label and the page it loads, which
// sets the origin.
struct Probe {
    std::string label;
    vitrine::FirstPage page;
};

class AccessGui : public testing::Test {
  protected:
    // Opens one window per probe, waits for each page's report and returns
    // the reports by window label.
    std::map<std::string, nlohmann::json> run_probes(const std::vector<Probe>& probes) {
        // Keyed by label, so the probes need distinct labels: with a duplicate the map would never
        // reach probes.size() and the wait would run to its time limit.
        std::map<std::string, nlohmann::json> reports;
        auto context = orvan::config::build_app_context();
        vitrine::Builder builder;
        builder.context(std::move(context));
        builder.invoke_handler([this](vitrine::Invocation call) {
            if (call.command() != "tts_available") {
                // Declining leaves the command to the framework, which is where the "not found"
                // text expected for kimo_devtools comes from.
                return false;
            }
            ++handled_;
            call.resolve("handled");
            return true;
        });
        builder.setup([&](vitrine::App& app) -> support::Expected<void> {
            std::vector<vitrine::WindowOptions> windows;
            for (const auto& probe : probes) {
                windows.push_back(orvan_test::page_window(probe.label, probe.page, {kProbeScript}));
            }
            return orvan_test::open_windows(app, std::move(windows));
        });
        auto app = builder.build();
        // EXPECT_TRUE records the failure but does not leave the function, so the empty map is
        // returned explicitly; the caller's size check then stops the test.
        EXPECT_TRUE(app) << (app ? "" : app.error());
        if (!app) {
            return reports;
        }
        // Runs the app while the callback looks for reports, until it returns true or 60 seconds
        // have passed. After a timeout the map holds just the windows that did report.
        orvan_test::run_looking(
            *app,
            [&](const vitrine::App& running) {
                for (const auto& probe : probes) {
                    // A window's first report is kept and not read again on later looks.
                    if (reports.contains(probe.label)) {
                        continue;
                    }
                    if (auto found = orvan_test::fragment_json(running, probe.label)) {
                        reports[probe.label] = std::move(*found);
                    }
                }
                return reports.size() == probes.size();
            },
            60s);
        return reports;
    }

    // Counts tts_available calls that got as far as the handler; other commands return before the
    // increment. GoogleTest makes a new fixture for each test, so it starts at zero.
    std::atomic<int> handled_{0};
};

TEST_F(AccessGui, WindowLabelAndOriginDecideBeforeAnyHandler) {
    // Lives in the test body so that it is still there while run_probes loads the pages.
    orvan_test::PageServer server;
    ASSERT_TRUE(server.ready());
    const auto remote = vitrine::FirstPage::url(
        std::string(support::build_settings::service_origin()) + "/app/scada?standalone=1");
    // The first two windows load the same remote page, so a difference between their answers can
    // come from the label alone. The third has a page from the application's assets, which shows
    // that a local origin can be admitted too.
    const auto reports = run_probes({{"main", remote},
                                     {"orvan-game", remote},
                                     {"orvan-battle-1", vitrine::FirstPage::asset("index.html")}});
    // Must stop the test here, since the at() calls below throw for a label that has no report.
    ASSERT_EQ(reports.size(), 3u);

    for (const char* admitted : {"main", "orvan-battle-1"}) {
        SCOPED_TRACE(admitted);
        const auto& r = reports.at(admitted);
        EXPECT_EQ(r["tts_available"], (nlohmann::json{{"ok", true}, {"value", "handled"}}));
        EXPECT_EQ(r["plugin:app|vitrine_version"],
                  (nlohmann::json{{"ok", true}, {"value", vitrine::framework_version()}}));
        // The two error texts tell the stages apart: "not found" means the table let the call
        // through and no handler took it, "not allowed by ACL" means the table itself refused it.
        EXPECT_EQ(r["kimo_devtools"]["error"], "Command kimo_devtools not found");
        EXPECT_EQ(r["plugin:window|set_size"]["error"],
                  "Command plugin:window|set_size not allowed by ACL");
    }
    const auto& refused = reports.at("orvan-game");
    // Even kimo_devtools, which has no handler, gets the table's refusal here and not "not found",
    // so the table is consulted before a handler is looked for.
    for (const char* command : {"tts_available", "plugin:app|vitrine_version", "kimo_devtools",
                                "plugin:window|set_size"}) {
        EXPECT_EQ(
            refused[command],
            (nlohmann::json{{"ok", false},
                            {"error", std::string("Command ") + command + " not allowed by ACL"}}))
            << command;
    }
    // Two admitted windows reached the handler once each; the refused one never did.
    EXPECT_EQ(handled_.load(), 2);
}

}  // namespace
