// Picture.hpp: the pixels behind the stand-in's images and icons, and what tests read of
// them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace hostsim {

// The pixel format of an image. Pixels are always kept as 8-bit RGBA; an Rgb image keeps its
// alpha at 255 whatever is drawn into it.
enum class PixelFormat { Rgba, Rgb };

// width x height pixels, row by row from the top, four bytes (r, g, b, a) each. An image with
// no pixels is empty.
struct Picture {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgba;
    double resolution = 1.0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
    std::array<std::uint8_t, 4> At(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

} // namespace hostsim
