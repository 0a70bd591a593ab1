// The window commands as a page calls them: through the framework's bridge,
// the application's access table and the shell's real command handler, in
// real web views on the local service, under a window manager that carries
// out what the commands ask of a window. Each case runs an application whose
// loop runs on the test's main thread while a driver thread plays the pages:
// it runs a call in a page and reads the answer back from the page's address.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/start_address.hpp"
#include "gui_harness.hpp"
#include "page_server.hpp"
#include "shell_app.hpp"
#include "support/build_settings.hpp"
#include "support/url.hpp"
#include "vitrine/app.hpp"
#include "vitrine/invocation.hpp"
#include "vitrine/window.hpp"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr const char* kBrandTitle = "\u0627\u0631\u0648\u0627\u0646";

std::string service_page(std::string_view path_and_query) {
    return std::string(support::build_settings::service_origin()) + std::string(path_and_query);
}

std::string serialized_start_url() {
    const auto start = support::parse_url(orvan::builtin_start_url());
    return start ? start->serialized() : "start address does not parse";
}

using orvan_test::command_output;
using orvan_test::eventually;
using orvan_test::has_size;
using orvan_test::holds;

std::string size_text(const vitrine::Window& window) {
    const auto size = window.inner_size();
    return size ? std::to_string(size->width) + " x " + std::to_string(size->height)
                : "error: " + size.error();
}

std::string title_of(const vitrine::Window& window) {
    const auto title = window.title();
    return title ? *title : "error: " + title.error();
}

// Where the X server has the client window titled `title` (a plain word):
// its centre, or nullopt when it is not found.
std::optional<std::pair<int, int>> window_centre(const std::string& title) {
    const std::string info = command_output("xwininfo -name '" + title + "'");
    auto field = [&](const std::string& label) -> std::optional<int> {
        const auto at = info.find(label + ":");
        if (at == std::string::npos) {
            return std::nullopt;
        }
        return std::stoi(info.substr(at + label.size() + 1));
    };
    const auto x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
    const auto w = field("Width"), h = field("Height");
    if (!x || !y || !w || !h) {
        return std::nullopt;
    }
    return std::pair{*x + *w / 2, *y + *h / 2};
}

// The page side of a case: runs calls in a window's page and reads their
// answers, and the globals its init script set, from its address.
class Pages {
  public:
    explicit Pages(vitrine::App app) : app_(std::move(app)) {}

    const vitrine::App& app() const { return app_; }

    // The window labelled `label`, once it is open and its page has loaded.
    std::optional<vitrine::Window> loaded(const std::string& label) {
        std::optional<vitrine::Window> window;
        const bool ready = eventually([&] {
            window = app_.window(label);
            if (!window) {
                return false;
            }
            const std::string mark = next_mark();
            (void)window->webview().evaluate_script(
                "if (document.readyState === 'complete' && location.protocol === 'https:') "
                "location.hash = '" +
                mark + "';");
            std::this_thread::sleep_for(100ms);
            const auto url = window->webview().current_url();
            return url && url->ends_with("#" + mark);
        });
        return ready ? window : std::nullopt;
    }

    // What the page got for `command` with `args`: {ok, value} or {ok, error}.
    json call(const vitrine::Window& window, const std::string& command, const json& args) {
        return run_in_page(window,
                           "try { r = {ok: true, value: await window.__VITRINE__.core.invoke(" +
                               json(command).dump() + ", " + args.dump() +
                               ")}; } catch (e) { r = {ok: false, error: String(e)}; }");
    }

    // The globals that the window's init script set for its page.
    json globals(const vitrine::Window& window) {
        return run_in_page(window,
                           "r = {panel: window.__OV_PANEL_URL, lang: typeof window.__OV_BOOT_LANG, "
                           "desktop: window.__ORVAN_DESKTOP__ === true, "
                           "guard: window.__OV_SCOPE_GUARD__ === true};");
    }

    // The page's address without its fragment, which the calls write to.
    static std::string page_address(const vitrine::Window& window) {
        const auto url = window.webview().current_url();
        if (!url) {
            return "error: " + url.error();
        }
        return url->substr(0, url->find('#'));
    }

  private:
    std::string next_mark() { return "m" + std::to_string(++marks_); }

    // Runs `body` (which sets r) in the page and waits for r to show in the
    // page's fragment.
    json run_in_page(const vitrine::Window& window, const std::string& body) {
        const std::string mark = next_mark();
        const auto ran = window.webview().evaluate_script(
            "(async () => { let r; " + body + " location.hash = '" + mark +
            "=' + encodeURIComponent(JSON.stringify(r)); })();");
        if (!ran) {
            return "could not run: " + ran.error();
        }
        json answer = "no answer";
        eventually([&] {
            auto found = orvan_test::fragment_json(window, mark);
            if (found) {
                answer = std::move(*found);
            }
            return found.has_value();
        });
        return answer;
    }

