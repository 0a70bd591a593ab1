// The main window's page drives a whole update: a refused unsigned package,
// then a signed one received in pieces with a progress event for each, its
// install through a fake xdg-open, and the shell's own exit afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "main/dispatcher.hpp"
#include "main/update_slot.hpp"
#include "orvan/config/app_context.hpp"
#include "support/env.hpp"
#include "update_fixture.hpp"
#include "vitrine/app.hpp"
#include "vitrine/invocation.hpp"
#include "vitrine/window.hpp"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;
using namespace update_test;

constexpr const char* kLocalPage = "vitrine://localhost/index.html";

// Runs the calls in `window.__UPDATE_PLAN__` one after the other, listening
// to the progress events meanwhile; reports answers and events in the URL
// fragment.
constexpr const char* kDriverScript = R"JS(
(function () {
  document.addEventListener('DOMContentLoaded', async () => {
    const events = [];
    const keyOrders = [];
    await window.__VITRINE__.event.listen('orvan://update-progress', e => {
      events.push(e.payload);
      keyOrders.push(Object.keys(e.payload).join(','));
    });
    const results = [];
    for (const [command, args] of window.__UPDATE_PLAN__) {
      try {
        results.push({ok: true, value: await window.__VITRINE__.core.invoke(command, args)});
      } catch (error) {
        results.push({ok: false, error: String(error)});
      }
    }
    await new Promise(resolve => setTimeout(resolve, 100));
    location.hash = 'done=' + encodeURIComponent(JSON.stringify({results, events, keyOrders}));
  });
})();
)JS";

constexpr const char* kFakeXdgOpen = R"SH(#!/bin/sh
record="$(dirname "$0")/../xdg-open.args"
printf '%s\n' "$@" > "$record.part"
mv "$record.part" "$record"
)SH";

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

std::optional<json> read_results(const vitrine::App& app) {
    const auto window = app.window("main");
    if (!window) {
        return std::nullopt;
    }
    const auto url = window->webview().current_url();
    const auto at = url ? url->find("#done=") : std::string::npos;
    if (at == std::string::npos) {
        return std::nullopt;
    }
    json results = json::parse(percent_decode(url->substr(at + 6)), nullptr, false);
    return results.is_discarded() ? std::nullopt : std::optional<json>(results);
}

struct PageRun {
    json page;
    int exit_code = -1;
    bool ended_by_itself = false;
};

PageRun run_page(const std::string& plan_script) {
    vitrine::Builder builder;
    builder.context(orvan::config::build_app_context());
    builder.invoke_handler(orvan::app_invoke_handler);
    builder.setup([plan_script](vitrine::App& app) -> support::Expected<void> {
        app.manage(orvan::UpdateSlot{});
        vitrine::WindowOptions options;
        options.label = "main";
        options.first_page = vitrine::FirstPage::url(kLocalPage);
        options.visible = false;
        options.init_scripts = {plan_script, kDriverScript};
        auto window = app.open_window(std::move(options));
        if (!window) {
            return support::unexpected(window.error());
        }
        return {};
    });
    auto app = builder.build();
    EXPECT_TRUE(app) << (app ? "" : app.error());
    PageRun run;
    if (!app) {
        return run;
    }
    std::atomic<bool> ended{false};
    std::atomic<bool> gave_up{false};
    auto look = [&, app = *app] {
        if (run.page.is_null()) {
            if (auto found = read_results(app)) {
                run.page = std::move(*found);
            }
        }
    };
    std::thread ticker([&, app = *app] {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
            if (!app.post(look)) {
                return;
            }
        }
        if (!ended) {
            gave_up = true;
            app.exit(1);
        }
    });
    run.exit_code = app->run();
    ended = true;
    ticker.join();
    run.ended_by_itself = !gave_up;
    return run;
}

