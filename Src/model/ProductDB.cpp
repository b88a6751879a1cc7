/*
 * Keeps the catalogue: textures, charts, colours, glosses and products in lists with an id index,
 * localised texts in a hash map, and variations in a list guarded against duplicates by
 * open-addressing hash tables with linear probing. Duplicates are found in one of two modes. While
 * rowsCoverAll holds, BeginVariationRow checks a whole row once against a row table and
 * AddRowVariation appends its variations unchecked. The first AddVariation ends that mode for
 * good: it hashes every variation appended so far into the per-variation table, and each later
 * variation is checked on its own. Lookups by id go through the indexes; lookups by name scan the
 * variation list.
 */
#include "model/ProductDB.hpp"

#include "lumvex/Converters.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/Prefetch.hpp"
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

// Lets hashing and comparison treat a missing element as one whose id is empty; the static string
// outlives every reference returned.
template <typename T> const std::u16string& _IdOf(const std::shared_ptr<T>& element) {
    static const std::u16string none;
    return element ? element->id : none;
}

} // namespace

// The localised texts' map rehashes as soon as its entries would outnumber its buckets.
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
    // Excluded elements are neither listed nor indexed, so lookups by their id fail.
    if (element->IsExcluded())
        return;
    // The index holds the list position; emplace fails for an id already indexed, so the first
    // element of an id stays and later ones are dropped.
    if (index.emplace(element->id, list.size()).second)
        list.push_back(element);
}

// Returns a pointer into the list, which stays valid only until the list next grows.
template <typename T>
const std::shared_ptr<T>* ProductDB::_FindListed(const std::vector<std::shared_ptr<T>>& list,
                                                 const IdIndex& index, const std::u16string& id) {
    const auto found = index.find(id);
    return found == index.end() ? nullptr : &list[found->second];
}

// Like _FindListed, but an unknown id throws with the prefix followed by the id.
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

// Seeds with the colour id's hash, then mixes in the product id, base paint text, gloss pointer
// and chart pointer in that order. Gloss and chart count by identity, colour and product by id, as
// in _EqualVariations and BeginVariationRow.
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

// Hashes the variation's own fields, with an empty id for a missing colour or product, so it
// equals RowHash for the same elements when the caller hashes the same texts with std::hash.
std::size_t ProductDB::_HashRow(const ProductVariation& v) {
    const std::hash<std::u16string> text;
    return _HashRow(v.chart.get(), text(_IdOf(v.color)), v.gloss.get(), text(_IdOf(v.product)),
                    text(v.baser));
}

// Adds the texture id to the row hash and keeps the low 32 bits, the width that slots store.
std::uint32_t ProductDB::_HashVariation(const ProductVariation& v, std::size_t rowHash) {
    std::size_t seed = rowHash;
    boost::hash_combine(seed, std::hash<std::u16string>()(_IdOf(v.texture)));
    return static_cast<std::uint32_t>(seed);
}

bool ProductDB::_EqualVariations(const ProductVariation& a, const ProductVariation& b) {
    return _IdOf(a.color) == _IdOf(b.color) && _IdOf(a.product) == _IdOf(b.product) &&
           a.baser == b.baser && _IdOf(a.texture) == _IdOf(b.texture) && a.gloss == b.gloss &&
           a.chart == b.chart;
}

// With 64 slots shift is 58, so the top 6 bits of the 64-bit product give an index in 0..63.
std::size_t ProductDB::Table::Home(std::uint32_t hash) const {
    // Fibonacci hashing: the high bits of the product depend on every bit of the hash.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >>
                                    shift);
}