    vitrine::App app_;
    int marks_ = 0;
};

json answered() {
    return {{"ok", true}, {"value", nullptr}};
}

json refused(const std::string& text) {
    return {{"ok", false}, {"error", text}};
}

class WindowCommandsGui : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new orvan_test::PageServer();
        ASSERT_TRUE(server_->ready());
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    // Runs `scenario` with the main window open on the service's panel page,
    // through the application's real context and command handler.
    static void run_app(const std::function<void(Pages&, const vitrine::Window& main)>& scenario) {
        std::thread driver;
        auto builder = orvan_test::shell_builder();
        builder.setup([&](vitrine::App& app) -> support::Expected<void> {
            vitrine::WindowOptions main;
            main.label = "main";
            main.title = "Main";
            main.first_page = vitrine::FirstPage::url(service_page("/app/scada?standalone=1"));
            main.inner_size = {900, 600};
            const auto opened = app.open_window(std::move(main));
            if (!opened) {
                return support::unexpected(opened.error());
            }
            driver = std::thread([&scenario, app] {
                Pages pages(app);
                if (const auto main_window = pages.loaded("main")) {
                    scenario(pages, *main_window);
                } else {
                    ADD_FAILURE() << "the main window's page did not load";
                }
                app.exit(0);
            });
            return {};
        });
        auto app = builder.build();
        ASSERT_TRUE(app) << app.error();
        EXPECT_EQ(app->run(), 0);
        if (driver.joinable()) {
            driver.join();
        }
    }

    static inline orvan_test::PageServer* server_ = nullptr;
};

TEST_F(WindowCommandsGui, OpensPanelWindowsWithTheirLabelTitleSizeAndScript) {
    run_app([](Pages& pages, const vitrine::Window& main) {
        const std::string battle_url = service_page("/app/other?x=1");
        EXPECT_EQ(pages.call(main, "orvan_open_window",
                             {{"url", battle_url},
                              {"label", "orvan-battle-7"},
                              {"title", "Battle"},
                              {"width", 100},
                              {"height", 100}}),
                  answered());
        // Without a label or title: the default label and the brand title;
        // without a size: 1280 x 800. The label loses what it may not hold.
        EXPECT_EQ(pages.call(main, "orvan_open_window",
                             {{"url", service_page("/app/game")}, {"label", nullptr}}),
                  answered());
        EXPECT_EQ(pages.call(main, "orvan_open_window",
                             {{"url", service_page("/app/third")},
                              {"label", "private room/1"},
                              {"title", ""},
                              {"width", 1000}}),
                  answered());

        const auto battle = pages.loaded("orvan-battle-7");
        const auto game = pages.loaded("orvan-game");
        const auto third = pages.loaded("privateroom1");
        ASSERT_TRUE(battle && game && third);
        EXPECT_EQ(pages.app().windows().size(), 4u);

        EXPECT_EQ(Pages::page_address(*battle), battle_url);
        EXPECT_EQ(title_of(*battle), "Battle");
        EXPECT_TRUE(eventually([&] {
            return has_size(*battle, {480, 360});
        })) << size_text(*battle);

        EXPECT_EQ(Pages::page_address(*game), service_page("/app/game"));
        EXPECT_EQ(title_of(*game), kBrandTitle);
        EXPECT_TRUE(eventually([&] { return has_size(*game, {1280, 800}); })) << size_text(*game);

        EXPECT_EQ(title_of(*third), "");
        EXPECT_TRUE(eventually([&] { return has_size(*third, {1000, 800}); })) << size_text(*third);

        // Every panel window is told the built-in start address, never a boot
        // language, and gets the bridge and the scope guard.
        const json want = {{"panel", serialized_start_url()},
                           {"lang", "undefined"},
                           {"desktop", true},
                           {"guard", true}};
        EXPECT_EQ(pages.globals(*battle), want);
        EXPECT_EQ(pages.globals(*game), want);
        EXPECT_EQ(pages.globals(*third), want);
    });
}

