// The icon files: sizes as packaging expects, and the window icon compiled
// into the program equal to the first image of icon.ico.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>

#include "orvan/config/app_values.hpp"

namespace orvan::config {
namespace {

std::string read_file(const std::string& name) {
    std::ifstream in(std::string(ORVAN_DESKTOP_ICONS_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<std::uint8_t>(b.at(at + static_cast<std::size_t>(i)));
    }
    return v;
}

std::uint32_t be32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v = (v << 8) | static_cast<std::uint8_t>(b.at(at + static_cast<std::size_t>(i)));
    }
    return v;
}

bool is_png(const std::string& b) {
    return b.starts_with("\x89PNG\r\n\x1a\n");
}

TEST(Icons, PngSizes) {
    struct Case {
        const char* file;
        std::uint32_t side;
    };
    for (const auto& c : {Case{"32x32.png", 32}, Case{"128x128.png", 128},
                          Case{"128x128@2x.png", 256}, Case{"icon.png", 512}}) {
        const auto bytes = read_file(c.file);
        ASSERT_TRUE(is_png(bytes)) << c.file;
        EXPECT_EQ(be32(bytes, 16), c.side) << c.file;
        EXPECT_EQ(be32(bytes, 20), c.side) << c.file;
        EXPECT_EQ(static_cast<std::uint8_t>(bytes.at(25)), 6u) << c.file << " is RGBA";
    }
}

TEST(Icons, IcoHoldsSevenSizesWithTheLargestAsPng) {
    const auto ico = read_file("icon.ico");
    ASSERT_EQ(le(ico, 0, 2), 0u);
    ASSERT_EQ(le(ico, 2, 2), 1u);
    ASSERT_EQ(le(ico, 4, 2), 7u);
    const std::uint32_t sides[] = {16, 24, 32, 48, 64, 128, 256};
    for (std::size_t i = 0; i < 7; ++i) {
        const std::size_t entry = 6 + 16 * i;
        const std::uint32_t side = le(ico, entry, 1) == 0 ? 256 : le(ico, entry, 1);
        EXPECT_EQ(side, sides[i]);
        EXPECT_EQ(le(ico, entry + 6, 2), 32u) << "bits per pixel";
        const auto image = ico.substr(le(ico, entry + 12, 4), le(ico, entry + 8, 4));
        if (side == 256) {
            EXPECT_TRUE(is_png(image));
        } else {
            ASSERT_EQ(le(image, 0, 4), 40u) << side;
            EXPECT_EQ(le(image, 4, 4), side);
            EXPECT_EQ(le(image, 8, 4), 2 * side);
            EXPECT_EQ(le(image, 14, 2), 32u);
        }
    }
}

TEST(Icons, WindowIconIsTheFirstIcoImage) {
    const auto ico = read_file("icon.ico");
    const auto bitmap = ico.substr(le(ico, 6 + 12, 4), le(ico, 6 + 8, 4));
    const auto icon = default_window_icon();
    ASSERT_EQ(icon.width, 16u);
    ASSERT_EQ(icon.height, 16u);
    ASSERT_EQ(icon.rgba.size(), 1024u);
    bool some_opaque = false;
    bool some_transparent = false;
    for (std::uint32_t y = 0; y < 16; ++y) {
        for (std::uint32_t x = 0; x < 16; ++x) {
            // The bitmap is stored bottom-up as BGRA.
            const std::size_t from = 40 + 4 * ((15 - y) * 16 + x);
            const std::size_t to = 4 * (y * 16 + x);
            const int bgra_to_rgba[] = {2, 1, 0, 3};
            for (int c = 0; c < 4; ++c) {
                ASSERT_EQ(icon.rgba[to + static_cast<std::size_t>(c)],
                          static_cast<std::uint8_t>(
                              bitmap.at(from + static_cast<std::size_t>(bgra_to_rgba[c]))))
                    << x << "," << y;
            }
            some_opaque |= icon.rgba[to + 3] == 255;
            some_transparent |= icon.rgba[to + 3] == 0;
        }
    }
    EXPECT_TRUE(some_opaque);
    EXPECT_TRUE(some_transparent) << "the background is transparent";
}

}  // namespace
}  // namespace orvan::config
