// Window operations and events that only a window manager carries out:
// focus moving between windows, maximizing, full screen, frames, mapping and
// sizes. The application's loop runs on the test's main thread; each case
// drives its windows from a thread of its own, the way a command task would,
// and looks at the result both through the framework and through the X
// server (xprop, xwininfo) so a state that was only requested does not pass.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui_harness.hpp"
#include "vitrine/vitrine.hpp"

namespace vitrine {
namespace {

using namespace std::chrono_literals;

// The windows in these tests show about:blank, so the store has nothing to serve and answers
// nullopt whatever path is asked for.
class NoAssets : public AssetStore {
  public:
    std::optional<std::string> read(std::string_view) const override { return std::nullopt; }
};

// Runs `scenario` on its own thread while an application's loop runs on this
// one; the application ends when the scenario returns.
void run_app(const std::function<void(App&)>& scenario) {
    Context context;
    context.assets = std::make_shared<NoAssets>();
    std::thread driver;
    Builder builder;
    builder.context(std::move(context)).setup([&](App& app) -> support::Expected<void> {
        // The scenario is captured by reference, which holds because run_app joins this thread
        // before it returns. The App is captured by copy, since the reference handed to setup
        // belongs to the caller.
        driver = std::thread([&scenario, app] {
            // Captures are const inside a lambda that is not mutable, and the scenario takes a
            // non-const App&, so it gets a copy of its own.
            App handle = app;
            scenario(handle);
            // A failed ASSERT in a scenario returns from the scenario's own lambda only, so this
            // line is still reached and run() below can end. Without it the main thread would stay
            // in the loop after the scenario is over.
            handle.exit(0);
        });
        return {};
    });
    auto built = builder.build();
    ASSERT_TRUE(built.has_value()) << built.error();
    App app = *built;
    EXPECT_EQ(app.run(), 0);
    // The thread exists only if the setup callback ran. It has to be joined before `driver` goes
    // out of scope, because destroying a joinable std::thread terminates the process.
    if (driver.joinable()) {
        driver.join();
    }
}

using orvan_test::eventually;
using orvan_test::holds;

// Used in failure messages. gtest evaluates what is streamed into an assertion only when it fails,
// so this shows the size, or the error from reading it, as it stands after the wait has run out.
std::string text_of(const support::Expected<LogicalSize>& size) {
    if (!size) {
        return "error: " + size.error();
    }
    return std::to_string(size->width) + " x " + std::to_string(size->height);
}

using orvan_test::command_output;
using orvan_test::has_size;

// What the X server and the window manager say about the client window
// titled `title` (titles here are plain words, safe in a command line).
struct XView {
    std::string properties;  // _NET_WM_STATE, _NET_FRAME_EXTENTS, WM_NORMAL_HINTS
    std::string info;        // xwininfo's report
    // xwininfo reports IsViewable only when the window and its ancestors are mapped, so a client
    // inside a frame that is not mapped yet does not count.
    bool mapped() const { return info.find("IsViewable") != std::string::npos; }
    // A plain substring search, so a prefix matches several states: "_NET_WM_STATE_MAXIMIZED"
    // finds both the VERT and the HORZ atom.
    bool has(const std::string& text) const { return properties.find(text) != std::string::npos; }
    // Reads the number after the first "label:" in the report; stoi skips the spaces in between.
    // From "Width: 640" the label "Width" gives 640. A label that is not there gives -1, so size()
    // of a window that was not found is -1 x -1 and equals no expected size.
    int field(const std::string& label) const {
        auto at = info.find(label + ":");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + label.size() + 1));
    }
    LogicalSize size() const {
        return {static_cast<double>(field("Width")), static_cast<double>(field("Height"))};
    }
    // left, right, top, bottom; empty when the manager set none.
    std::vector<int> frame() const {
        std::vector<int> extents;
        auto at = properties.find("_NET_FRAME_EXTENTS(CARDINAL) = ");
        if (at == std::string::npos) {
            return extents;
        }
        // 31 is the length of the text searched for above, so `pos` lands on the first number.
        // Change the two together.
        std::size_t pos = at + 31;
        for (int i = 0; i < 4; ++i) {
            std::size_t used = 0;
            extents.push_back(std::stoi(properties.substr(pos), &used));
            // `used` counts the characters stoi consumed, leading space included, and the extra 1
            // steps over the comma. With "4, 4, 24, 4" the first number uses 1 character and `pos`
            // moves by 2, to " 4, 24, 4"; the next uses 2 and `pos` moves by 3.
            pos += used + 1;
        }
        return extents;
    }
};

