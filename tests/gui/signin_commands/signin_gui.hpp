#pragma once

// Runs real web views against the application's own handler, access table and
// context, and collects what their pages report: each page makes the sign-in
// calls its query names ("?calls=a,b"), in order, and writes every answer, its
// address, its cookies as found and when it loaded into the URL fragment.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "gui_harness.hpp"
#include "shell_app.hpp"
#include "support/build_settings.hpp"

namespace signin_gui {

using namespace std::chrono_literals;
using nlohmann::json;

inline constexpr const char* kProbeScript = R"JS(
(function () {
  const loaded = Date.now();
  const known = {
    state: ['orvan_signin_state', {}],
    mint: ['orvan_signin_mint', {access: 'page-access-token'}],
    mint_spaces: ['orvan_signin_mint', {access: '   '}],
    mint_missing: ['orvan_signin_mint', {}],
    mint_number: ['orvan_signin_mint', {access: 7}],
    share: ['orvan_signin_share', {ticket: 'page-ticket-0123456789'}],
    share_missing: ['orvan_signin_share', {}],
    forget: ['orvan_signin_forget', {}],
    forget_here: ['orvan_signin_forget_here', {}],
  };
  document.addEventListener('DOMContentLoaded', async () => {
    const query = new URLSearchParams(location.search);
    const cookie = document.cookie;
    if (query.get('cookie') === '1') {
      document.cookie = 'probe=set; max-age=3600; path=/; secure';
    }
    const wanted = (query.get('calls') || '').split(',').filter((id) => id);
    const results = {};
    for (const id of wanted) {
      const [command, args] = known[id.split('@')[0]];
      try {
        results[id] = {ok: true, value: await window.__VITRINE__.core.invoke(command, args)};
      } catch (error) {
        results[id] = {ok: false, error: String(error)};
      }
    }
    // After a forget-here that went through, the shell is sending the page
    // elsewhere: a fragment change now would cancel that navigation.
    if (results.forget_here && results.forget_here.ok) return;
    const where = location.href.split('#')[0];
    location.hash = 'done=' + encodeURIComponent(JSON.stringify({where, cookie, loaded, results}));
  });
})();
)JS";

inline std::string service_page(std::string_view path_and_query) {
    return std::string(support::build_settings::service_origin()) + std::string(path_and_query);
}

inline std::int64_t now_millis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct Report {
    json results = json::object();
    std::string cookie;

    json answer(const std::string& id) const {
        return results.contains(id) ? results.at(id) : json("no answer to " + id);
    }
};

inline json answered(json value) {
    return {{"ok", true}, {"value", std::move(value)}};
}
inline json refused(std::string text) {
    return {{"ok", false}, {"error", std::move(text)}};
}

// A call id may carry "@n" to tell repeated calls of one command apart.

// One page to wait for: `start` runs on the event loop, then the report of
// window `label` from the page at `where` that loaded after the start is
// awaited, and taken no sooner than `settle` after the start.
struct Step {
    std::string name;
    std::string label;
    std::string where;
    std::function<void(const vitrine::App&)> start;
    std::chrono::milliseconds settle{0};
};

inline std::function<void(const vitrine::App&)> send_to(std::string label, std::string url) {
    return [label = std::move(label), url = std::move(url)](const vitrine::App& app) {
        const auto window = app.window(label);
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->webview().navigate(url));
    };
}

inline vitrine::WindowOptions probe_window(std::string label, std::string url) {
    return orvan_test::page_window(std::move(label), std::move(url), {kProbeScript});
}

class StepRunner {
  public:
    explicit StepRunner(std::vector<Step> steps) : steps_(std::move(steps)) {}

    // On the event loop; true once every step has reported.
    bool look(const vitrine::App& app) {
        while (next_ < steps_.size()) {
            const Step& step = steps_[next_];
            if (!started_at_) {
                started_at_ = now_millis();
                if (step.start) {
                    step.start(app);
                }
            }
            if (now_millis() < *started_at_ + step.settle.count()) {
                return false;
            }
            std::optional<Report> report = read_report(app, step, *started_at_);
            if (!report) {
                return false;
            }
            reports_[step.name] = std::move(*report);
            ++next_;
            started_at_.reset();
        }
        return true;
    }

    const Report& report(const std::string& name) const {
        static const Report missing;
        const auto found = reports_.find(name);
        EXPECT_NE(found, reports_.end()) << "no report from step " << name;
        return found == reports_.end() ? missing : found->second;
    }

  private:
    static std::optional<Report> read_report(const vitrine::App& app, const Step& step,
                                             std::int64_t started_at) {
        const auto window = app.window(step.label);
        if (!window) {
            return std::nullopt;
        }
        std::optional<json> report = orvan_test::fragment_json(*window);
        if (!report || (*report)["where"] != step.where ||
            (*report)["loaded"].get<std::int64_t>() < started_at - 50) {
            return std::nullopt;
        }
        return Report{(*report)["results"], (*report)["cookie"].get<std::string>()};
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::optional<std::int64_t> started_at_;
    std::map<std::string, Report> reports_;
};

// Builds the application with the real handler and context, runs `setup` as
// its setup hook and the steps until all have reported or `limit` passed.
inline void run_steps(StepRunner& runner,
                      std::function<support::Expected<void>(vitrine::App&)> setup,
                      std::chrono::seconds limit = 120s) {
    auto builder = orvan_test::shell_builder();
    builder.setup(std::move(setup));
    auto app = builder.build();
    ASSERT_TRUE(app) << app.error();
    orvan_test::run_looking(
        *app, [&](const vitrine::App& running) { return runner.look(running); }, limit);
}

}  // namespace signin_gui