TEST_F(WindowCommandsGui, AnOpenLabelIsOnlyBroughtToTheFront) {
    run_app([](Pages& pages, const vitrine::Window& main) {
        const std::string first_url = service_page("/app/other?x=1");
        ASSERT_EQ(pages.call(main, "orvan_open_window",
                             {{"url", first_url}, {"label", "orvan-battle-1"}, {"title", "First"}}),
                  answered());
        const auto battle = pages.loaded("orvan-battle-1");
        ASSERT_TRUE(battle);
        ASSERT_TRUE(eventually([&] { return has_size(*battle, {1280, 800}); }));
        ASSERT_TRUE(main.focus());
        ASSERT_TRUE(eventually([&] { return holds(main.is_focused()); }));

        // The same label (after cleaning) with another address, size and title.
        EXPECT_EQ(pages.call(main, "orvan_open_window",
                             {{"url", service_page("/app/elsewhere")},
                              {"label", "orvan-battle-1 "},
                              {"title", "Second"},
                              {"width", 600},
                              {"height", 400}}),
                  answered());
        EXPECT_TRUE(eventually([&] { return holds(battle->is_focused()); }));
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(Pages::page_address(*battle), first_url);
        EXPECT_EQ(title_of(*battle), "First");
        EXPECT_TRUE(has_size(*battle, {1280, 800})) << size_text(*battle);
        EXPECT_EQ(pages.app().windows().size(), 2u);

        // "main" names the main window: it comes up, nothing opens.
        EXPECT_EQ(pages.call(main, "orvan_open_window",
                             {{"url", service_page("/app/new")}, {"label", "main"}}),
                  answered());
        EXPECT_TRUE(eventually([&] { return holds(main.is_focused()); }));
        EXPECT_EQ(pages.app().windows().size(), 2u);
        EXPECT_EQ(Pages::page_address(main), service_page("/app/scada?standalone=1"));
    });
}

TEST_F(WindowCommandsGui, AddressesOffTheServiceHostAreRefused) {
    run_app([](Pages& pages, const vitrine::Window& main) {
        const std::string other_port = "https://localhost:1/app/scada";
        const std::pair<std::string, std::string> cases[] = {
            {"https://example.com/app/scada", "foreign host refused"},
            {"http://localhost:48443/app/scada", "foreign host refused"},
            {"data:text/html,<p>localhost</p>", "foreign host refused"},
            {"https://localhost.example.com/", "foreign host refused"},
            {"/app/scada", "bad address"},
            {"localhost:48443/app/scada", "foreign host refused"},  // scheme "localhost"
        };
        for (const auto& [url, error] : cases) {
            SCOPED_TRACE(url);
            EXPECT_EQ(pages.call(main, "orvan_open_window", {{"url", url}}),
                      refused("orvan_open_window: " + error));
            // The second instance's refusals carry no command prefix.
            EXPECT_EQ(pages.call(main, "orvan_open_app_window", {{"url", url}}), refused(error));
        }
        // A missing or mistyped argument is the framework's text; nothing opens.
        const json missing = pages.call(main, "orvan_open_window", {{"label", "orvan-battle-2"}});
        EXPECT_EQ(missing.value("ok", true), false);
        EXPECT_NE(missing.value("error", "").find("url"), std::string::npos) << missing;
        const json mistyped = pages.call(main, "orvan_open_window",
                                         {{"url", service_page("/app/x")}, {"width", "wide"}});
        EXPECT_EQ(mistyped.value("ok", true), false);
        EXPECT_NE(mistyped.value("error", "").find("width"), std::string::npos) << mistyped;
        EXPECT_EQ(pages.app().windows().size(), 1u);

        // Another port on the service's host is the service's.
        EXPECT_EQ(pages.call(main, "orvan_open_window", {{"url", other_port}}), answered());
        EXPECT_TRUE(eventually([&] { return pages.app().window("orvan-game").has_value(); }));
    });
}

