#pragma once

#include <cstdint>
#include <vector>

namespace vitrine {

// Straight RGBA pixels, rows top to bottom, 4 bytes a pixel.
struct Icon {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace vitrine
