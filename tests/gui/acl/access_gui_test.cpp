// Pages in real web views call commands through the bridge; the access table
// decides by window label and page origin before any handler runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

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

std::string percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct Probe {
    std::string label;
    vitrine::FirstPage page;
};

class AccessGui : public testing::Test {
  protected:
    // Opens one window per probe, waits for each page's report and returns
    // the reports by window label.
    std::map<std::string, nlohmann::json> run_probes(const std::vector<Probe>& probes) {
        std::map<std::string, nlohmann::json> reports;
        auto context = orvan::config::build_app_context();
        vitrine::Builder builder;
        builder.context(std::move(context));
        builder.invoke_handler([this](vitrine::Invocation call) {
            if (call.command() != "tts_available") {
                return false;
            }
            ++handled_;
            call.resolve("handled");
            return true;
        });
        builder.setup([&](vitrine::App& app) -> support::Expected<void> {
            for (const auto& probe : probes) {
                vitrine::WindowOptions options;
                options.label = probe.label;
                options.first_page = probe.page;
                options.init_scripts = {kProbeScript};
                auto window = app.open_window(std::move(options));
                if (!window) {
                    return support::unexpected(window.error());
                }
            }
            return {};
        });
        auto app = builder.build();
        EXPECT_TRUE(app) << (app ? "" : app.error());
        if (!app) {
            return reports;
        }
        // The reports are read on the event-loop thread; the ticker only
        // posts the next look.
        std::atomic<bool> finished{false};
        auto look = [&, app = *app] {
            for (const auto& probe : probes) {
                auto window = app.window(probe.label);
                auto url = window ? window->webview().current_url()
                                  : support::Expected<std::string>(support::unexpected("gone"));
                const auto at = url ? url->find("#done=") : std::string::npos;
                if (at != std::string::npos && !reports.contains(probe.label)) {
                    reports[probe.label] =
                        nlohmann::json::parse(percent_decode(url->substr(at + 6)));
                }
            }
            if (reports.size() == probes.size() && !finished.exchange(true)) {
                app.exit(0);
            }
        };
        std::thread ticker([&, app = *app] {
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            while (!finished && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(100ms);
                if (!app.post(look)) {
                    return;
                }
            }
            if (!finished.exchange(true)) {
                app.exit(0);
            }
        });
        app->run();
        ticker.join();
        return reports;
    }

    std::atomic<int> handled_{0};
};

TEST_F(AccessGui, WindowLabelAndOriginDecideBeforeAnyHandler) {
    orvan_test::PageServer server;
    ASSERT_TRUE(server.ready());
    const auto remote = vitrine::FirstPage::url(
        std::string(support::build_settings::service_origin()) + "/app/scada?standalone=1");
    const auto reports = run_probes({{"main", remote},
                                     {"orvan-game", remote},
                                     {"orvan-battle-1", vitrine::FirstPage::asset("index.html")}});
    ASSERT_EQ(reports.size(), 3u);

    for (const char* admitted : {"main", "orvan-battle-1"}) {
        SCOPED_TRACE(admitted);
        const auto& r = reports.at(admitted);
        EXPECT_EQ(r["tts_available"], (nlohmann::json{{"ok", true}, {"value", "handled"}}));
        EXPECT_EQ(r["plugin:app|vitrine_version"],
                  (nlohmann::json{{"ok", true}, {"value", vitrine::framework_version()}}));
        EXPECT_EQ(r["kimo_devtools"]["error"], "Command kimo_devtools not found");
        EXPECT_EQ(r["plugin:window|set_size"]["error"],
                  "Command plugin:window|set_size not allowed by ACL");
    }
    const auto& refused = reports.at("orvan-game");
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
