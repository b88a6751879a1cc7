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

// A variation name without its texture id, in parts composed once for the variations that
// share them: the text before the texture id ("productId|T"), the colour's parts after it
// ("|colorId|colorName|ncs|Lum<luminance>|") and the rest ("productName|glossId").
class VariationNameParts {
public:
    VariationNameParts() = default;
    VariationNameParts(const VariationNameParts&) = delete;
    VariationNameParts& operator=(const VariationNameParts&) = delete;

    // Composes the colour's parts anew, reusing the room of the earlier ones.
    void SetColor(const std::u16string& colorId, const std::u16string& colorName,
                  const std::u16string& ncs, const std::u16string& luminance,
                  const std::u16string& separator);
    // Composes the product's and the gloss's parts anew.
    void SetProduct(const std::u16string& productId, const std::u16string& productName,
                    const std::u16string& glossId, const std::u16string& separator);

    // The parts of a product and a gloss, composed once for all the names that share them.
    struct ProductParts {
        std::u16string head; // "productId|T"
        std::u16string tail; // "productName|glossId"
        ProductParts(const std::u16string& productId, const std::u16string& productName,
                     const std::u16string& glossId, const std::u16string& separator);
        ProductParts() = default;
    };
    // Takes the product's and the gloss's parts from `parts`, which outlive their use here.
    void UseProduct(const ProductParts& parts);

    // The name of the variation with this texture id, written over `name`.
    void Compose(const std::u16string& textureId, std::u16string& name) const;

private:
    ProductParts own; // of SetProduct
    const ProductParts* product = &own;
    std::u16string colorParts;
};

} // namespace utils
} // namespace pelmo
