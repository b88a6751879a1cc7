// Images.hpp: the test-facing side of the stand-in's imaging: pictures made and encoded as
// files for tests.
#pragma once

#include "hostsim/Picture.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace hostsim {

// A width x height picture filled with one colour.
Picture SolidPicture(int width, int height, std::array<std::uint8_t, 4> rgba,
                     PixelFormat format = PixelFormat::Rgba);

// The picture as PNG bytes (RGBA, or RGB for the Rgb format) or as baseline JPEG bytes (RGB,
// alpha dropped). Throw std::runtime_error for an empty picture.
std::string EncodePng(const Picture& picture);
std::string EncodeJpeg(const Picture& picture, int quality = 95);

} // namespace hostsim
