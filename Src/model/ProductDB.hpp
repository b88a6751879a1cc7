// ProductDB.hpp: the paint catalogue in memory: element lists in file order, localised texts
// of the catalogue file, and lookups for the colour manager.
#pragma once

#include "model/ProductDBElements.hpp"

#include <boost/range/iterator_range.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pelmo {

class ProductDB {
public:
    template <typename T>
    using Range = boost::iterator_range<typename std::vector<std::shared_ptr<T>>::const_iterator>;

    ProductDB();
    virtual ~ProductDB();
    ProductDB(const ProductDB&);
    ProductDB& operator=(const ProductDB&);
    ProductDB(ProductDB&&);
    ProductDB& operator=(ProductDB&&);

    // Append unless the element is excluded ("en") or its id is already listed; both silent.
    void AddColorChart(const std::shared_ptr<ColorChart>& chart);
    void AddColor(const std::shared_ptr<Color>& color);
    void AddShininess(const std::shared_ptr<Gloss>& gloss);
    void AddProduct(const std::shared_ptr<Product>& product);
    void AddTexture(const std::shared_ptr<Texture>& texture);
    // Append unless the variation is excluded or an equal one is listed (same colour, product,
    // texture and base paint by id, same gloss and chart object); both silent.
    void AddVariation(const std::shared_ptr<ProductVariation>& variation);
    void AddVariation(std::shared_ptr<ProductVariation>&& variation);
    // Hints before the variations of one catalogue row are added (they differ only in their
    // texture): the row's fields, whose hash is kept for the adding, then each texture whose
    // variation is to come, to start loading the part of the duplicate check it uses. They
    // change no contents of the catalogue.
    // `textureIdHash` is std::hash of the texture's id; the hash of the variation computed from
    // it is kept for the adding (the texture's id must not change until then).
    void PrefetchVariationRow(const ColorChart* chart, const Color& color, const Gloss* gloss,
                              const Product& product, const std::u16string& baser) const;
    // The same with std::hash of the colour's id, the product's id and the base paint given.
    void PrefetchVariationRow(const ColorChart* chart, const Color& color, const Gloss* gloss,
                              const Product& product, const std::u16string& baser,
                              std::size_t colorIdHash, std::size_t productIdHash,
                              std::size_t baserHash) const;
    void PrefetchVariation(const Texture& texture) const;
    void PrefetchVariation(const Texture& texture, std::size_t textureIdHash) const;

    Range<ColorChart> ColorCharts() const { return {colorCharts.begin(), colorCharts.end()}; }
    Range<Color> Colors() const { return {colors.begin(), colors.end()}; }
    Range<Gloss> Glosses() const { return {glosses.begin(), glosses.end()}; }
    Range<Product> Products() const { return {products.begin(), products.end()}; }
    Range<Texture> Textures() const { return {textures.begin(), textures.end()}; }
    Range<ProductVariation> Variations() const { return {variations.begin(), variations.end()}; }

    bool ContainsColorChart(const std::u16string& id) const;
    bool ContainsColor(const std::u16string& id) const;
    bool ContainsTexture(const std::u16string& id) const;
    bool ContainsProduct(const std::u16string& id) const;
    bool ContainsShininess(const std::u16string& id) const;
    bool ContainsProductVariation(const std::u16string& name) const;

    // The listed element of this id, or null when there is none. Instances: ColorChart, Color,
    // Gloss, Product and Texture.
    template <typename T> const std::shared_ptr<T>* FindListed(const std::u16string& id) const;

    // The listed element of this id; throw lumvex::LumvexException when there is none.
    const std::shared_ptr<ColorChart>& FindColorChart(const std::u16string& id) const;
    const std::shared_ptr<Color>& FindColor(const std::u16string& id) const;
    const std::shared_ptr<Product>& FindProduct(const std::u16string& id) const;
    const std::shared_ptr<Texture>& FindTexture(const std::u16string& id) const;
    const std::shared_ptr<Gloss>& FindShininess(const std::u16string& id) const;

    // Charts of exactly this paint type, in list order.
    std::vector<std::shared_ptr<ColorChart>> FilterColorCharts(Paint_Type type) const;
    // The product of every variation of this texture, chart, colour and gloss (glossCode is the
    // gloss id without its first character), once per matching variation.
    std::vector<std::shared_ptr<Product>> FilterProducts(const std::u16string& textureId,
                                                         const std::u16string& chartId,
                                                         const std::u16string& colorId,
                                                         const std::u16string& glossCode) const;
    // The listed variation named after these four elements; throws lumvex::LumvexException
    // when the catalogue does not sell the combination.
    const std::shared_ptr<ProductVariation>&
    GetVariation(const std::shared_ptr<Texture>& texture, const std::shared_ptr<Color>& color,
                 const std::shared_ptr<Product>& product,
                 const std::shared_ptr<Gloss>& gloss) const;

    // Throws lumvex::LumvexException for a key already present and keeps the first text.
    void AddLocalizedString(const std::u16string& key, const std::u16string& text);
    // Throws lumvex::LumvexException for a missing key.
    const std::u16string& GetLocalizedUString(const std::u16string& key) const;