// Runs the two tools one after the other, so the properties can be slightly older than the info
// while the window is changing. That is why callers mostly repeat the look inside eventually().
// The order of the braces must follow the order of XView's fields.
XView look_at(const std::string& title) {
    return {command_output("xprop -name '" + title +
                           "' _NET_WM_STATE _NET_FRAME_EXTENTS WM_NORMAL_HINTS"),
            command_output("xwininfo -name '" + title + "'")};
}

// The area the window manager gives to windows: x, y, width, height.
std::vector<int> work_area() {
    std::string text = command_output("xprop -root _NET_WORKAREA");
    std::vector<int> area;
    std::size_t pos = text.find('=');
    while (pos != std::string::npos && area.size() < 4) {
        std::size_t used = 0;
        area.push_back(std::stoi(text.substr(pos + 1), &used));
        pos = text.find(',', pos + 1);
    }
    return area;
}

// The inner size of the window titled `title` when maximized: the work area
// less the frame the manager keeps around it; nullopt while it has no frame.
std::optional<LogicalSize> maximized_size(const std::string& title) {
    auto area = work_area();
    auto frame = look_at(title).frame();
    if (area.size() != 4 || frame.size() != 4) {
        return std::nullopt;
    }
    return LogicalSize{static_cast<double>(area[2] - frame[0] - frame[1]),
                       static_cast<double>(area[3] - frame[2] - frame[3])};
}

// Records every event of the windows it is attached to.
class EventLog {
  public:
    void attach(const Window& window) {
        // The label is copied into the handler when it is attached, so events from several windows
        // can share one log and still be told apart.
        auto added = window.on_event([this, label = window.label()](const WindowEvent& event) {
            std::lock_guard lock(mutex_);
            events_.emplace_back(label, event.kind);
        });
        EXPECT_TRUE(added.has_value());
    }
    int count(const std::string& label, WindowEventKind kind) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [who, what] : events_) {
            n += who == label && what == kind ? 1 : 0;
        }
        return n;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, WindowEventKind>> events_;
};

// The label doubles as the title, which lets the tests pass the same word to look_at() and to
// EventLog::count(). Labels must therefore differ between windows that are open together.
WindowOptions window_named(const std::string& label, LogicalSize inner = {640, 480}) {
    WindowOptions options;
    options.label = label;
    options.title = label;  // xprop and xwininfo find the window by it
    options.first_page = FirstPage::url("about:blank");
    options.inner_size = inner;
    return options;
}

// Opens a window and waits until the window manager shows it.
std::optional<Window> open_shown(App& app, const WindowOptions& options) {
    auto window = app.open_window(options);
    if (!window) {
        ADD_FAILURE() << "open_window: " << window.error();
        return std::nullopt;
    }
    // A successful open_window() is not taken as proof that the window is on screen. On either
    // failure the test is marked failed here and nullopt is returned, so callers only need to stop
    // on an empty result.
    if (!eventually([&] { return look_at(options.title).mapped(); })) {
        ADD_FAILURE() << options.title << " was never mapped";
        return std::nullopt;
    }
    return *window;
}

TEST(VitrineWindowManager, FocusMovesBetweenTwoWindowsWithEvents) {
    run_app([](App& app) {
        EventLog log;
        // Hidden until the log listens, so no focus change goes unseen.
        auto open_listened = [&](const std::string& label) -> std::optional<Window> {
            WindowOptions options = window_named(label);
            options.visible = false;
            auto window = app.open_window(options);
            if (!window) {
                ADD_FAILURE() << window.error();
                return std::nullopt;
            }
            log.attach(*window);
            EXPECT_TRUE(window->show());
            EXPECT_TRUE(eventually([&] { return look_at(label).mapped(); }));
            return *window;
        };
        auto first = open_listened("first");
        auto second = open_listened("second");
        ASSERT_TRUE(first && second);

        // Sets a known starting point: the window opened last may hold the focus, and the first
        // round below needs it on `first`.
        ASSERT_TRUE(first->focus());
        ASSERT_TRUE(eventually([&] { return holds(first->is_focused()); }));
        EXPECT_TRUE(eventually([&] { return !holds(second->is_focused()); }));
        EXPECT_TRUE(
            eventually([&] { return log.count("first", WindowEventKind::FocusGained) >= 1; }));

        // Round 0 moves the focus from first to second and round 1 moves it back, so each window
        // is seen both losing and gaining it.
        for (int round = 0; round < 2; ++round) {
            auto& from = round == 0 ? *first : *second;
            auto& to = round == 0 ? *second : *first;
            // Counted before focus() is called, because the log already holds events from opening
            // the windows and from the previous round. Only a count above these proves that this
            // move was reported.
            int lost = log.count(from.label(), WindowEventKind::FocusLost);
            int gained = log.count(to.label(), WindowEventKind::FocusGained);
            ASSERT_TRUE(to.focus());
            EXPECT_TRUE(eventually([&] { return holds(to.is_focused()); })) << to.label();
            EXPECT_TRUE(eventually([&] { return !holds(from.is_focused()); })) << from.label();
            EXPECT_TRUE(eventually([&] {
                return log.count(from.label(), WindowEventKind::FocusLost) > lost;
            })) << from.label();
            EXPECT_TRUE(eventually([&] {
                return log.count(to.label(), WindowEventKind::FocusGained) > gained;
            })) << to.label();
        }
    });
}

