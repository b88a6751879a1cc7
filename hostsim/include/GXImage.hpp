// GXImage.hpp: the imaging classes the add-on's icons use: decoded and created images
// (NewDisplay::NativeImage), their drawing context (NewDisplay::NativeContext) and the
// framework image that becomes a dialog icon (GX::Image).
#pragma once

#include "DGImage.hpp"
#include "GSRoot.hpp"
#include "hostsim/Picture.hpp"

namespace Gfx {

struct Color {
    UInt8 red = 0, green = 0, blue = 0, alpha = 255;
    Color() = default;
    Color(UInt8 red, UInt8 green, UInt8 blue, UInt8 alpha = 255)
        : red(red), green(green), blue(blue), alpha(alpha) {}
};

} // namespace Gfx

namespace NewDisplay {

class NativeContext;

// A value: copies own their pixels.
class NativeImage {
public:
    // The host's numbers. Other bytes than PNG and JPEG (and JPEG or PNG bytes that do not
    // decode) give an empty image.
    enum Encoding { JPEG = 0, PNG = 1, Undecodable = 2 };

    NativeImage() = default; // empty
    // Decodes `size` bytes at `data`. PNG keeps its alpha (PixelFormat::Rgba); JPEG and PNG
    // without alpha decode as PixelFormat::Rgb. Resolution 1.0.
    NativeImage(const char* data, Int32 size, Encoding encoding);
    // A new image of width x height pixels in the prototype's pixel format: transparent black
    // (opaque black in the Rgb format). A side below 1 gives an empty image; an empty
    // prototype gives an empty image and is recorded as misuse.
    NativeImage(Int32 width, Int32 height, const NativeImage& prototype, double resolution = 1.0);

    UInt32 GetWidth() const { return static_cast<UInt32>(picture.width); }
    UInt32 GetHeight() const { return static_cast<UInt32>(picture.height); }
    bool IsEmpty() const { return picture.Empty(); }
    double GetResolution() const { return picture.resolution; }

    // The drawing context; it draws into this image and must not outlive it.
    NativeContext GetContext();

    // Stand-in only: the pixels.
    const hostsim::Picture& GetPicture() const { return picture; }

private:
    friend class NativeContext;
    hostsim::Picture picture;
};

// How DrawImage samples a scaled image: the nearest source pixel, or the average of the
// source pixels under each target pixel.
enum class FilteringMode { NearestNeighbor = 0, Average = 1 };

// Not used by the add-on (always null); the stand-in has none.
class BlitEffect;

class NativeContext {
public:
    explicit NativeContext(NativeImage& target) : target(&target) {}

    // Sets every pixel whose centre lies in the rectangle (left, top, left + width,
    // top + height) to `color`; the rest of the rectangle is clipped away.
    void FillRect(float left, float top, float width, float height, const Gfx::Color& color);

    // Draws `image` scaled by (scaleX, scaleY) with its top-left corner at (x, y), composited
    // over the target with its alpha times `opacity`. The stand-in draws no rotation: a
    // rotation other than 0, `flipped` or a blit effect is recorded as misuse and nothing is
    // drawn.
    void DrawImage(const NativeImage& image, float scaleX, float scaleY, float rotation, float x,
                   float y, bool flipped, double opacity, FilteringMode filtering,
                   const BlitEffect* effect);

private:
    NativeImage* target;
};

inline NativeContext NativeImage::GetContext() { return NativeContext(*this); }

} // namespace NewDisplay

namespace GX {

class Image {
public:
    Image() = default; // empty
    explicit Image(const NewDisplay::NativeImage& image) : image(image) {}

    // In pixels, or with `inPoints` in pixels divided by the resolution (rounded down).
    UInt32 GetWidth(bool inPoints) const;
    UInt32 GetHeight(bool inPoints) const;

    // A dialog icon of the image's pixels (empty for an empty image).
    DG::Icon ToDGIcon() const;

    // Stand-in only: the pixels.
    const hostsim::Picture& GetPicture() const { return image.GetPicture(); }

private:
    NewDisplay::NativeImage image;
};

} // namespace GX
