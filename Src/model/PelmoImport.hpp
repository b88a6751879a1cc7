// PelmoImport.hpp: the rules that turn the catalogue file ("pelmo_product_db.xml") into a
// ProductDB, as importers of the XML import framework.
//
// The file's document element is Root; its sections are read in a fixed order whatever their
// order in the file: Localization/Localization, Textures/Texture, ColorCharts/ColorChart,
// Colors/Color, Glosses/Gloss, Products/Product, Variations/ProductVariation. Each variation
// row expands to one variation per texture of its chart.
#pragma once

#include "lumvex/XmlImport.hpp"
#include "model/ProductDB.hpp"
#include "model/ProductDBElements.hpp"
#include "model/VariationName.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pelmo {

struct PelmoImportCategory {};

// Makes variations side by side in blocks of storage rather than one allocation each. Every
// variation keeps a control block of its own, next to it in the block, so its shared pointers
// count, share and reach it through shared_from_this as those of std::make_shared do; it is
// destroyed with its last owner, and a block is freed with the last variation made in it.
class VariationMaker {
public:
    VariationMaker() = default;
    VariationMaker(const VariationMaker&) = delete;
    VariationMaker& operator=(const VariationMaker&) = delete;
    ~VariationMaker();

    std::shared_ptr<ProductVariation> Make();

    struct Block;

private:
    Block* block = nullptr; // the block being filled
};