TEST(VitrineWindowManager, MaximizeFillsTheWorkAreaAndUnmaximizeRestoresTheSize) {
    run_app([](App& app) {
        auto window = open_shown(app, window_named("maxi"));
        ASSERT_TRUE(window);
        // The size has to settle before maximizing, since 640 x 480 is what unmaximize() is
        // expected to bring back.
        ASSERT_TRUE(eventually([&] {
            return has_size(*window, {640, 480});
        })) << text_of(window->inner_size());
        EXPECT_FALSE(holds(window->is_maximized()));

        ASSERT_TRUE(window->maximize());
        ASSERT_TRUE(eventually([&] { return holds(window->is_maximized()); }));
        // Declared outside the wait so that a failure prints the last look that did not match.
        XView x;
        ASSERT_TRUE(eventually([&] {
            x = look_at("maxi");
            return x.has("_NET_WM_STATE_MAXIMIZED_VERT") && x.has("_NET_WM_STATE_MAXIMIZED_HORZ");
        })) << x.properties;
        // Worked out only after both maximized states are set, so the frame used is the one the
        // maximized window has.
        auto filled = maximized_size("maxi");
        ASSERT_TRUE(filled) << x.properties;
        EXPECT_TRUE(eventually([&] { return has_size(*window, *filled); }))
            << text_of(window->inner_size());

        ASSERT_TRUE(window->unmaximize());
        EXPECT_TRUE(eventually([&] { return !holds(window->is_maximized()); }));
        EXPECT_TRUE(eventually([&] {
            return has_size(*window, {640, 480});
        })) << text_of(window->inner_size());
        // The shared prefix covers both directions, so a window left maximized along one axis
        // fails too.
        EXPECT_FALSE(look_at("maxi").has("_NET_WM_STATE_MAXIMIZED"));
    });
}

TEST(VitrineWindowManager, AWindowOpenedMaximizedRestoresToItsInnerSize) {
    run_app([](App& app) {
        WindowOptions options = window_named("opened-maximized", {1280, 800});
        // The minimum is set apart from the inner size so that a window restored to 480 x 360
        // instead of 1280 x 800 would be noticed.
        options.min_inner_size = LogicalSize{480, 360};
        options.maximized = true;
        auto window = open_shown(app, options);
        ASSERT_TRUE(window);
        EXPECT_TRUE(eventually([&] { return holds(window->is_maximized()); }));
        EXPECT_TRUE(look_at("opened-maximized").has("_NET_WM_STATE_MAXIMIZED_HORZ"));
        auto filled = maximized_size("opened-maximized");
        ASSERT_TRUE(filled) << look_at("opened-maximized").properties;
        EXPECT_TRUE(eventually([&] { return has_size(*window, *filled); }))
            << text_of(window->inner_size());

        ASSERT_TRUE(window->unmaximize());
        EXPECT_TRUE(eventually([&] {
            return has_size(*window, {1280, 800});
        })) << text_of(window->inner_size());
        EXPECT_EQ(look_at("opened-maximized").size(), (LogicalSize{1280, 800}));
    });
}

