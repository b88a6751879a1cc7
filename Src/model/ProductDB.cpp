#include "model/ProductDB.hpp"

#include "lumvex/Converters.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/core/Platform.hpp"
#include "model/VariationName.hpp"

#include <algorithm>
#include <boost/container_hash/hash.hpp>
#include <cstdint>
#include <functional>
#include <locale>

namespace pelmo {

namespace {

const short SeparatorResId = 17779;
const short SeparatorIndex = 1;

template <typename T> const std::u16string& _IdOf(const std::shared_ptr<T>& element) {
    static const std::u16string none;
    return element ? element->id : none;
}

} // namespace

ProductDB::ProductDB() { localizedStrings.max_load_factor(1.0f); }
ProductDB::~ProductDB() = default;
ProductDB::ProductDB(const ProductDB&) = default;
ProductDB& ProductDB::operator=(const ProductDB&) = default;
ProductDB::ProductDB(ProductDB&&) = default;
ProductDB& ProductDB::operator=(ProductDB&&) = default;

// Element lists

template <typename T>
void ProductDB::_AddElement(std::vector<std::shared_ptr<T>>& list, IdIndex& index,
                            const std::shared_ptr<T>& element) {
    if (element->IsExcluded())
        return;
    if (index.emplace(element->id, list.size()).second)
        list.push_back(element);
}

template <typename T>
const std::shared_ptr<T>* ProductDB::_FindListed(const std::vector<std::shared_ptr<T>>& list,
                                                 const IdIndex& index, const std::u16string& id) {
    const auto found = index.find(id);
    return found == index.end() ? nullptr : &list[found->second];
}

template <typename T>
const std::shared_ptr<T>& ProductDB::_Find(const std::vector<std::shared_ptr<T>>& list,
                                           const IdIndex& index, const std::u16string& id,
                                           const char* messagePrefix) {
    const std::shared_ptr<T>* element = _FindListed(list, index, id);
    if (!element)
        throw lumvex::LumvexException(messagePrefix + lumvex::S(id));
    return *element;
}

template <>
const std::shared_ptr<ColorChart>* ProductDB::FindListed(const std::u16string& id) const {
    return _FindListed(colorCharts, colorChartIndex, id);
}
template <> const std::shared_ptr<Color>* ProductDB::FindListed(const std::u16string& id) const {
    return _FindListed(colors, colorIndex, id);
}
template <> const std::shared_ptr<Gloss>* ProductDB::FindListed(const std::u16string& id) const {
    return _FindListed(glosses, glossIndex, id);
}
template <> const std::shared_ptr<Product>* ProductDB::FindListed(const std::u16string& id) const {
    return _FindListed(products, productIndex, id);
}
template <> const std::shared_ptr<Texture>* ProductDB::FindListed(const std::u16string& id) const {
    return _FindListed(textures, textureIndex, id);
}

void ProductDB::AddColorChart(const std::shared_ptr<ColorChart>& chart) {
    _AddElement(colorCharts, colorChartIndex, chart);
}
void ProductDB::AddColor(const std::shared_ptr<Color>& color) {
    _AddElement(colors, colorIndex, color);
}
void ProductDB::AddShininess(const std::shared_ptr<Gloss>& gloss) {
    _AddElement(glosses, glossIndex, gloss);
}
void ProductDB::AddProduct(const std::shared_ptr<Product>& product) {
    _AddElement(products, productIndex, product);
}
void ProductDB::AddTexture(const std::shared_ptr<Texture>& texture) {
    _AddElement(textures, textureIndex, texture);
}

std::size_t ProductDB::_HashRow(const ColorChart* chart, const std::u16string& colorId,
                                const Gloss* gloss, const std::u16string& productId,
                                const std::u16string& baser) {
    const std::hash<std::u16string> text;
    return _HashRow(chart, text(colorId), gloss, text(productId), text(baser));
}

std::size_t ProductDB::_HashRow(const ColorChart* chart, std::size_t colorIdHash,
                                const Gloss* gloss, std::size_t productIdHash,
                                std::size_t baserHash) {
    std::size_t seed = colorIdHash;
    boost::hash_combine(seed, productIdHash);
    boost::hash_combine(seed, baserHash);
    boost::hash_combine(seed, gloss);
    boost::hash_combine(seed, chart);
    return seed;
}

std::size_t ProductDB::_HashRow(const ProductVariation& v) {
    return _HashRow(v.chart.get(), _IdOf(v.color), v.gloss.get(), _IdOf(v.product), v.baser);
}

std::uint32_t ProductDB::_HashVariation(std::size_t textureIdHash, std::size_t rowHash) {
    std::size_t seed = rowHash;
    boost::hash_combine(seed, textureIdHash);
    return static_cast<std::uint32_t>(seed);
}

bool ProductDB::_EqualVariations(const ProductVariation& a, const ProductVariation& b) {
    return _IdOf(a.color) == _IdOf(b.color) && _IdOf(a.product) == _IdOf(b.product) &&
           a.baser == b.baser && _IdOf(a.texture) == _IdOf(b.texture) && a.gloss == b.gloss &&
           a.chart == b.chart;
}

std::size_t ProductDB::_HomeSlot(std::uint32_t hash) const {
    // Fibonacci hashing: the high bits of the product depend on every bit of the hash.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >>
                                    variationTableShift);
}