// Keeps the table at most half full and its size a power of two: with 64 slots, 31 used entries
// leave it as it is, while 32 grow it to 128. probes counts every slot looked at, for
// VariationStats.
void ProductDB::Table::Reserve(std::size_t& probes) {
    if (2 * (used + 1) <= slots.size())
        return;
    // An empty table starts at 64 slots; each growth doubles the count.
    const std::size_t slotCount = std::max<std::size_t>(64, 2 * slots.size());
    std::vector<Slot> larger(slotCount);
    const std::size_t mask = slotCount - 1;
    // log2 of the power-of-two slot count; shift = 64 - log2 makes Home yield indexes below
    // slotCount.
    unsigned log2 = 0;
    while ((std::size_t(1) << log2) < slotCount)
        ++log2;
    shift = 64 - log2;
    // The kept hash places each entry again without reading what it stands for.
    for (const Slot& slot : slots) {
        // Position 0 marks an empty slot; stored positions are the list index plus one.
        if (!slot.position)
            continue;
        std::size_t i = Home(slot.hash);
        // Linear probing, wrapping through the mask, up to the first free slot.
        for (++probes; larger[i].position; ++probes)
            i = (i + 1) & mask;
        larger[i] = slot;
    }
    slots.swap(larger);
}

// Reserves first, so the mask and Home use the final size. Full fields are compared only when the
// stored hashes are equal. Returns false, storing nothing, when an equal variation is already in
// the table.
bool ProductDB::_InsertVariation(const ProductVariation& variation) {
    variationTable.Reserve(variationProbes);
    const std::uint32_t hash = _HashVariation(variation, _HashRow(variation));
    std::vector<Slot>& slots = variationTable.slots;
    const std::size_t mask = slots.size() - 1;
    std::size_t i = variationTable.Home(hash);
    for (++variationProbes; slots[i].position; ++variationProbes) {
        if (slots[i].hash == hash &&
            _EqualVariations(*variations[slots[i].position - 1], variation))
            return false;
        i = (i + 1) & mask;
    }
    // The slot records the position the caller then appends the variation at, plus one.
    slots[i] = Slot{hash, static_cast<std::uint32_t>(variations.size() + 1)};
    ++variationTable.used;
    return true;
}

// Catches the variation table up with the variations appended while rows were checked as a whole,
// from coveredVariations to the list's end. They are inserted without any comparison.
void ProductDB::_CoverVariations() {
    std::vector<Slot>& slots = variationTable.slots;
    for (; coveredVariations < variations.size(); ++coveredVariations) {
        // Reserve may swap in a larger vector, so the mask is taken after it each time; `slots`
        // refers to the member and so follows the swap.
        variationTable.Reserve(variationProbes);
        const ProductVariation& variation = *variations[coveredVariations];
        const std::uint32_t hash = _HashVariation(variation, _HashRow(variation));
        const std::size_t mask = slots.size() - 1;
        std::size_t i = variationTable.Home(hash);
        for (++variationProbes; slots[i].position; ++variationProbes)
            i = (i + 1) & mask;
        slots[i] = Slot{hash, static_cast<std::uint32_t>(coveredVariations + 1)};
        ++variationTable.used;
    }
}

// Copies the owner and hands it to the moving overload.
void ProductDB::AddVariation(const std::shared_ptr<ProductVariation>& variation) {
    AddVariation(std::shared_ptr<ProductVariation>(variation));
}

// Excluded variations are dropped before any state changes.
void ProductDB::AddVariation(std::shared_ptr<ProductVariation>&& variation) {
    if (variation->excluded)
        return;
    // Rows added from now on are checked variation by variation against the table.
    rowsCoverAll = false;
    // Must come before the check, or a duplicate of a variation appended in row mode would not be
    // found.
    _CoverVariations();
    if (!_InsertVariation(*variation))
        return;
    variations.push_back(std::move(variation));
    // Keeps coveredVariations at the list's end, so the next cover has nothing to do.
    coveredVariations = variations.size();
}

// Only computes the hash; in row mode it also prefetches the row table's home slot, which
// BeginVariationRow then probes with the same low 32 bits.
std::size_t ProductDB::RowHash(const ColorChart* chart, const Gloss* gloss, std::size_t colorIdHash,
                               std::size_t productIdHash, std::size_t baserHash) const {
    const std::size_t hash = _HashRow(chart, colorIdHash, gloss, productIdHash, baserHash);
    if (rowsCoverAll && !rowTable.slots.empty())
        lumvex::Prefetch(&rowTable.slots[rowTable.Home(static_cast<std::uint32_t>(hash))]);
    return hash;
}