class PelmoImportContext : public lumvex::ImportContext<PelmoImportContext, ProductDBElement,
                                                        std::u16string, PelmoImportCategory> {
public:
    PelmoImportContext();

    ProductDB* productDB = nullptr;          // the catalogue being filled, not owned
    std::shared_ptr<Texture> currentTexture; // texture of the variation being imported

    // The optional value of `query` (an attribute "@name" or an XPath query); the empty text
    // when it selects nothing. Instances: std::u16string (throws the UTF-8 conversion's
    // exception for invalid UTF-8) and std::string (the bytes as they are).
    template <typename T> T ImportOrDefault(const pugi::xml_node& node, const char* query) const;

    // Interior (1) or exterior (2) by the lower-cased text of `query`, anything else 3.
    Paint_Type ImportPaintType(const pugi::xml_node& node, const char* query) const;

    // Expands one ProductVariation row into the catalogue.
    void ImportVariations(const pugi::xml_node& node);

    // Registers an element that a variation row may refer to although the catalogue does not
    // list it. The first element registered under an id stays: a later one of the same id does
    // not replace it.
    template <typename T>
    void RegisterReferable(const std::shared_ptr<T>& element, const std::u16string& key);

    // The required text of `query` ("@name"); throws lumvex::importers::PugiXmlImportException
    // when it is missing.
    template <typename T> T ImportRequired(const pugi::xml_node& node, const char* query) const;

    // The attributes of a variation row, read and resolved once for all the textures of its
    // chart.
    struct VariationRow {
        std::u16string key; // "@id"
        std::set<std::string> exclude;
        std::u16string baser;
        const char* posText = ""; // in the document, which outlives the row
        unsigned row = 0, column = 0;
        // The elements referred to, where the context keeps its resolutions for the whole
        // import (so no row takes a share of them); gloss, colour and product are not null.
        const std::shared_ptr<Gloss>* gloss = nullptr;
        const std::shared_ptr<Color>* color = nullptr;
        const std::shared_ptr<Product>* product = nullptr;
        const std::shared_ptr<ColorChart>* chart = nullptr;
    };
    // Reads a row in the order its errors are reported: the gloss, the position, then the
    // product and the colour.
    VariationRow ReadVariationRow(const pugi::xml_node& node);
    // Makes the variation of a row for the current texture.
    void BuildVariation(const VariationRow& row, std::shared_ptr<ProductVariation>& out);

    // Limit on the slots of all the charts' grids together.
    static constexpr std::uint64_t MaxAllGridSlots = 4000000;

    // Luminance of a colour as it stands in variation names; the text stays until the next call.
    const std::u16string& LuminanceText(const Color& color);
    // A number read as the framework's raw converter reads it in the classic locale (a text
    // without a number reads as 0), through one stream kept for the whole import.
    template <typename T> T ReadNumber(const char* text);
    // The separator of name parts, read once per import.
    const std::u16string& Separator();

private:
    // The attributes of a variation row, found in one pass over the row (the first of a name).
    struct RowAttributes {
        pugi::xml_attribute id, exclude, pos, colorchart, baser, glansgrader, color, product;
        explicit RowAttributes(const pugi::xml_node& node);
    };
    // `chart` is the row's chart when it was resolved already.
    VariationRow _ReadVariationRow(const pugi::xml_node& node, const RowAttributes& attributes,
                                   const std::shared_ptr<ColorChart>* chart = nullptr);
    void _ImportVariations(const pugi::xml_node& node, const RowAttributes& attributes);
    friend struct lumvex::importers::ValueImporter<PelmoImportContext, ProductDB, pugi::xml_node,
                                                   PelmoImportCategory, void, void, void>;

    // The text of a required attribute as it stands in the file; a missing one fails with the
    // framework's message for a value of type T.
    template <typename T>
    const char* _RequiredText(const pugi::xml_attribute& attribute, const pugi::xml_node& node,
                              const char* query) const;
    // The element a variation row refers to by id: the one the catalogue lists under that id
    // (the first not excluded), else the first one registered under it. Rows are read after
    // every element, so the reference stays valid for the whole import.
    template <typename T> const std::shared_ptr<T>& _Resolve(const std::u16string& key);
    // The element that an attribute's text refers to; a text resolved recently is recognised
    // without converting it again.
    template <typename T> const std::shared_ptr<T>& _ResolveText(const char* text);
    // For colours, the listed one after the one resolved last when `text` is its id; else null.
    template <typename T> const std::shared_ptr<T>* _NextListed(const char* text);
    template <typename T> void _NoteResolved(const std::shared_ptr<T>* element);
    std::size_t lastListedColor = 0; // position of the listed colour resolved last
    template <typename T>
    using ResolvedReferences = std::unordered_map<std::u16string, std::shared_ptr<T>>;
    // The texts last resolved of one kind, each in the entry of its own small hash: rows
    // repeat a few products and glosses and follow each other by colour.
    template <typename T> struct RecentReferences {
        static constexpr std::size_t Size = 16; // a power of two
        struct Entry {
            std::string text;
            const std::shared_ptr<T>* element = nullptr;
        };
        std::array<Entry, Size> entries;
        const Entry* last = nullptr; // the entry of the text resolved last
    };

    // The steps shared by every texture of a row: the exclusions, the colour's gloss and its
    // place in the chart. False when the row's variations are excluded.
    bool _PlaceRow(const VariationRow& row);
    // Places a colour at the row's position, naming the position text when the chart's grid or
    // the grids of all charts would exceed their limit.
    void _PlaceColor(const VariationRow& row, const std::shared_ptr<Color>& color);
    std::shared_ptr<ProductVariation> _NewVariation(const VariationRow& row);
    // Composes the name parts that every variation of a row that is not excluded shares.
    void _NameRow(const VariationRow& row);
    // Binds a variation of the row last named to a texture and names it.
    void _BindVariation(ProductVariation& variation, const VariationRow& row,
                        const std::shared_ptr<Texture>& texture);

    // References to ids that the catalogue does not list.
    std::tuple<ResolvedReferences<ColorChart>, ResolvedReferences<Color>,
               ResolvedReferences<Product>, ResolvedReferences<Gloss>>
        resolved;
    std::tuple<RecentReferences<ColorChart>, RecentReferences<Color>, RecentReferences<Product>,
               RecentReferences<Gloss>>
        recentReferences;
    // The colour placed last and its chart: placing it again changes nothing.
    const Color* lastPlacedColor = nullptr;
    const ColorChart* lastPlacedChart = nullptr;
    std::uint64_t allGridSlots = 0; // of every chart's grid
    // The gloss last added to a colour's glosses and that colour: adding it again changes
    // nothing.
    const Color* lastGlossColor = nullptr;
    const Gloss* lastGloss = nullptr;
    std::u16string luminanceText;      // of LuminanceText
    std::istringstream numberStream;   // classic locale
    utils::VariationNameParts rowName; // of the row last named
    // Name parts of each product and gloss that rows combine; elements do not change while
    // rows are read.
    struct PairHash {
        std::size_t operator()(const std::pair<const Product*, const Gloss*>& key) const {
            return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
        }
    };
    std::unordered_map<std::pair<const Product*, const Gloss*>,
                       utils::VariationNameParts::ProductParts, PairHash>
        productParts;
    const Color* lastNamedColor = nullptr; // rows of one colour follow each other
    std::u16string separator;
    bool separatorRead = false;
    VariationMaker variationMaker;
    // The variations of a row made before the row is checked for duplicates.
    std::vector<std::shared_ptr<ProductVariation>> rowVariations;
    // std::hash of the ids of the colours and products and of the base paint texts that rows
    // referred to recently; elements do not change while rows are read.
    struct IdHashes {
        std::size_t Of(const ProductDBElement& element);
        std::size_t OfBaser(const std::u16string& text);

    private:
        static constexpr std::size_t Size = 32; // a power of two
        struct Entry {
            const ProductDBElement* element = nullptr;
            std::size_t hash = 0;
        };
        std::array<Entry, Size> entries;
        std::u16string baser;
        std::size_t baserHash = 0;
        bool baserHashed = false;
    } idHashes;
};

