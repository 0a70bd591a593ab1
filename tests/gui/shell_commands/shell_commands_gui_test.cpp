// The shell's command handler in real web views, behind the framework's
// bridge and the application's real access table: the readiness and gate
// commands answer only the main window on the service's own pages, even
// where the access table admits the caller.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gui_harness.hpp"
#include "page_server.hpp"
#include "shell_app.hpp"
#include "support/build_settings.hpp"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr const char* kBattleLabel = "orvan-battle-1";
constexpr const char* kLocalPage = "vitrine://localhost/index.html";
constexpr const char* kNotOwnReady = "ready: not the application's own page";
constexpr const char* kNotOwnGate = "gate: not the application's own page";

// Makes the calls that the page's query names ("?calls=a,b"), one after the
// other, and reports every answer, with where the page was, in the URL
// fragment, which the test reads back from the web view.
constexpr const char* kProbeScript = R"JS(
(function () {
  const known = {
    ready: ['orvan_app_ready', {}],
    ready_keys: ['orvan_app_ready',
                 {window: 'main', label: 'main', url: location.origin + '/'}],
    ready_bytes: ['orvan_app_ready', new Uint8Array([1, 2, 3])],
    gate_open: ['orvan_gate_open', {}],
    gate_show: ['orvan_gate_show', {}],
    devtools: ['kimo_devtools', {}],
  };
  document.addEventListener('DOMContentLoaded', async () => {
    const wanted = (new URLSearchParams(location.search).get('calls') || '').split(',');
    const results = {};
    for (const id of wanted) {
      const [command, args] = known[id];
      try {
        results[id] = {ok: true, value: await window.__VITRINE__.core.invoke(command, args)};
      } catch (error) {
        results[id] = {ok: false, error: String(error)};
      }
    }
    const where = location.protocol + '//' + location.host + location.pathname;
    location.hash = 'done=' + encodeURIComponent(JSON.stringify({where, results}));
  });
})();
)JS";

std::string service_page(std::string_view path_and_query) {
    return std::string(support::build_settings::service_origin()) + std::string(path_and_query);
}

// What one page reported, and whether its window was visible once it had.
struct Report {
    json results;
    bool visible = false;

    // The answer to the call `id`, or a text saying that there was none.
    json answer(const std::string& id) const {
        if (results.is_object() && results.contains(id)) {
            return results.at(id);
        }
        return "no answer to " + id;
    }
};

// One page to wait for: `start` (run on the event loop) sends a window
// there, then the report of window `label` from page `where` is awaited.
struct Step {
    std::string name;
    std::string label;
    std::string where;
    std::function<void(const vitrine::App&)> start;
};

vitrine::WindowOptions hidden_window(std::string label, std::string url) {
    return orvan_test::page_window(std::move(label), std::move(url), {kProbeScript}, false);
}

// Hides the main window, then sends it to `url`.
std::function<void(const vitrine::App&)> hidden_main_to(std::string url) {
    return [url = std::move(url)](const vitrine::App& app) {
        const auto main = app.window("main");
        ASSERT_TRUE(main);
        ASSERT_TRUE(main->hide());
        ASSERT_TRUE(main->webview().navigate(url));
    };
}

// Walks the steps on the event loop and collects their reports by step name.
class StepRunner {
  public:
    explicit StepRunner(std::vector<Step> steps) : steps_(std::move(steps)) {}

    // Called on the event loop; true once every step has reported.
    bool look(const vitrine::App& app) {
        while (next_ < steps_.size()) {
            const Step& step = steps_[next_];
            if (!started_) {
                started_ = true;
                if (step.start) {
                    step.start(app);
                }
            }
            std::optional<Report> report = read_report(app, step);
            if (!report) {
                return false;
            }
            reports_[step.name] = std::move(*report);
            ++next_;
            started_ = false;
        }
        return true;
    }

    std::map<std::string, Report> take_reports() { return std::move(reports_); }