TEST(VitrineWindowManager, FullscreenCoversTheScreenAndEnds) {
    run_app([](App& app) {
        auto window = open_shown(app, window_named("full"));
        ASSERT_TRUE(window);
        ASSERT_TRUE(eventually([&] { return has_size(*window, {640, 480}); }));

        ASSERT_TRUE(window->set_fullscreen(true));
        EXPECT_TRUE(eventually([&] { return holds(window->is_fullscreen()); }));
        EXPECT_TRUE(eventually([&] { return look_at("full").has("_NET_WM_STATE_FULLSCREEN"); }));
        // The session's screen is 1920 x 1080, with no frame left around it.
        EXPECT_TRUE(eventually([&] {
            return has_size(*window, {1920, 1080});
        })) << text_of(window->inner_size());

        ASSERT_TRUE(window->set_fullscreen(false));
        EXPECT_TRUE(eventually([&] { return !holds(window->is_fullscreen()); }));
        EXPECT_TRUE(eventually([&] {
            return has_size(*window, {640, 480});
        })) << text_of(window->inner_size());
        EXPECT_FALSE(look_at("full").has("_NET_WM_STATE_FULLSCREEN"));
    });
}

TEST(VitrineWindowManager, DecorationsComeAndGoWithTheManagersFrame) {
    run_app([](App& app) {
        auto window = open_shown(app, window_named("framed"));
        ASSERT_TRUE(window);
        // Index 2 is the top extent, where a title bar sits. Asking for it to be above zero tells
        // a real frame from one whose extents are all zero.
        auto framed = [] {
            auto frame = look_at("framed").frame();
            return frame.size() == 4 && frame[2] > 0;
        };
        ASSERT_TRUE(eventually(framed)) << look_at("framed").properties;
        EXPECT_TRUE(holds(window->is_decorated()));

        ASSERT_TRUE(window->set_decorations(false));
        // Read once, without waiting: the framework's own answer must change as soon as
        // set_decorations() returns, while the manager's frame is given time to follow.
        EXPECT_FALSE(holds(window->is_decorated()));
        EXPECT_TRUE(eventually([&] {
            // Four zeros must actually be reported. If the property were missing, frame() would be
            // empty, which does not equal this vector.
            return look_at("framed").frame() == std::vector{0, 0, 0, 0};
        })) << look_at("framed").properties;

        ASSERT_TRUE(window->set_decorations(true));
        EXPECT_TRUE(holds(window->is_decorated()));
        EXPECT_TRUE(eventually(framed)) << look_at("framed").properties;
    });
}

TEST(VitrineWindowManager, HideUnmapsAndShowMapsAgain) {
    run_app([](App& app) {
        WindowOptions options = window_named("hidden");
        options.visible = false;
        auto window = app.open_window(options);
        ASSERT_TRUE(window) << window.error();
        // Something that should not happen cannot be waited for, so the test allows time for a
        // wrong mapping to show before it checks that there is none.
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(holds(window->is_visible()));
        EXPECT_FALSE(look_at("hidden").mapped());

        ASSERT_TRUE(window->show());
        EXPECT_TRUE(holds(window->is_visible()));
        EXPECT_TRUE(eventually([&] { return look_at("hidden").mapped(); }));

        ASSERT_TRUE(window->hide());
        EXPECT_FALSE(holds(window->is_visible()));
        EXPECT_TRUE(eventually([&] { return !look_at("hidden").mapped(); }));

        ASSERT_TRUE(window->show());
        EXPECT_TRUE(eventually([&] { return look_at("hidden").mapped(); }));
        EXPECT_TRUE(eventually([&] {
            return has_size(*window, {640, 480});
        })) << text_of(window->inner_size());
    });
}

