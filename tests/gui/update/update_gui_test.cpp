// The main window's page drives a whole update: a refused unsigned package,
// then a signed one received in pieces with a progress event for each, its
// install through a fake xdg-open, and the shell's own exit afterwards.
#include <gtest/gtest.h>

#include <cmath>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "appimage_fixture.hpp"
#include "gui_harness.hpp"
#include "shell_app.hpp"
#include "support/env.hpp"
#include "update_fixture.hpp"
#include "updates/update_slot.hpp"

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
    const times = [];
    for (const [command, args] of window.__UPDATE_PLAN__) {
      const sent = Date.now();
      try {
        results.push({ok: true, value: await window.__VITRINE__.core.invoke(command, args)});
      } catch (error) {
        results.push({ok: false, error: String(error)});
      }
      times.push({sent, answered: Date.now()});
    }
    await new Promise(resolve => setTimeout(resolve, 100));
    location.hash =
        'done=' + encodeURIComponent(JSON.stringify({results, times, events, keyOrders}));
  });
})();
)JS";

constexpr const char* kFakeXdgOpen = R"SH(#!/bin/sh
record="$(dirname "$0")/../xdg-open.args"
printf '%s\n' "$@" > "$record.part"
mv "$record.part" "$record"
)SH";

struct PageRun {
    json page;
    int exit_code = -1;
    bool ended_by_itself = false;
    std::int64_t ended_ms = 0;  // when the loop ended, in the page's clock (ms since the epoch)
};

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

PageRun run_page(const std::string& plan_script) {
    auto builder = orvan_test::shell_builder();
    builder.setup([plan_script](vitrine::App& app) -> support::Expected<void> {
        app.manage(orvan::UpdateSlot{});
        return orvan_test::open_windows(
            app,
            {orvan_test::page_window("main", kLocalPage, {plan_script, kDriverScript}, false)});
    });
    auto app = builder.build();
    EXPECT_TRUE(app) << (app ? "" : app.error());
    PageRun run;
    if (!app) {
        return run;
    }
    // The shell is to end by itself: the look only keeps the page's report.
    const auto end = orvan_test::run_looking(
        *app,
        [&](const vitrine::App& running) {
            if (run.page.is_null()) {
                if (auto found = orvan_test::fragment_json(running, "main")) {
                    run.page = std::move(*found);
                }
            }
            return false;
        },
        60s, 20ms, 1);
    run.ended_ms = now_ms();
    run.exit_code = end.exit_code;
    run.ended_by_itself = !end.timed_out;
    return run;
}

// The share of the package received, rounded half away from zero: the
// package's size varies a little with its signature, so the pieces do too.
long percent_of(std::uint64_t received, std::uint64_t total) {
    return std::lround(static_cast<double>(received) / static_cast<double>(total) * 100.0);
}

TEST(UpdateGui, APageInstallsASignedPackageAndTheShellEnds) {
    ScratchDir scratch;
    const fs::path tmp = scratch.path() / "tmp";
    fs::create_directories(scratch.path() / "bin");
    fs::create_directories(tmp);
    std::ofstream(scratch.path() / "bin/xdg-open") << kFakeXdgOpen;
    fs::permissions(scratch.path() / "bin/xdg-open", fs::perms::owner_all);
    const ScopedEnv env{{"PATH", (scratch.path() / "bin").string() + ":" +
                                     support::read_env_var("PATH").value_or("/usr/bin:/bin")},
                        {"TMPDIR", tmp.string()}};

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
    const std::string received = (tmp / "orvan-update" / "Orvan2.0.deb").string();
    // Once checked, the installer is started from where the page cannot change it.
    const std::string installer = (tmp / "orvan-update" / "checked" / "Orvan2.0.deb").string();
    const std::uint64_t size = signed_deb.size();
    EXPECT_EQ(results[0], (json{{"ok", false}, {"error", "no download in progress"}}));
    EXPECT_EQ(results[1],
              (json{{"ok", true}, {"value", (tmp / "orvan-update/unsigned.deb").string()}}));
    EXPECT_EQ(results[3], (json{{"ok", false}, {"error", "installer signature not accepted"}}));
    EXPECT_EQ(results[4], (json{{"ok", true}, {"value", received}}));
    EXPECT_EQ(results[5], (json{{"ok", true}, {"value", cut}}));
    EXPECT_EQ(results[7], (json{{"ok", true}, {"value", size}}));
    EXPECT_EQ(results[8], (json{{"ok", true}, {"value", installer}}));

    const json expected_events = {
        {{"received", unsigned_deb.size()}, {"total", 0}, {"percent", -1}},
        {{"received", cut}, {"total", size}, {"percent", percent_of(cut, size)}},
        {{"received", 2 * cut}, {"total", size}, {"percent", percent_of(2 * cut, size)}},
        {{"received", size}, {"total", size}, {"percent", 100}},
    };
    EXPECT_EQ(run.page["events"], expected_events);
    EXPECT_EQ(run.page["keyOrders"], json(std::vector<std::string>(4, "received,total,percent")));

    // Only the signed package was handed on, and the shell then ended with 0
    // without anyone closing it.
    EXPECT_EQ(read_file(scratch.path() / "xdg-open.args"), installer + "\n");
    EXPECT_TRUE(run.ended_by_itself);
    EXPECT_EQ(run.exit_code, 0);
    // The shell ends no sooner than 900 ms after the install was asked for,
    // and well within a generous bound after its answer.
    const json& install_times = run.page["times"][8];
    EXPECT_GE(run.ended_ms - install_times["sent"].get<std::int64_t>(), 900);
    EXPECT_LE(run.ended_ms - install_times["answered"].get<std::int64_t>(), 10000);
}

TEST(UpdateGui, APageInstallsASignedAppImageAndTheProgramInItRuns) {
    ScratchDir scratch;
    const fs::path tmp = scratch.path() / "tmp";
    fs::create_directories(tmp);
    const fs::path record = scratch.path() / "appimage.started";
    const ScopedEnv env{{"TMPDIR", tmp.string()}, {"ORVAN_FAKE_APPIMAGE_RECORD", record.string()}};
    const TestSigners signers(scratch.path());
    const fs::path appimage = make_appimage(scratch.path(), "Orvan.AppImage");
    sign_appimage(appimage, signers, "signer");
    const std::string bytes = read_file(appimage);

    json plan = json::array();
    plan.push_back({"orvan_update_begin", {{"filename", "Orvan-2.0-x86_64.AppImage"}}});
    plan.push_back({"orvan_update_chunk", {{"data", base64(bytes)}}});
    plan.push_back({"orvan_update_install", json::object()});
    const PageRun run = run_page("window.__UPDATE_PLAN__ = " + plan.dump() + ";");

    ASSERT_TRUE(run.page.is_object()) << "the page never reported";
    const std::string installer =
        (tmp / "orvan-update" / "checked" / "Orvan-2.0-x86_64.AppImage").string();
    EXPECT_EQ(run.page["results"][1], (json{{"ok", true}, {"value", bytes.size()}}));
    EXPECT_EQ(run.page["results"][2], (json{{"ok", true}, {"value", installer}}));
    EXPECT_EQ(read_file(record), installer + "\n");  // the program in the AppImage ran
    EXPECT_TRUE(run.ended_by_itself);
    EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
