// VariationName.hpp: the names of product variations and of the surface materials that stand
// for them. Parts are joined by one separator character (resource string 17779/1) that occurs
// in no catalogue text; nothing is escaped.
#pragma once

#include <string>

namespace pelmo {
namespace utils {

// productId|T<textureId>|colorId|colorName|ncs|Lum<luminance>|productName|glossId, with the
// luminance already formatted as text. No argument is checked.
std::u16string ComposeVariationName(const std::u16string& textureId, const std::u16string& colorId,
                                    const std::u16string& colorName, const std::u16string& ncs,
                                    const std::u16string& luminance, const std::u16string& glossId,
                                    const std::u16string& productId,
                                    const std::u16string& productName,
                                    const std::u16string& separator);

} // namespace utils
} // namespace pelmo