TEST(VitrineWindowManager, AHiddenWindowComesBackAsItWas) {
    run_app([](App& app) {
        auto window = open_shown(app, window_named("kept"));
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->maximize());
        // The server must already show the maximized state before the frame is read for `filled`;
        // the same size is compared again after the window has been hidden and shown.
        ASSERT_TRUE(
            eventually([&] { return look_at("kept").has("_NET_WM_STATE_MAXIMIZED_HORZ"); }));
        auto filled = maximized_size("kept");
        ASSERT_TRUE(filled);
        ASSERT_TRUE(eventually([&] { return has_size(*window, *filled); }));

        ASSERT_TRUE(window->hide());
        // Waiting for the unmap forces a real unmap and map. Calling show() straight away could
        // let the two requests cancel out, and nothing would be tested.
        ASSERT_TRUE(eventually([&] { return !look_at("kept").mapped(); }));
        ASSERT_TRUE(window->show());
        ASSERT_TRUE(eventually([&] { return look_at("kept").mapped(); }));
        // Under the EWMH conventions a window manager drops _NET_WM_STATE when a window is
        // withdrawn, so finding the state again means it was applied anew for the new mapping.
        EXPECT_TRUE(eventually([&] { return look_at("kept").has("_NET_WM_STATE_MAXIMIZED_HORZ"); }))
            << look_at("kept").properties;
        EXPECT_TRUE(holds(window->is_maximized()));
        EXPECT_TRUE(eventually([&] { return has_size(*window, *filled); }))
            << text_of(window->inner_size());

        // The window is still maximized here, so this also checks that full screen is what comes
        // back when both states were asked for.
        ASSERT_TRUE(window->set_fullscreen(true));
        ASSERT_TRUE(eventually([&] { return holds(window->is_fullscreen()); }));
        ASSERT_TRUE(window->hide());
        ASSERT_TRUE(eventually([&] { return !look_at("kept").mapped(); }));
        ASSERT_TRUE(window->show());
        ASSERT_TRUE(eventually([&] { return look_at("kept").mapped(); }));
        EXPECT_TRUE(eventually([&] { return look_at("kept").has("_NET_WM_STATE_FULLSCREEN"); }))
            << look_at("kept").properties;
        EXPECT_TRUE(eventually([&] {
            return has_size(*window, {1920, 1080});
        })) << text_of(window->inner_size());
        EXPECT_TRUE(holds(window->is_fullscreen()));
    });
}

TEST(VitrineWindowManager, ResizeSetsTheInnerSizeAndReportsIt) {
    run_app([](App& app) {
        EventLog log;
        auto window = open_shown(app, window_named("resized"));
        ASSERT_TRUE(window);
        log.attach(*window);
        ASSERT_TRUE(eventually([&] { return has_size(*window, {640, 480}); }));
        // Opening the window may already have logged resizes, so the check at the end asks for
        // more than this count.
        int resized_before = log.count("resized", WindowEventKind::Resized);

        ASSERT_TRUE(window->resize({900, 700}));
        EXPECT_TRUE(eventually([&] {
            return has_size(*window, {900, 700});
        })) << text_of(window->inner_size());
        EXPECT_EQ(look_at("resized").size(), (LogicalSize{900, 700}));
        // Not waited for: by the time inner_size() gives the new size, the event must already be
        // in the log.
        EXPECT_GT(log.count("resized", WindowEventKind::Resized), resized_before);
    });
}

TEST(VitrineWindowManager, TheMinimumInnerSizeHoldsForTheProgramAndTheUser) {
    run_app([](App& app) {
        WindowOptions options = window_named("smallest", {800, 600});
        options.min_inner_size = LogicalSize{480, 360};
        auto window = open_shown(app, options);
        ASSERT_TRUE(window);
        // xprop prints the size hints in words, so this finds the minimum the manager has been
        // told of, which is separate from any limit the framework applies itself.
        EXPECT_NE(look_at("smallest").properties.find("minimum size: 480 by 360"),
                  std::string::npos)
            << look_at("smallest").properties;

        // Both sides are below the minimum, so both must be raised: 200 to 480 and 100 to 360.
        ASSERT_TRUE(window->resize({200, 100}));
        EXPECT_TRUE(eventually([&] {
            return has_size(*window, {480, 360});
        })) << text_of(window->inner_size());

        // Goes back to a larger size first. Otherwise the window would still be 480 x 360 and the
        // next wait would pass without the manager's resize having done anything.
        ASSERT_TRUE(window->resize({800, 600}));
        ASSERT_TRUE(eventually([&] { return has_size(*window, {800, 600}); }));
        // A resize asked of the window manager, as a user's drag would be.
        command_output("wmctrl -F -r smallest -e 0,-1,-1,100,50");
        // In the wmctrl request above, -F matches the title exactly, and the list is gravity, x,
        // y, width, height. The -1 values leave the position alone, so only 100 x 50 is asked for.
        EXPECT_TRUE(eventually([&] {
            return has_size(*window, {480, 360});
        })) << text_of(window->inner_size());
        EXPECT_EQ(look_at("smallest").size(), (LogicalSize{480, 360}));
    });
}