    // What the duplicate check of variations holds and how much it has worked: the room of the
    // variation list, the slots of its table and the slots it has looked at (each slot visited
    // while adding a variation or moving one into a larger table counts once).
    struct VariationTableStats {
        std::size_t listCapacity = 0;
        std::size_t tableSlots = 0;
        std::size_t probes = 0;
    };
    VariationTableStats VariationStats() const;

    // True only when the whole catalogue file was imported.
    bool loaded = false;

private:
    // Equality of variations for AddVariation, and a hash on the same fields.
    static std::size_t _HashRow(const ProductVariation& v); // all fields but the texture
    static std::size_t _HashRow(const ColorChart* chart, const std::u16string& colorId,
                                const Gloss* gloss, const std::u16string& productId,
                                const std::u16string& baser);
    static std::size_t _HashRow(const ColorChart* chart, std::size_t colorIdHash,
                                const Gloss* gloss, std::size_t productIdHash,
                                std::size_t baserHash);
    static std::uint32_t _HashVariation(std::size_t textureIdHash, std::size_t rowHash);
    static bool _EqualVariations(const ProductVariation& a, const ProductVariation& b);
    // The row hash of a variation; that of the last listed one when both are of one row.
    std::size_t _RowHashOf(const ProductVariation& v) const;
    // Adds the variation, to be listed next, to the table of listed ones unless an equal one
    // is there.
    bool _InsertVariation(const ProductVariation& variation, std::size_t rowHash);
    void _ResizeVariationTable(std::size_t slotCount);
    // First slot to look at for a variation's hash; every variation of a row, one per texture,
    // starts at its own.
    std::size_t _HomeSlot(std::uint32_t hash) const;

    struct VariationSlot {
        std::uint32_t hash = 0;     // low bits of the variation's hash, texture included
        std::uint32_t position = 0; // 1 + its position in `variations`; 0: empty slot
    };
    using IdIndex = std::unordered_map<std::u16string, std::size_t>;

    template <typename T>
    static void _AddElement(std::vector<std::shared_ptr<T>>& list, IdIndex& index,
                            const std::shared_ptr<T>& element);
    template <typename T>
    static const std::shared_ptr<T>* _FindListed(const std::vector<std::shared_ptr<T>>& list,
                                                 const IdIndex& index, const std::u16string& id);
    template <typename T>
    static const std::shared_ptr<T>& _Find(const std::vector<std::shared_ptr<T>>& list,
                                           const IdIndex& index, const std::u16string& id,
                                           const char* messagePrefix);

    std::vector<std::shared_ptr<ColorChart>> colorCharts;
    std::vector<std::shared_ptr<Color>> colors;
    std::vector<std::shared_ptr<Gloss>> glosses;
    std::vector<std::shared_ptr<Product>> products;
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<std::shared_ptr<ProductVariation>> variations;
    std::unordered_map<std::u16string, std::u16string> localizedStrings;

    // Position of each id in its list, for the duplicate checks and the find operations.
    IdIndex colorChartIndex;
    IdIndex colorIndex;
    IdIndex glossIndex;
    IdIndex productIndex;
    IdIndex textureIndex;
    // Open-addressing table of the listed variations (they are not changed once listed): a
    // power-of-two number of slots, at most half of them used.
    std::vector<VariationSlot> variationTable;
    unsigned variationTableShift = 64; // 64 - log2 of the number of slots
    std::size_t variationProbes = 0;
    std::size_t lastRowHash = 0; // row hash of the last listed variation
    // The row hash computed by the last prefetch, kept so that the variation it was computed
    // for is not hashed again when it is added; valid while the row's fields are the same.
    struct PrefetchedRow {
        const ColorChart* chart = nullptr;
        const Color* color = nullptr;
        const Gloss* gloss = nullptr;
        const Product* product = nullptr;
        std::u16string baser;
        std::size_t hash = 0;
        bool valid = false;
    };
    mutable PrefetchedRow prefetchedRow;
    // Hashes of the variations of the prefetched row, by texture.
    struct PrefetchedVariation {
        const Texture* texture = nullptr;
        std::size_t rowHash = 0;
        std::uint32_t hash = 0;
    };
    static constexpr std::size_t PrefetchedVariations = 8; // a power of two
    mutable PrefetchedVariation prefetchedVariations[PrefetchedVariations];
    mutable std::size_t prefetchedVariationCount = 0;
    // The hash of a variation of this row hash and texture.
    std::uint32_t _VariationHash(const ProductVariation& variation, std::size_t rowHash) const;
};

template <>
const std::shared_ptr<ColorChart>* ProductDB::FindListed(const std::u16string& id) const;
template <> const std::shared_ptr<Color>* ProductDB::FindListed(const std::u16string& id) const;
template <> const std::shared_ptr<Gloss>* ProductDB::FindListed(const std::u16string& id) const;
template <> const std::shared_ptr<Product>* ProductDB::FindListed(const std::u16string& id) const;
template <> const std::shared_ptr<Texture>* ProductDB::FindListed(const std::u16string& id) const;

} // namespace pelmo