void ProductDB::_ResizeVariationTable(std::size_t slotCount) {
    std::vector<VariationSlot> table(slotCount);
    const std::size_t mask = slotCount - 1;
    unsigned shift = 64;
    for (std::size_t n = slotCount; n > 1; n /= 2)
        --shift;
    variationTableShift = shift;
    // The kept hash places each variation again without reading it.
    for (const VariationSlot& slot : variationTable) {
        if (!slot.position)
            continue;
        std::size_t i = _HomeSlot(slot.hash);
        for (++variationProbes; table[i].position; ++variationProbes)
            i = (i + 1) & mask;
        table[i] = slot;
    }
    variationTable.swap(table);
}

std::size_t ProductDB::_RowHashOf(const ProductVariation& v) const {
    if (!variations.empty()) {
        const ProductVariation& last = *variations.back();
        if (last.color == v.color && last.product == v.product && last.gloss == v.gloss &&
            last.chart == v.chart && last.baser == v.baser)
            return lastRowHash;
    }
    const PrefetchedRow& p = prefetchedRow;
    if (p.valid && p.color == v.color.get() && p.product == v.product.get() &&
        p.gloss == v.gloss.get() && p.chart == v.chart.get() && p.baser == v.baser)
        return p.hash;
    return _HashRow(v);
}

std::uint32_t ProductDB::_VariationHash(const ProductVariation& variation,
                                        std::size_t rowHash) const {
    for (const PrefetchedVariation& p : prefetchedVariations)
        if (p.texture == variation.texture.get() && p.texture && p.rowHash == rowHash)
            return p.hash;
    return _HashVariation(std::hash<std::u16string>()(_IdOf(variation.texture)), rowHash);
}

bool ProductDB::_InsertVariation(const ProductVariation& variation, std::size_t rowHash) {
    if (2 * (variations.size() + 1) > variationTable.size())
        _ResizeVariationTable(std::max<std::size_t>(64, 2 * variationTable.size()));
    const std::uint32_t hash = _VariationHash(variation, rowHash);
    const std::size_t mask = variationTable.size() - 1;
    std::size_t i = _HomeSlot(hash);
    for (++variationProbes; variationTable[i].position; ++variationProbes) {
        if (variationTable[i].hash == hash &&
            _EqualVariations(*variations[variationTable[i].position - 1], variation))
            return false;
        i = (i + 1) & mask;
    }
    variationTable[i] = VariationSlot{hash, static_cast<std::uint32_t>(variations.size() + 1)};
    return true;
}

void ProductDB::PrefetchVariationRow(const ColorChart* chart, const Color& color,
                                     const Gloss* gloss, const Product& product,
                                     const std::u16string& baser) const {
    const std::hash<std::u16string> text;
    PrefetchVariationRow(chart, color, gloss, product, baser, text(color.id), text(product.id),
                         text(baser));
}

void ProductDB::PrefetchVariationRow(const ColorChart* chart, const Color& color,
                                     const Gloss* gloss, const Product& product,
                                     const std::u16string& baser, std::size_t colorIdHash,
                                     std::size_t productIdHash, std::size_t baserHash) const {
    PrefetchedRow& p = prefetchedRow;
    p.hash = _HashRow(chart, colorIdHash, gloss, productIdHash, baserHash);
    p.chart = chart;
    p.color = &color;
    p.gloss = gloss;
    p.product = &product;
    p.baser = baser;
    p.valid = true;
    for (PrefetchedVariation& v : prefetchedVariations)
        v = PrefetchedVariation();
    prefetchedVariationCount = 0;
}

void ProductDB::PrefetchVariation(const Texture& texture) const {
    PrefetchVariation(texture, std::hash<std::u16string>()(texture.id));
}

void ProductDB::PrefetchVariation(const Texture& texture, std::size_t textureIdHash) const {
    if (!prefetchedRow.valid)
        return;
    const std::uint32_t hash = _HashVariation(textureIdHash, prefetchedRow.hash);
    prefetchedVariations[prefetchedVariationCount++ & (PrefetchedVariations - 1)] =
        PrefetchedVariation{&texture, prefetchedRow.hash, hash};
#if defined(__GNUC__) || defined(__clang__)
    if (!variationTable.empty())
        __builtin_prefetch(&variationTable[_HomeSlot(hash)]);
#endif
}