// Whether the window titled `title`, with its frame, sits in the middle of
// the work area: to a pixel (for odd sizes), or, with `slack`, to within the
// frame's own thickness.
bool framed_in_the_middle(const std::string& title, bool slack = false) {
    auto area = work_area();
    // Looked at once and reused, so the position, size and frame compared below belong together.
    auto x = look_at(title);
    auto frame = x.frame();
    if (area.size() != 4 || frame.size() != 4 || !x.mapped()) {
        return false;
    }
    // xwininfo gives the corner of the client area, so the left and top extents are taken off to
    // reach the frame's corner, and the width and height get both extents added.
    int left = x.field("Absolute upper-left X") - frame[0];
    int top = x.field("Absolute upper-left Y") - frame[2];
    int width = x.field("Width") + frame[0] + frame[1];
    int height = x.field("Height") + frame[2] + frame[3];
    // The gap on the left minus the gap on the right, zero when centred. In a work area 1920 wide
    // starting at 0, a framed width of 648 at x 636 leaves 636 on both sides. A framed width of
    // 647 leaves 1273 to share, 636 and 637, so the result is -1 and the tolerance of 1 accepts
    // it.
    int off_x = (left - area[0]) - (area[0] + area[2] - (left + width));
    int off_y = (top - area[1]) - (area[1] + area[3] - (top + height));
    // If a client 700 wide is centred at x 610 and a frame of 4 and 4 is then placed with its
    // corner there, the gaps are 610 and 602. They differ by 8, exactly the two extents added
    // together.
    int slack_x = slack ? frame[0] + frame[1] : 1;
    int slack_y = slack ? frame[2] + frame[3] : 1;
    return std::abs(off_x) <= slack_x && std::abs(off_y) <= slack_y;
}

TEST(VitrineWindowManager, CenterPutsTheFramedWindowInTheMiddleOfTheWorkArea) {
    run_app([](App& app) {
        auto window = open_shown(app, window_named("centred"));
        ASSERT_TRUE(window);
        // Moves the window to the top left corner and keeps its size (-1, -1), so that center()
        // has a distance to cover and a window the manager had already centred cannot pass.
        command_output("wmctrl -F -r centred -e 0,0,0,-1,-1");
        ASSERT_TRUE(eventually([&] {
            auto x = look_at("centred");
            // The client's x equals the left extent when the frame's outer edge is at x 0, which
            // shows that the move has been carried out.
            return x.frame().size() == 4 && x.field("Absolute upper-left X") == x.frame()[0];
        })) << look_at("centred").info;

        ASSERT_TRUE(window->center());
        EXPECT_TRUE(eventually([] { return framed_in_the_middle("centred"); }))
            << look_at("centred").info << look_at("centred").properties;
    });
}

TEST(VitrineWindowManager, CenterRightAfterResizeCentresTheNewSize) {
    run_app([](App& app) {
        auto window = open_shown(app, window_named("resized-centred"));
        ASSERT_TRUE(window);
        // The manager applies the resize later; center() must not place the
        // window by the size it is leaving.
        ASSERT_TRUE(window->resize({900, 700}));
        ASSERT_TRUE(window->center());
        // Size and position must hold in the same look. Placed for the old width, a frame of 4 and
        // 4 would sit at x 636; at 900 wide the gaps would be 636 and 376, a difference of 260,
        // far beyond the one pixel allowed.
        EXPECT_TRUE(eventually([&] {
            auto size = window->inner_size();
            return size && size->width == 900 && size->height == 700 &&
                   framed_in_the_middle("resized-centred");
        })) << look_at("resized-centred").info;
    });
}

TEST(VitrineWindowManager, AWindowOpenedCentredAndFocusedIsSo) {
    run_app([](App& app) {
        auto other = open_shown(app, window_named("other"));
        ASSERT_TRUE(other);
        // The focus is put on another window first, so the new one has to take it rather than get
        // it for being alone.
        ASSERT_TRUE(other->focus());
        ASSERT_TRUE(eventually([&] { return holds(other->is_focused()); }));

        WindowOptions options = window_named("opened-centred", {700, 500});
        options.centered = true;
        options.focused = true;
        auto window = open_shown(app, options);
        ASSERT_TRUE(window);
        // Placed before the manager has framed it, so only the window
        // itself can be centred: the frame may stand off by its thickness.
        EXPECT_TRUE(eventually([] { return framed_in_the_middle("opened-centred", true); }))
            << look_at("opened-centred").info << look_at("opened-centred").properties;
        EXPECT_TRUE(eventually([&] { return holds(window->is_focused()); }));
        EXPECT_FALSE(holds(other->is_focused()));
    });
}

}  // namespace
}  // namespace vitrine