// Returns false when a row with the same chart and gloss (by identity), colour and product ids and
// base paint text already has a listed first variation. Otherwise it keeps the free slot where
// probing ended, to be filled by the row's first AddRowVariation. Outside row mode it returns true
// and leaves every check to AddVariation.
bool ProductDB::BeginVariationRow(const ColorChart* chart, const Color& color, const Gloss* gloss,
                                  const Product& product, const std::u16string& baser,
                                  std::size_t rowHash) {
    rowChecked = !rowsCoverAll;
    if (rowChecked)
        return true;
    // A row's variations are listed together, from the position its slot keeps.
    rowTable.Reserve(variationProbes);
    const std::uint32_t hash = static_cast<std::uint32_t>(rowHash);
    std::vector<Slot>& slots = rowTable.slots;
    const std::size_t mask = slots.size() - 1;
    std::size_t i = rowTable.Home(hash);
    for (++variationProbes; slots[i].position; ++variationProbes) {
        if (slots[i].hash == hash) {
            // The slot points at the row's first variation, whose fields stand for the whole row.
            const ProductVariation& first = *variations[slots[i].position - 1];
            if (first.chart.get() == chart && first.gloss.get() == gloss &&
                _IdOf(first.color) == color.id && _IdOf(first.product) == product.id &&
                first.baser == baser)
                return false;
        }
        i = (i + 1) & mask;
    }
    // The slot stays free until a variation is appended, so a row whose variations are all
    // excluded leaves no entry; a later BeginVariationRow replaces the pending slot.
    pendingRow = {i, hash, true};
    return true;
}

// Appends without a per-variation check, relying on BeginVariationRow. coveredVariations is left
// behind, so a later AddVariation first hashes these variations into the variation table.
void ProductDB::AddRowVariation(std::shared_ptr<ProductVariation>&& variation) {
    // Also when AddVariation ran since the row began.
    if (rowChecked || !rowsCoverAll) {
        AddVariation(std::move(variation));
        return;
    }
    if (variation->excluded)
        return;
    variations.push_back(std::move(variation));
    // The slot stores the new variation's position plus one, which equals variations.size() after
    // the push.
    if (pendingRow.open) {
        // The row's first variation: the row is known from now on.
        rowTable.slots[pendingRow.slot] =
            Slot{pendingRow.hash, static_cast<std::uint32_t>(variations.size())};
        ++rowTable.used;
        pendingRow.open = false;
    }
}

// Reports the variation list's capacity, the slots of both tables and the probes counted so far.
ProductDB::VariationTableStats ProductDB::VariationStats() const {
    return {variations.capacity(), variationTable.slots.size() + rowTable.slots.size(),
            variationProbes};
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
// Scans every variation by name, in time linear in their count.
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

// Matching charts keep their list order.
std::vector<std::shared_ptr<ColorChart>> ProductDB::FilterColorCharts(Paint_Type type) const {
    std::vector<std::shared_ptr<ColorChart>> result;
    for (const auto& chart : colorCharts)
        if (chart->type == type)
            result.push_back(chart);
    return result;
}

// Scans every variation. The gloss matches when its id from the second character on equals
// glossCode; for example, an id "x5" matches "5". Each match goes through FindProduct, which
// throws for a product that is not listed. A product appears once per matching variation.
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

// Composes the name the way variation names are composed, with the colour's luminance in the
// classic locale and the platform's localised separator. It then scans the variations for that
// name and throws when none has it.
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
    // A duplicate key keeps the first text and throws, naming that kept text.
    const auto inserted = localizedStrings.emplace(key, text);
    if (!inserted.second)
        throw lumvex::LumvexException(
            "Error! Duplicate in localized string dictionary (ID: " + lumvex::S(key) +
            ", Value already in dictionary: " + lumvex::S(inserted.first->second) + ")!");
}

// The reference stays valid while the entry stays in the map.
const std::u16string& ProductDB::GetLocalizedUString(const std::u16string& key) const {
    const auto found = localizedStrings.find(key);
    if (found == localizedStrings.end())
        throw lumvex::LumvexException("Cannot find the localized string for key: " +
                                      lumvex::S(key));
    return found->second;
}

} // namespace pelmo
