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
    // The variations of one catalogue row: they differ only in their texture, one for each
    // texture of the row's chart, and none is excluded. RowHash hashes the row's fields, given
    // std::hash of the colour's id, the product's id and the base paint, and starts loading the
    // part of the duplicate check that BeginVariationRow will use. BeginVariationRow takes the
    // row's fields and that hash; it is false when a row of the same fields was added before,
    // all of whose variations are listed, so that this row's would all be skipped as equal
    // ones. Otherwise AddRowVariation adds each of the row's variations, as AddVariation would.
    // The chart's textures do not change meanwhile.
    std::size_t RowHash(const ColorChart* chart, const Gloss* gloss, std::size_t colorIdHash,
                        std::size_t productIdHash, std::size_t baserHash) const;
    bool BeginVariationRow(const ColorChart* chart, const Color& color, const Gloss* gloss,
                           const Product& product, const std::u16string& baser,
                           std::size_t rowHash);
    void AddRowVariation(std::shared_ptr<ProductVariation>&& variation);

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
    // variation list, the slots of its tables (of variations and of rows) and the slots it has
    // looked at (each slot visited while adding a variation or a row or moving one into a
    // larger table counts once).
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
    static std::size_t _HashRow(const ColorChart* chart, std::size_t colorIdHash,
                                const Gloss* gloss, std::size_t productIdHash,
                                std::size_t baserHash);
    static std::uint32_t _HashVariation(const ProductVariation& v, std::size_t rowHash);
    static bool _EqualVariations(const ProductVariation& a, const ProductVariation& b);

    // An open-addressing table (linear probing, a power-of-two number of slots, at most half of
    // them used) of positions in `variations`.
    struct Slot {
        std::uint32_t hash = 0;     // low bits of the hash of what the slot stands for
        std::uint32_t position = 0; // 1 + a position in `variations`; 0: empty slot
    };
    struct Table {
        std::vector<Slot> slots;
        unsigned shift = 64; // 64 - log2 of the number of slots
        std::size_t used = 0;
        // First slot to look at for a hash.
        std::size_t Home(std::uint32_t hash) const;
        // Makes room for one more entry, moving the entries into a larger table when needed.
        void Reserve(std::size_t& probes);
    };
    // Adds the variation, to be listed next, to the table of variations unless an equal one is
    // there.
    bool _InsertVariation(const ProductVariation& variation);
    // Adds the listed variations that the table of variations does not hold yet (those added by
    // rows) to it.
    void _CoverVariations();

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
    // The listed variations (they are not changed once listed) by all their fields; it holds
    // the first `coveredVariations` of them. Those that rows added come in when AddVariation
    // runs.
    Table variationTable;
    std::size_t coveredVariations = 0;
    // The rows added, each by the position of its first variation, while every listed variation
    // came with a row; once AddVariation has run, rows are checked variation by variation.
    Table rowTable;
    bool rowsCoverAll = true;
    bool rowChecked = false; // the variations of the row begun last are checked one by one
    // The empty slot of the row begun last, filled when its first variation is listed.
    struct PendingRow {
        std::size_t slot = 0;
        std::uint32_t hash = 0;
        bool open = false;
    } pendingRow;
    std::size_t variationProbes = 0;
};

template <>
const std::shared_ptr<ColorChart>* ProductDB::FindListed(const std::u16string& id) const;
template <> const std::shared_ptr<Color>* ProductDB::FindListed(const std::u16string& id) const;
template <> const std::shared_ptr<Gloss>* ProductDB::FindListed(const std::u16string& id) const;
template <> const std::shared_ptr<Product>* ProductDB::FindListed(const std::u16string& id) const;
template <> const std::shared_ptr<Texture>* ProductDB::FindListed(const std::u16string& id) const;

} // namespace pelmo