TEST(UpdateGui, APageInstallsASignedPackageAndTheShellEnds) {
    ScratchDir scratch;
    const fs::path tmp = scratch.path() / "tmp";
    fs::create_directories(scratch.path() / "bin");
    fs::create_directories(tmp);
    std::ofstream(scratch.path() / "bin/xdg-open") << kFakeXdgOpen;
    fs::permissions(scratch.path() / "bin/xdg-open", fs::perms::owner_all);
    support::set_env_var("PATH", (scratch.path() / "bin").string() + ":" +
                                     support::read_env_var("PATH").value_or("/usr/bin:/bin"));
    support::set_env_var("TMPDIR", tmp.string());

    const TestSigners signers(scratch.path());
    const DebMembers members = make_deb_members(scratch.path());
    const std::string unsigned_deb =
        read_file(pack_deb(scratch.path(), "unsigned.deb", members, signers, ""));
    const std::string signed_deb =
        read_file(pack_deb(scratch.path(), "signed.deb", members, signers, "signer"));
    const std::size_t cut =
        signed_deb.size() / 3 / 3 * 3;  // whole groups, so each piece stands alone

    json plan = json::array();
    plan.push_back({"orvan_update_chunk", {{"data", "TWFu"}}});
    plan.push_back({"orvan_update_begin", {{"filename", "unsigned.deb"}, {"total", nullptr}}});
    plan.push_back({"orvan_update_chunk", {{"data", base64(unsigned_deb)}}});
    plan.push_back({"orvan_update_install", json::object()});
    plan.push_back({"orvan_update_begin",
                    {{"filename", "C:\\dl\\Orvan 2.0.deb"}, {"total", signed_deb.size()}}});
    plan.push_back({"orvan_update_chunk", {{"data", base64(signed_deb.substr(0, cut))}}});
    plan.push_back({"orvan_update_chunk", {{"data", base64(signed_deb.substr(cut, cut))}}});
    plan.push_back({"orvan_update_chunk", {{"data", base64(signed_deb.substr(2 * cut))}}});
    plan.push_back({"orvan_update_install", json::object()});
    const PageRun run = run_page("window.__UPDATE_PLAN__ = " + plan.dump() + ";");

    ASSERT_TRUE(run.page.is_object()) << "the page never reported";
    const json& results = run.page["results"];
    ASSERT_EQ(results.size(), plan.size());
    const std::string installer = (tmp / "orvan-update" / "Orvan2.0.deb").string();
    const std::uint64_t size = signed_deb.size();
    EXPECT_EQ(results[0], (json{{"ok", false}, {"error", "no download in progress"}}));
    EXPECT_EQ(results[1],
              (json{{"ok", true}, {"value", (tmp / "orvan-update/unsigned.deb").string()}}));
    EXPECT_EQ(results[3], (json{{"ok", false}, {"error", "installer signature not accepted"}}));
    EXPECT_EQ(results[4], (json{{"ok", true}, {"value", installer}}));
    EXPECT_EQ(results[5], (json{{"ok", true}, {"value", cut}}));
    EXPECT_EQ(results[7], (json{{"ok", true}, {"value", size}}));
    EXPECT_EQ(results[8], (json{{"ok", true}, {"value", installer}}));

    const json expected_events = {
        {{"received", unsigned_deb.size()}, {"total", 0}, {"percent", -1}},
        {{"received", cut}, {"total", size}, {"percent", 33}},
        {{"received", 2 * cut}, {"total", size}, {"percent", 67}},
        {{"received", size}, {"total", size}, {"percent", 100}},
    };
    EXPECT_EQ(run.page["events"], expected_events);
    EXPECT_EQ(run.page["keyOrders"], json(std::vector<std::string>(4, "received,total,percent")));

    // Only the signed package was handed on, and the shell then ended with 0
    // without anyone closing it.
    EXPECT_EQ(read_file(scratch.path() / "xdg-open.args"), installer + "\n");
    EXPECT_TRUE(run.ended_by_itself);
    EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