TEST_F(WindowCommandsGui, SizeClampsLeavesMaximizedAndFullScreenAndCentres) {
    run_app([](Pages& pages, const vitrine::Window& main) {
        ASSERT_EQ(pages.call(main, "orvan_open_window",
                             {{"url", service_page("/app/other")},
                              {"label", "orvan-battle-ctl"},
                              {"title", "Ctl"},
                              {"width", 500},
                              {"height", 400}}),
                  answered());
        const auto ctl = pages.loaded("orvan-battle-ctl");
        ASSERT_TRUE(ctl);
        auto op = [&](const json& args) { return pages.call(*ctl, "orvan_window_ctl", args); };

        EXPECT_EQ(op({{"op", "size"}, {"width", 700}, {"height", 500}}), answered());
        EXPECT_TRUE(eventually([&] { return has_size(*ctl, {700, 500}); })) << size_text(*ctl);
        // The framework centres the frame the window has now, not one still
        // being resized, so the centring is looked at once the window already
        // has the size asked for.
        EXPECT_EQ(op({{"op", "size"}, {"width", 700}, {"height", 500}}), answered());
        EXPECT_TRUE(eventually([&] {
            const auto centre = window_centre("Ctl");
            return centre && std::abs(centre->first - 960) <= 2 &&
                   std::abs(centre->second - 540) <= 40;
        })) << "the window was not centred: "
            << command_output("xwininfo -name Ctl");

        EXPECT_EQ(op({{"op", "size"}}), answered());
        EXPECT_TRUE(eventually([&] { return has_size(*ctl, {1280, 800}); })) << size_text(*ctl);
        EXPECT_EQ(op({{"op", "size"}, {"width", 100}, {"height", 100}}), answered());
        EXPECT_TRUE(eventually([&] { return has_size(*ctl, {320, 240}); })) << size_text(*ctl);

        EXPECT_EQ(op({{"op", "maximize"}}), answered());
        EXPECT_TRUE(eventually([&] { return holds(ctl->is_maximized()); }));
        EXPECT_EQ(op({{"op", "size"}, {"width", 640}, {"height", 480}}), answered());
        EXPECT_TRUE(eventually([&] { return !holds(ctl->is_maximized()); }));
        EXPECT_TRUE(eventually([&] { return has_size(*ctl, {640, 480}); })) << size_text(*ctl);

        EXPECT_EQ(op({{"op", "fullscreen"}}), answered());
        EXPECT_TRUE(eventually([&] { return holds(ctl->is_fullscreen()); }));
        EXPECT_EQ(op({{"op", "size"}, {"width", 800}, {"height", 600}}), answered());
        EXPECT_TRUE(eventually([&] { return !holds(ctl->is_fullscreen()); }));
        EXPECT_TRUE(eventually([&] { return has_size(*ctl, {800, 600}); })) << size_text(*ctl);

        // Refused before anything happens: the size stays.
        EXPECT_EQ(op({{"op", "Size"}}), refused("orvan_window_ctl: unknown op"));
        EXPECT_EQ(op({{"op", "size "}}), refused("orvan_window_ctl: unknown op"));
        const json mistyped = op({{"op", "size"}, {"width", "wide"}});
        EXPECT_EQ(mistyped.value("ok", true), false);
        EXPECT_NE(mistyped.value("error", "").find("width"), std::string::npos) << mistyped;
        const json no_op = op({{"width", 400}});
        EXPECT_NE(no_op.value("error", "").find("op"), std::string::npos) << no_op;
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(has_size(*ctl, {800, 600})) << size_text(*ctl);
        // The main window was never touched.
        EXPECT_TRUE(has_size(main, {900, 600})) << size_text(main);
    });
}

TEST_F(WindowCommandsGui, FramesFocusAndClose) {
    run_app([](Pages& pages, const vitrine::Window& main) {
        ASSERT_EQ(pages.call(main, "orvan_open_window",
                             {{"url", service_page("/app/other")}, {"label", "private-ctl"}}),
                  answered());
        const auto ctl = pages.loaded("private-ctl");
        ASSERT_TRUE(ctl);
        auto op = [&](const char* name) {
            return pages.call(*ctl, "orvan_window_ctl", {{"op", name}});
        };

        EXPECT_EQ(op("frameless"), answered());
        EXPECT_TRUE(eventually([&] {
            const auto decorated = ctl->is_decorated();
            return decorated && !*decorated;
        }));
        EXPECT_EQ(op("framed"), answered());
        EXPECT_TRUE(eventually([&] { return holds(ctl->is_decorated()); }));

        ASSERT_TRUE(main.focus());
        ASSERT_TRUE(eventually([&] { return holds(main.is_focused()); }));
        ASSERT_TRUE(ctl->hide());
        EXPECT_EQ(op("front"), answered());
        EXPECT_TRUE(eventually([&] { return holds(ctl->is_visible()); }));
        EXPECT_TRUE(eventually([&] { return holds(ctl->is_focused()); }));

        // The page goes with its window, so its answer is not awaited.
        (void)ctl->webview().evaluate_script(
            "window.__VITRINE__.core.invoke('orvan_window_ctl', {op: 'close'});");
        EXPECT_TRUE(eventually([&] { return !pages.app().window("private-ctl"); }));
        EXPECT_TRUE(pages.app().window("main").has_value());
    });
}

TEST_F(WindowCommandsGui, PanelWindowsOutsideTheCapabilityCallNothing) {
    run_app([](Pages& pages, const vitrine::Window& main) {
        ASSERT_EQ(pages.call(main, "orvan_open_window", {{"url", service_page("/app/game")}}),
                  answered());
        const auto game = pages.loaded("orvan-game");
        ASSERT_TRUE(game);
        EXPECT_EQ(pages.call(*game, "orvan_window_ctl", {{"op", "close"}}),
                  refused("Command orvan_window_ctl not allowed by ACL"));
        EXPECT_EQ(pages.call(*game, "orvan_open_window", {{"url", service_page("/app/x")}}),
                  refused("Command orvan_open_window not allowed by ACL"));
        EXPECT_TRUE(pages.app().window("orvan-game").has_value());
        EXPECT_EQ(pages.app().windows().size(), 2u);
    });
}

}  // namespace
