/*
 * Builds the name of a product variation by joining a product head, a texture id, a colour block
 * and a product tail. VariationNameParts caches the colour block and the product parts, so each
 * Compose call only appends four strings. ComposeVariationName is the one-shot path: it sets both
 * and composes once. Compose reads the product parts through a pointer that SetProduct aims at the
 * object's own copy and UseProduct aims at parts held elsewhere; whichever of the two was called
 * last decides what Compose uses.
 */
#include "model/VariationName.hpp"

#include "lumvex/TextConversion.hpp"

namespace pelmo {
namespace utils {

// Example with separator "|": productId "P1", textureId "7", colorId "C1", colorName "Red", ncs "S
// 1050", luminance "42", productName "Matt", glossId "G" gives "P1|T7|C1|Red|S 1050|Lum42|Matt|G".
std::u16string ComposeVariationName(const std::u16string& textureId, const std::u16string& colorId,
                                    const std::u16string& colorName, const std::u16string& ncs,
                                    const std::u16string& luminance, const std::u16string& glossId,
                                    const std::u16string& productId,
                                    const std::u16string& productName,
                                    const std::u16string& separator) {
    VariationNameParts parts;
    parts.SetColor(colorId, colorName, ncs, luminance, separator);
    parts.SetProduct(productId, productName, glossId, separator);
    std::u16string name;
    parts.Compose(textureId, name);
    return name;
}

void VariationNameParts::SetColor(const std::u16string& colorId, const std::u16string& colorName,
                                  const std::u16string& ncs, const std::u16string& luminance,
                                  const std::u16string& separator) {
    // The prefix is built once, on the first call. It is glued to the luminance with no separator
    // between them.
    static const std::u16string luminancePrefix = lumvex::U(std::string("Lum"));

    // clear keeps the capacity, so a later colour reuses the earlier buffer; the reserve counts
    // the five separators appended below.
    colorParts.clear();
    colorParts.reserve(colorId.size() + colorName.size() + ncs.size() + luminancePrefix.size() +
                       luminance.size() + 5 * separator.size());
    // The block begins and ends with a separator because the head and the tail carry none at the
    // ends where they join it.
    colorParts += separator;
    colorParts += colorId;
    colorParts += separator;
    colorParts += colorName;
    colorParts += separator;
    colorParts += ncs;
    colorParts += separator;
    colorParts += luminancePrefix;
    colorParts += luminance;
    colorParts += separator;
}

VariationNameParts::ProductParts::ProductParts(const std::u16string& productId,
                                               const std::u16string& productName,
                                               const std::u16string& glossId,
                                               const std::u16string& separator) {
    // "T" sits directly before the texture id that Compose appends after the head.
    static const std::u16string texturePrefix = lumvex::U(std::string("T"));

    head.reserve(productId.size() + separator.size() + texturePrefix.size());
    head += productId;
    head += separator;
    head += texturePrefix;

    tail.reserve(productName.size() + separator.size() + glossId.size());
    tail += productName;
    tail += separator;
    tail += glossId;
}

void VariationNameParts::SetProduct(const std::u16string& productId,
                                    const std::u16string& productName,
                                    const std::u16string& glossId,
                                    const std::u16string& separator) {
    // Replaces any earlier own parts. The pointer is set again because an earlier UseProduct may
    // have pointed it elsewhere.
    own = ProductParts(productId, productName, glossId, separator);
    product = &own;
}

// Only the address is kept, so `parts` must stay alive through every later Compose until
// SetProduct or UseProduct is called again.
void VariationNameParts::UseProduct(const ProductParts& parts) { product = &parts; }

// If neither SetProduct nor UseProduct was called, product points at the empty default parts, and
// the name holds only the texture id and the colour block.
void VariationNameParts::Compose(const std::u16string& textureId, std::u16string& name) const {
    const std::u16string& head = product->head;
    const std::u16string& tail = product->tail;
    // Clearing instead of assigning keeps the capacity of `name`, so one buffer can serve many
    // texture ids.
    name.clear();
    name.reserve(head.size() + textureId.size() + colorParts.size() + tail.size());
    name += head;
    name += textureId;
    name += colorParts;
    name += tail;
}

} // namespace utils
} // namespace pelmo
