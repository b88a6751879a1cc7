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
    static const std::u16string texturePrefix = lumvex::U(std::string("T"));
    static const std::u16string luminancePrefix = lumvex::U(std::string("Lum"));

    std::u16string result;
    result.reserve(productId.size() + texturePrefix.size() + textureId.size() + colorId.size() +
                   colorName.size() + ncs.size() + luminancePrefix.size() + luminance.size() +
                   productName.size() + glossId.size() + 7 * separator.size());
    result += productId;
    result += separator;
    result += texturePrefix;
    result += textureId;
    result += separator;
    result += colorId;
    result += separator;
    result += colorName;
    result += separator;
    result += ncs;
    result += separator;
    result += luminancePrefix;
    result += luminance;
    result += separator;
    result += productName;
    result += separator;
    result += glossId;
    return result;
}

} // namespace utils
} // namespace pelmo
