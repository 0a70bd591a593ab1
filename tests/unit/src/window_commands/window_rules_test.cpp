#include "window_commands/window_rules.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

using orvan::PanelAddressError;
using orvan::WindowOp;
using Side = std::optional<double>;

constexpr const char* kStart = "https://panel.example.ir/app/scada?standalone=1&sv=1";

TEST(WindowOp, OnlyExactNamesAreOps) {
    const std::pair<const char*, std::optional<WindowOp>> cases[] = {
        {"size", WindowOp::Size},
        {"close", WindowOp::Close},
        {"front", WindowOp::Front},
        {"framed", WindowOp::Framed},
        {"frameless", WindowOp::Frameless},
        {"maximize", WindowOp::Maximize},
        {"fullscreen", WindowOp::Fullscreen},
        {"Size", std::nullopt},
        {"size ", std::nullopt},
        {" close", std::nullopt},
        {"FULLSCREEN", std::nullopt},
        {"maximise", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, op] : cases) {
        EXPECT_EQ(orvan::parse_window_op(text), op) << '"' << text << '"';
    }
    EXPECT_EQ(orvan::parse_window_op(std::string_view("size\0", 5)), std::nullopt);
}

struct SizeCase {
    Side width, height;
    double want_width, want_height;
};

TEST(WindowSize, ResizeDefaultsAndClamps) {
    const SizeCase cases[] = {
        {std::nullopt, std::nullopt, 1280, 800},
        {100, std::nullopt, 320, 800},
        {10000, std::nullopt, 7680, 800},
        {std::nullopt, 100, 1280, 240},
        {std::nullopt, 5000, 1280, 4320},
        {320, 240, 320, 240},
        {7680, 4320, 7680, 4320},
        {1000.5, 600.25, 1000.5, 600.25},
        {-5, -1e300, 320, 240},
        {0, 0, 320, 240},
    };
    for (const SizeCase& c : cases) {
        const vitrine::LogicalSize size = orvan::resized_window_size(c.width, c.height);
        EXPECT_EQ(size, (vitrine::LogicalSize{c.want_width, c.want_height}))
            << c.width.value_or(-1) << " x " << c.height.value_or(-1);
    }
}

TEST(WindowSize, NewPanelDefaultsAndClampsWithItsOwnLowerBounds) {
    const SizeCase cases[] = {
        {std::nullopt, std::nullopt, 1280, 800},
        {100, std::nullopt, 480, 800},
        {std::nullopt, 100, 1280, 360},
        {400, 300, 480, 360},  // big enough to resize to, too small to open
        {10000, 5000, 7680, 4320},
        {1920, 1080, 1920, 1080},
    };
    for (const SizeCase& c : cases) {
        const vitrine::LogicalSize size = orvan::new_panel_window_size(c.width, c.height);
        EXPECT_EQ(size, (vitrine::LogicalSize{c.want_width, c.want_height}))
            << c.width.value_or(-1) << " x " << c.height.value_or(-1);
    }
}

TEST(WindowSize, InfiniteSidesAreHeldToTheBounds) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(orvan::resized_window_size(inf, -inf), (vitrine::LogicalSize{7680, 240}));
    EXPECT_EQ(orvan::new_panel_window_size(-inf, inf), (vitrine::LogicalSize{480, 4320}));
}

TEST(PanelWindowLabel, KeepsOnlySafeCharactersUpToTheLimit) {
    const std::string sixty = std::string(30, 'a') + std::string(30, 'B');
    const std::string first48 = std::string(30, 'a') + std::string(18, 'B');
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "orvan-game"},
        {"", "orvan-game"},
        {"    ", "orvan-game"},
        {"بازی", "orvan-game"},
        {"orvan-battle-7", "orvan-battle-7"},
        {"private_Room-2", "private_Room-2"},
        {"orvan battle/7", "orvanbattle7"},
        {"ma in", "main"},
        {"orvan-battle-<script>", "orvan-battle-script"},
        {"نبرد-x", "-x"},
        {"a.b:c*d?e", "abcde"},
        {sixty, first48},
        // Characters after the 48th kept one are dropped, allowed or not.
        {std::string(48, 'z') + "!" + "tail", std::string(48, 'z')},
        {std::string(10, ' ') + std::string(50, 'k'), std::string(48, 'k')},
        {std::string("a\0b", 3), "ab"},
    };
    for (const auto& [given, want] : cases) {
        EXPECT_EQ(orvan::panel_window_label(given), want) << given.value_or("<none>");
    }
}