  private:
    static std::optional<Report> read_report(const vitrine::App& app, const Step& step) {
        const auto window = app.window(step.label);
        if (!window) {
            return std::nullopt;
        }
        std::optional<json> report = orvan_test::fragment_json(*window);
        // A report still showing from the page before is not this step's.
        if (!report || (*report)["where"] != step.where) {
            return std::nullopt;
        }
        const auto visible = window->is_visible();
        return Report{(*report)["results"], visible && *visible};
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool started_ = false;
    std::map<std::string, Report> reports_;
};

class ShellCommandsGui : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        orvan_test::PageServer server;
        ASSERT_TRUE(server.ready());
        reports_ = run_steps();
    }

    static std::map<std::string, Report> run_steps() {
        const std::string own_page = service_page(
            "/app/scada?standalone=1&calls=ready,ready_keys,"
            "ready_bytes,devtools,gate_show");
        const std::string refused_calls = "calls=ready,ready_bytes,gate_open,gate_show";
        StepRunner runner({
            {"battle window", kBattleLabel, service_page("/app/scada"), nullptr},
            {"own page", "main", service_page("/app/scada"), nullptr},
            {"local page", "main", kLocalPage,
             hidden_main_to(std::string(kLocalPage) + "?" + refused_calls)},
            {"own host, other path", "main", service_page("/other/path"),
             hidden_main_to(service_page("/other/path?calls=ready,gate_open#start"))},
        });

        auto builder = orvan_test::shell_builder();
        builder.setup([&](vitrine::App& app) -> support::Expected<void> {
            const std::string battle_page = service_page("/app/scada?" + refused_calls);
            return orvan_test::open_windows(
                app, {hidden_window("main", own_page), hidden_window(kBattleLabel, battle_page)});
        });
        auto app = builder.build();
        EXPECT_TRUE(app) << (app ? "" : app.error());
        if (!app) {
            return {};
        }
        // The loop is ended when the pages take too long.
        orvan_test::run_looking(
            *app, [&](const vitrine::App& running) { return runner.look(running); }, 90s);
        return runner.take_reports();
    }

    static const Report& report(const std::string& step) {
        static const Report missing{json::object(), false};
        const auto found = reports_.find(step);
        EXPECT_NE(found, reports_.end()) << "no report from the " << step;
        return found == reports_.end() ? missing : found->second;
    }

    static json answered(json value) { return {{"ok", true}, {"value", std::move(value)}}; }
    static json refused(std::string text) { return {{"ok", false}, {"error", std::move(text)}}; }

    static inline std::map<std::string, Report> reports_;
};

TEST_F(ShellCommandsGui, OwnPageIsConfirmedAndItsHiddenWindowShown) {
    const Report& own = report("own page");
    EXPECT_EQ(own.answer("ready"), answered(nullptr));
    // The commands read no keys: whatever the page sends, the calling window decides.
    EXPECT_EQ(own.answer("ready_keys"), answered(nullptr));
    EXPECT_EQ(own.answer("ready_bytes"), answered(nullptr));
    EXPECT_EQ(own.answer("gate_show"), answered(nullptr));
    EXPECT_TRUE(own.visible);
}

TEST_F(ShellCommandsGui, OtherPathOnTheServiceHostIsStillTheOwnPage) {
    const Report& other = report("own host, other path");
    EXPECT_EQ(other.answer("ready"), answered(nullptr));
    EXPECT_EQ(other.answer("gate_open"), answered(nullptr));
    EXPECT_TRUE(other.visible);
}

TEST_F(ShellCommandsGui, AdmittedCallersThatAreNotTheOwnPageAreRefused) {
    // The access table lets both through to the handler; the own-page rule
    // refuses them there, and their hidden windows stay hidden.
    for (const char* step : {"battle window", "local page"}) {
        SCOPED_TRACE(step);
        const Report& r = report(step);
        EXPECT_EQ(r.answer("ready"), refused(kNotOwnReady));
        EXPECT_EQ(r.answer("ready_bytes"), refused(kNotOwnReady));
        EXPECT_EQ(r.answer("gate_open"), refused(kNotOwnGate));
        EXPECT_EQ(r.answer("gate_show"), refused(kNotOwnGate));
        EXPECT_FALSE(r.visible);
    }
}

TEST_F(ShellCommandsGui, NameWithoutHandlerIsLeftToTheFramework) {
    // Admitted by the table, unknown to the handler: the framework's text.
    EXPECT_EQ(report("own page").answer("devtools"), refused("Command kimo_devtools not found"));
}

}  // namespace
