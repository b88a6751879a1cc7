// Icons.cpp: decoding, scaling and swatch drawing of the toolkit's icons.
#include "lumvex/ac/dgx/Icons.hpp"

#include "lumvex/NumericCast.hpp"

#include <algorithm>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <iostream>

namespace lumvex::ac::dgx {
namespace {

// A colour component 0 to 1 as a byte: the product with 255 truncated toward zero, then its
// lowest 8 bits (1.0 gives 255, 0.999 gives 254).
UInt8 ComponentByte(double component) {
    // Components above 1 wrap around instead of clamping: 1.5 gives 382.5, which truncates to 382,
    // and its low byte is 126.
    return static_cast<UInt8>(static_cast<std::uint32_t>(TruncateToInt32(component * 255)) & 255);
}

// Prints the path of bytes that did not decode; the caller drops them.
void ReportUndecodable(const std::string& path) {
    std::cerr << "CANNOT DECODE: " << path << '\n' << std::flush;
}

} // namespace

NewDisplay::NativeImage::Encoding IIconOwner::_GetEncoding(const std::string& path) {
    // Lower-casing first lets "Icon.PNG" or "a.JpEg" match. Only the ending is tested, so a name
    // ending in "png" without the dot is Undecodable.
    std::string lower = boost::algorithm::to_lower_copy(path);
    if (boost::algorithm::ends_with(lower, ".png"))
        return NewDisplay::NativeImage::PNG;
    if (boost::algorithm::ends_with(lower, ".jpg") || boost::algorithm::ends_with(lower, ".jpeg"))
        return NewDisplay::NativeImage::JPEG;
    return NewDisplay::NativeImage::Undecodable;
}

IconData::IconData(const char* data, int size, NewDisplay::NativeImage::Encoding encoding) {
    Decode(data, size, encoding);
}

void IconData::Decode(const char* data, int size, NewDisplay::NativeImage::Encoding encoding) {
    // With no bytes, image, gxImage and icon keep their default-constructed values.
    if (data != nullptr && size > 0)
        SetImage(NewDisplay::NativeImage(data, size, encoding));
}

void IconData::SetImage(const NewDisplay::NativeImage& picture) {
    image = picture;
    // gxImage is rebuilt from image on every call, so the two always describe the same picture. An
    // empty picture gives a default DG::Icon instead of a converted one.
    gxImage = GX::Image(image);
    icon = image.IsEmpty() ? DG::Icon() : gxImage.ToDGIcon();
}

void IconData::Scale(const glm::dvec2& box) {
    if (image.IsEmpty())
        return;
    double w = gxImage.GetWidth(false);
    double h = gxImage.GetHeight(false);
    // s collects the total factor. For 200x100 in a 50x50 box, the width check sets s to 0.25,
    // giving 50x25; the height then fits, so s stays 0.25.
    double s = 1;
    if (w > box.x) {
        s = box.x / w;
        w = w * s;
        h = h * s;
    }
    // This is tested after the width shrink, so the factors multiply. For 100x400 in a 50x50 box,
    // the width fits and f is 0.125, giving 12.5x50.
    if (h > box.y) {
        double f = box.y / h;
        w = w * f;
        h = h * f;
        s = s * f;
    }
    // A picture already inside the box leaves s at 1 and is kept unchanged.
    if (!(s < 1))
        return;
    // Truncation can drop a thin side to 0 (0.4 becomes 0), so each side is raised to at least 1.
    NewDisplay::NativeImage scaled(std::max(1, TruncateToInt32(w)), std::max(1, TruncateToInt32(h)),
                                   image, 1.0);
    // The original is drawn at scale s from the origin with averaging, and the result replaces it
    // through SetImage.
    scaled.GetContext().DrawImage(image, static_cast<float>(s), static_cast<float>(s), 0, 0, 0,
                                  false, 1.0, NewDisplay::FilteringMode::Average, nullptr);
    SetImage(scaled);
}

ContentIcon::ContentIcon(const std::string& path, const AnyKey& key) {
    Init(path.c_str(), key);
    // Decode reads data and size, so it runs after Init.
    Decode(data, static_cast<int>(size), _GetEncoding(path));
    // The empty key keeps the picture at its own size.
    if (!key.IsEmpty()) {
        const glm::dvec2& box = key.Get<glm::dvec2>();
        Scale(box);
    }
    // A null data (nothing read) is not reported; only bytes that failed to decode are.
    if (data != nullptr && image.IsEmpty()) {
        ReportUndecodable(path);
        DropData();
    }
}

SwatchPrototype::SwatchPrototype(const std::string& path, const AnyKey& key) {
    Init(path.c_str(), key);
    // The key is read before the null check, so a key of the wrong kind throws even when there are
    // no bytes.
    const SwatchSize& swatchSize = key.Get<SwatchSize>();
    if (data == nullptr)
        return;
    NewDisplay::NativeImage prototype(data, static_cast<Int32>(size),
                                      IIconOwner::_GetEncoding(path));
    if (prototype.IsEmpty()) {
        ReportUndecodable(path);
        DropData();
        return;
    }
    // The size is truncated: 16.9 by 16.9 gives a 16 by 16 blank.
    blank = NewDisplay::NativeImage(TruncateToInt32(swatchSize.width),
                                    TruncateToInt32(swatchSize.height), prototype, 1.0);
}

RGBRectangleIcon::RGBRectangleIcon(const std::string& prototypePath, const AnyKey& key,
                                   const std::shared_ptr<SwatchPrototype>& prototype) {
    // Without a prototype, the constructor stops before Init, so the swatch's bytes are never
    // read.
    if (!key.IsEmpty() && prototype == nullptr)
        return;
    Init(prototypePath.c_str(), key);
    // The empty key runs Init but leaves icon default, which gives the empty icon.
    if (key.IsEmpty() || data == nullptr)
        return;
    const RGBRectangleData& d = key.Get<RGBRectangleData>();
    NewDisplay::NativeImage swatch = prototype->blank;
    // The fill starts at the origin, covers d.width by d.height, and uses alpha 255, so it is
    // opaque.
    swatch.GetContext().FillRect(
        0, 0, static_cast<float>(d.width), static_cast<float>(d.height),
        Gfx::Color(ComponentByte(d.r), ComponentByte(d.g), ComponentByte(d.b), 255));
    icon = GX::Image(swatch).ToDGIcon();
}

} // namespace lumvex::ac::dgx

namespace lumvex {

std::shared_ptr<ac::dgx::RGBRectangleIcon> ContentFactory<ac::dgx::RGBRectangleIcon>::operator()(
    ApplicationContentCache& cache, const std::string& path, const detail::_CacheKey& key) const {
    using namespace ac::dgx;
    std::shared_ptr<SwatchPrototype> prototype;
    // An empty key looks up no prototype, so the swatch receives a null one.
    if (!key.key.IsEmpty()) {
        const RGBRectangleData& d = key.key.Get<RGBRectangleData>();
        // The prototype is keyed by size only, so red and blue 16x16 swatches of one file share a
        // single decoded prototype.
        prototype = cache.Find<SwatchPrototype>(key.name, AnyKey(SwatchSize{d.width, d.height}));
    }
    return std::make_shared<RGBRectangleIcon>(path, key.key, prototype);
}

} // namespace lumvex