void ProductDB::AddVariation(const std::shared_ptr<ProductVariation>& variation) {
    AddVariation(std::shared_ptr<ProductVariation>(variation));
}

void ProductDB::AddVariation(std::shared_ptr<ProductVariation>&& variation) {
    if (variation->excluded)
        return;
    const std::size_t rowHash = _RowHashOf(*variation);
    if (!_InsertVariation(*variation, rowHash))
        return;
    variations.push_back(std::move(variation));
    lastRowHash = rowHash;
}

ProductDB::VariationTableStats ProductDB::VariationStats() const {
    return {variations.capacity(), variationTable.size(), variationProbes};
}

// Lookups

bool ProductDB::ContainsColorChart(const std::u16string& id) const {
    return colorChartIndex.count(id) != 0;
}
bool ProductDB::ContainsColor(const std::u16string& id) const { return colorIndex.count(id) != 0; }
bool ProductDB::ContainsTexture(const std::u16string& id) const {
    return textureIndex.count(id) != 0;
}
bool ProductDB::ContainsProduct(const std::u16string& id) const {
    return productIndex.count(id) != 0;
}
bool ProductDB::ContainsShininess(const std::u16string& id) const {
    return glossIndex.count(id) != 0;
}
bool ProductDB::ContainsProductVariation(const std::u16string& name) const {
    for (const auto& variation : variations)
        if (variation->name == name)
            return true;
    return false;
}

const std::shared_ptr<ColorChart>& ProductDB::FindColorChart(const std::u16string& id) const {
    return _Find(colorCharts, colorChartIndex, id, "Invalid color chart code: ");
}
const std::shared_ptr<Color>& ProductDB::FindColor(const std::u16string& id) const {
    return _Find(colors, colorIndex, id, "Invalid color code: ");
}
const std::shared_ptr<Product>& ProductDB::FindProduct(const std::u16string& id) const {
    return _Find(products, productIndex, id, "Invalid product id: ");
}
const std::shared_ptr<Texture>& ProductDB::FindTexture(const std::u16string& id) const {
    return _Find(textures, textureIndex, id, "Invalid texture id: ");
}
const std::shared_ptr<Gloss>& ProductDB::FindShininess(const std::u16string& id) const {
    return _Find(glosses, glossIndex, id, "Invalid shininess name: ");
}

std::vector<std::shared_ptr<ColorChart>> ProductDB::FilterColorCharts(Paint_Type type) const {
    std::vector<std::shared_ptr<ColorChart>> result;
    for (const auto& chart : colorCharts)
        if (chart->type == type)
            result.push_back(chart);
    return result;
}

std::vector<std::shared_ptr<Product>>
ProductDB::FilterProducts(const std::u16string& textureId, const std::u16string& chartId,
                          const std::u16string& colorId, const std::u16string& glossCode) const {
    std::vector<std::shared_ptr<Product>> result;
    for (const auto& v : variations) {
        if (v->chart->id == chartId && v->color->id == colorId &&
            v->gloss->id.compare(1, std::u16string::npos, glossCode) == 0 &&
            v->texture->id == textureId)
            result.push_back(FindProduct(v->product->id));
    }
    return result;
}

const std::shared_ptr<ProductVariation>& ProductDB::GetVariation(
    const std::shared_ptr<Texture>& texture, const std::shared_ptr<Color>& color,
    const std::shared_ptr<Product>& product, const std::shared_ptr<Gloss>& gloss) const {
    const std::u16string luminance =
        lumvex::converters::TransitiveConverter<double, std::string, std::u16string>()(
            color->luminance, std::locale::classic());
    const std::u16string separator =
        lumvex::platform::GetLocalizedUString(SeparatorResId, SeparatorIndex);
    const std::u16string name =
        utils::ComposeVariationName(texture->id, color->id, color->name, color->ncs, luminance,
                                    gloss->id, product->id, product->name, separator);
    for (const auto& variation : variations)
        if (variation->name == name)
            return variation;
    throw lumvex::LumvexException("Error! The following product variation is invalid: " +
                                  lumvex::S(name));
}

// Localised texts

void ProductDB::AddLocalizedString(const std::u16string& key, const std::u16string& text) {
    const auto inserted = localizedStrings.emplace(key, text);
    if (!inserted.second)
        throw lumvex::LumvexException(
            "Error! Duplicate in localized string dictionary (ID: " + lumvex::S(key) +
            ", Value already in dictionary: " + lumvex::S(inserted.first->second) + ")!");
}

const std::u16string& ProductDB::GetLocalizedUString(const std::u16string& key) const {
    const auto found = localizedStrings.find(key);
    if (found == localizedStrings.end())
        throw lumvex::LumvexException("Cannot find the localized string for key: " +
                                      lumvex::S(key));
    return found->second;
}

} // namespace pelmo