TEST(PanelWindowTitle, GivenTitleEvenEmptyOtherwiseTheBrand) {
    EXPECT_EQ(orvan::title_or_brand_name(std::nullopt), "\u0627\u0631\u0648\u0627\u0646");
    EXPECT_EQ(orvan::title_or_brand_name(std::string()), "");
    EXPECT_EQ(orvan::title_or_brand_name(std::string("Battle")), "Battle");
}

TEST(PanelAddress, AcceptsHttpsOnTheStartHostOnly) {
    struct Case {
        const char* url;
        std::optional<PanelAddressError> error;
        const char* serialized;
    };
    const Case cases[] = {
        {"https://panel.example.ir/app/other?x=1#f", std::nullopt,
         "https://panel.example.ir/app/other?x=1#f"},
        {"https://panel.example.ir:8443/app/scada", std::nullopt,
         "https://panel.example.ir:8443/app/scada"},
        {"HTTPS://PANEL.Example.IR/a b", std::nullopt, "https://panel.example.ir/a%20b"},
        {"https://panel.example.ir:443", std::nullopt, "https://panel.example.ir/"},
        {"https://user:pw@panel.example.ir/x", std::nullopt, "https://user:pw@panel.example.ir/x"},
        {"  https://panel.example.ir/x  ", std::nullopt, "https://panel.example.ir/x"},
        {"http://panel.example.ir/app/scada", PanelAddressError::ForeignHost, ""},
        {"wss://panel.example.ir/", PanelAddressError::ForeignHost, ""},
        {"https://example.ir/app/scada", PanelAddressError::ForeignHost, ""},
        {"https://evil.panel.example.ir/", PanelAddressError::ForeignHost, ""},
        {"https://panel.example.ir.evil.com/", PanelAddressError::ForeignHost, ""},
        {"https://panel.example.ir./", PanelAddressError::ForeignHost, ""},
        {"https://evil.com/@panel.example.ir", PanelAddressError::ForeignHost, ""},
        {"https://panel.example.ir@evil.com/", PanelAddressError::ForeignHost, ""},
        {"data:text/html,<p>panel.example.ir</p>", PanelAddressError::ForeignHost, ""},
        {"javascript:alert(1)", PanelAddressError::ForeignHost, ""},
        {"about:blank", PanelAddressError::ForeignHost, ""},
        {"/app/scada", PanelAddressError::BadAddress, ""},
        {"//panel.example.ir/app/scada", PanelAddressError::BadAddress, ""},
        {"panel.example.ir/app", PanelAddressError::BadAddress, ""},
        {"", PanelAddressError::BadAddress, ""},
        {"https://", PanelAddressError::BadAddress, ""},
        {"https://pa nel.example.ir/", PanelAddressError::BadAddress, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto address = orvan::check_panel_address(c.url, kStart);
        if (c.error) {
            ASSERT_FALSE(address);
            EXPECT_EQ(address.error(), *c.error);
        } else {
            ASSERT_TRUE(address);
            EXPECT_EQ(address->url.serialized(), c.serialized);
            EXPECT_EQ(address->start.serialized(), kStart);
        }
    }
}

TEST(PanelAddress, StartAddressThatDoesNotParseRefusesEverything) {
    for (const char* start : {"", "/app/scada", "https://bad host/"}) {
        const auto address = orvan::check_panel_address("https://panel.example.ir/", start);
        ASSERT_FALSE(address) << start;
        EXPECT_EQ(address.error(), PanelAddressError::NoPanelAddress);
    }
}

TEST(PanelAddress, HostsAreComparedAfterNormalization) {
    // The start address itself is normalized before the comparison.
    const auto address =
        orvan::check_panel_address("https://127.0.0.1/x", "https://0x7f.1/app/scada");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->start.serialized(), "https://127.0.0.1/app/scada");
    const auto ipv6 = orvan::check_panel_address("https://[0:0::1]:9/", "https://[::1]/app/scada");
    EXPECT_TRUE(ipv6);
}

}  // namespace
