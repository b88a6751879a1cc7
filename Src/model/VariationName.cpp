#include "model/VariationName.hpp"

#include "lumvex/TextConversion.hpp"

namespace pelmo {
namespace utils {

std::u16string ComposeVariationName(const std::u16string& textureId, const std::u16string& colorId,
                                    const std::u16string& colorName, const std::u16string& ncs,
                                    const std::u16string& luminance, const std::u16string& glossId,
                                    const std::u16string& productId,
                                    const std::u16string& productName,
                                    const std::u16string& separator) {
    VariationNameParts parts;
    parts.Set(colorId, colorName, ncs, luminance, glossId, productId, productName, separator);
    std::u16string name;
    parts.Compose(textureId, name);
    return name;
}

void VariationNameParts::Set(const std::u16string& colorId, const std::u16string& colorName,
                             const std::u16string& ncs, const std::u16string& luminance,
                             const std::u16string& glossId, const std::u16string& productId,
                             const std::u16string& productName,
                             const std::u16string& separator) {
    static const std::u16string texturePrefix = lumvex::U(std::string("T"));
    static const std::u16string luminancePrefix = lumvex::U(std::string("Lum"));

    head.clear();
    head.reserve(productId.size() + separator.size() + texturePrefix.size());
    head += productId;
    head += separator;
    head += texturePrefix;

    tail.clear();
    tail.reserve(colorId.size() + colorName.size() + ncs.size() + luminancePrefix.size() +
                 luminance.size() + productName.size() + glossId.size() + 6 * separator.size());
    tail += separator;
    tail += colorId;
    tail += separator;
    tail += colorName;
    tail += separator;
    tail += ncs;
    tail += separator;
    tail += luminancePrefix;
    tail += luminance;
    tail += separator;
    tail += productName;
    tail += separator;
    tail += glossId;
}

void VariationNameParts::Compose(const std::u16string& textureId, std::u16string& name) const {
    name.clear();
    name.reserve(head.size() + textureId.size() + tail.size());
    name += head;
    name += textureId;
    name += tail;
}

} // namespace utils
} // namespace pelmo