// Tokens of an exclusion or texture list: the longest runs of characters that are neither
// white space nor punctuation in the classic classification.
std::vector<std::string> SplitCatalogueTokens(const std::string& text);

} // namespace pelmo

namespace lumvex {
namespace importers {

// Root importer: fills a catalogue from the Root node. A runtime error stops the import; its
// text goes to the session report, followed by an alert, and the catalogue comes back as far
// as it was filled with `loaded` false. Logic errors and the UTF-8 conversion's exceptions
// pass.
template <>
struct ValueImporter<pelmo::PelmoImportContext, pelmo::ProductDB, pugi::xml_node,
                     pelmo::PelmoImportCategory, void, void, void> {
    pelmo::ProductDB operator()(pelmo::PelmoImportContext& context,
                                const pugi::xml_node& root) const;
};

#define PELMO_OBJECT_IMPORTER(Type)                                                                \
    template <>                                                                                    \
    struct ObjectImporter<pelmo::PelmoImportContext, Type, pugi::xml_node,                         \
                          pelmo::PelmoImportCategory, void, void, void> {                          \
        void operator()(pelmo::PelmoImportContext& context, const pugi::xml_node& node,            \
                        std::shared_ptr<Type>& out, std::u16string& key) const;                    \
    }

// The attributes common to all elements ("@id", "@exclude"); fills `out` when it is set,
// else makes a plain element.
PELMO_OBJECT_IMPORTER(pelmo::ProductDBElement);
PELMO_OBJECT_IMPORTER(pelmo::Texture);
PELMO_OBJECT_IMPORTER(pelmo::ColorChart);
PELMO_OBJECT_IMPORTER(pelmo::Color);
PELMO_OBJECT_IMPORTER(pelmo::Gloss);
PELMO_OBJECT_IMPORTER(pelmo::Product);
// One variation of a row for the context's current texture; throws for a missing gloss,
// product or colour, and leaves `excluded` set for an excluded colour, product or gloss.
PELMO_OBJECT_IMPORTER(pelmo::ProductVariation);

#undef PELMO_OBJECT_IMPORTER

} // namespace importers
} // namespace lumvex
