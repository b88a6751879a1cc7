// Icons.hpp: objects that own a dialog icon: pictures of the Icons folder, scaled to fit a
// box, and colour swatches drawn in a prototype picture's pixel format. Both are content
// objects of the content cache.
#pragma once

#include "GXImage.hpp"
#include "lumvex/ContentCache.hpp"
#include "lumvex/VirtualSharedFromThis.hpp"

#include <glm/vec2.hpp>
#include <string>

namespace lumvex::ac::dgx {

// An object that owns a host dialog icon; the list controls show it.
class IIconOwner : public virtual VirtualSharedFromThis<IIconOwner> {
public:
    virtual ~IIconOwner() = default;
    // The icon, also when it is empty.
    virtual const DG::Icon& Icon() const = 0;

    // By the path's lower-cased ending: ".png" gives PNG, ".jpg" and ".jpeg" JPEG, anything
    // else Undecodable.
    static NewDisplay::NativeImage::Encoding _GetEncoding(const std::string& path);
};

// A decoded picture, its framework image and its icon.
class IconData : public IIconOwner {
public:
    // Decodes `size` bytes at `data`. No bytes (null or a size below 1) are not passed to the
    // decoder: the picture stays empty.
    IconData(const char* data, int size, NewDisplay::NativeImage::Encoding encoding);

    const DG::Icon& Icon() const override { return icon; }

    // Shrinks the picture to fit `box` (x = width, y = height, pixels), keeping its aspect
    // ratio; never enlarges it and never makes a side smaller than one pixel.
    void Scale(const glm::dvec2& box);

    NewDisplay::NativeImage image;
    GX::Image gxImage;
    DG::Icon icon;

protected:
    // Empty, for a derived class that reads its bytes first and then decodes them.
    IconData() = default;
    void Decode(const char* data, int size, NewDisplay::NativeImage::Encoding encoding);

private:
    void SetImage(const NewDisplay::NativeImage& picture);
};

// A picture file of the Icons folder. Its cache key is the empty key (the picture as it is)
// or a glm::dvec2 box size to fit it into; another key throws std::bad_cast. Bytes that do
// not decode are dropped (printed on standard error), so the cache gives no object.
class ContentIcon : public ApplicationContentObject, public IconData {
public:
    ContentIcon(const std::string& path, const AnyKey& key);
};

// Colour and size of a swatch. == compares all five fields; the key hash covers the colour
// only.
struct RGBRectangleData {
    double r = 0, g = 0, b = 0;   // 0 to 1
    double width = 0, height = 0; // pixels

    bool operator==(const RGBRectangleData& other) const {
        return r == other.r && g == other.g && b == other.b && width == other.width &&
               height == other.height;
    }
    bool operator!=(const RGBRectangleData& other) const { return !(*this == other); }
};

// The size of the swatches made from one prototype picture.
struct SwatchSize {
    double width = 0, height = 0; // pixels
    bool operator==(const SwatchSize& other) const {
        return width == other.width && height == other.height;
    }
};

// A prototype picture file decoded once for one swatch size: a blank picture of that size in
// the prototype's pixel format, which every swatch of that size copies. The decoded prototype
// itself is not kept. Its key is a SwatchSize; another key throws std::bad_cast. A prototype
// that does not decode is dropped as a ContentIcon's picture is.
class SwatchPrototype : public ApplicationContentObject {
public:
    SwatchPrototype(const std::string& path, const AnyKey& key);
    NewDisplay::NativeImage blank;
};

// A swatch: a rectangle of the key's size filled with the key's colour, in the pixel format of
// the prototype picture file it is made from. The empty key gives an empty icon; a key of
// another kind throws std::bad_cast. The cache makes it from the SwatchPrototype of its file
// and size; without one (a prototype that is missing or does not decode) it has no bytes and is
// not cached.
class RGBRectangleIcon : public ApplicationContentObject, public IIconOwner {
public:
    RGBRectangleIcon(const std::string& prototypePath, const AnyKey& key,
                     const std::shared_ptr<SwatchPrototype>& prototype);
    const DG::Icon& Icon() const override { return icon; }
    DG::Icon icon;
};

} // namespace lumvex::ac::dgx

namespace lumvex {
// A swatch is made from the cached prototype of its file and size.
template <> struct ContentFactory<ac::dgx::RGBRectangleIcon> {
    std::shared_ptr<ac::dgx::RGBRectangleIcon> operator()(ApplicationContentCache& cache,
                                                          const std::string& path,
                                                          const detail::_CacheKey& key) const;
};
} // namespace lumvex

namespace lumvex::detail {
template <> struct KeyValueHash<ac::dgx::SwatchSize> {
    std::size_t operator()(const ac::dgx::SwatchSize& s) const {
        return HashCombine(HashCombine(0, HashDouble(s.width)), HashDouble(s.height));
    }
};
template <> struct KeyValueHash<ac::dgx::RGBRectangleData> {
    std::size_t operator()(const ac::dgx::RGBRectangleData& d) const {
        return HashCombine(HashCombine(HashCombine(0, HashDouble(d.r)), HashDouble(d.g)),
                           HashDouble(d.b));
    }
};

} // namespace lumvex::detail
