#include "model/PelmoImport.hpp"

#include "APIBase.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/core/Platform.hpp"
#include "model/VariationName.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstring>
#include <functional>
#include <iterator>
#include <locale>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace pelmo {

namespace {

using lumvex::importers::detail::SelectNodeSafe;

// Localised strings of the catalogue's messages and the name separator.
const short CatalogueErrorsResId = 23000;
const short MissingProductIndex = 6;
const short MissingColorIndex = 7;
const short MissingGlossIndex = 8;
const short MissingColorChartIndex = 9;
const short SeparatorResId = 17779;
const short SeparatorIndex = 1;

const char* const NewRowMark = "Nyhet"; // a row announced for a later catalogue, skipped
const char* const ColorIconFile = "color_icon_prototype.png";
const char* const ReadErrorAlert =
    "An error has occured while reading the database! See 'Session Report' for further details!";

// The attribute of a query "@name" (a plain attribute name), else an empty attribute with
// `isPlain` false.
pugi::xml_attribute _PlainAttribute(const pugi::xml_node& node, const char* query, bool& isPlain) {
    isPlain = query[0] == '@' && std::strpbrk(query + 1, "/[]()|@:*") == nullptr;
    return isPlain ? node.attribute(query + 1) : pugi::xml_attribute();
}

template <typename T> T _Convert(const char* text);
template <> std::string _Convert<std::string>(const char* text) { return text; }
template <> std::u16string _Convert<std::u16string>(const char* text) {
    // ASCII text widens unit by unit; anything else goes through the checking conversion.
    const char* end = text;
    while (*end && static_cast<unsigned char>(*end) < 0x80)
        ++end;
    if (!*end)
        return std::u16string(text, end);
    return lumvex::U(std::string(text));
}

lumvex::LumvexException _LocalizedError(short index) {
    return lumvex::LumvexException(
        lumvex::platform::GetLocalizedString(CatalogueErrorsResId, index));
}

// One coordinate of "@pos": the standard unsigned conversion (a text without digits raises
// std::invalid_argument), then the grid's limits. A negative number, which the conversion
// wraps around, is out of them.
unsigned _ReadCoordinate(const char* first, const char* last, const char* posText) {
    unsigned long value = 0;
    // Up to five plain digits read alike without the standard conversion's overhead.
    bool plainDigits = first != last && last - first <= 5;
    for (const char* c = first; plainDigits && c != last; ++c) {
        plainDigits = *c >= '0' && *c <= '9';
        value = value * 10 + static_cast<unsigned long>(*c - '0');
    }
    if (!plainDigits) {
        try {
            value = std::stoul(std::string(first, last), nullptr, 10);
        } catch (const std::out_of_range&) {
            value = 0; // too large to read: rejected below
        }
        const char* sign = first;
        while (sign != last && std::isspace(static_cast<unsigned char>(*sign)))
            ++sign;
        if (sign != last && *sign == '-')
            value = 0;
    }
    if (value < 1 || value > ColorChart::MaxGridCoordinate)
        throw lumvex::LumvexException(std::string("Invalid color position: ") + posText);
    return static_cast<unsigned>(value);
}

} // namespace

std::vector<std::string> SplitCatalogueTokens(const std::string& text) {
    const auto& ctype = std::use_facet<std::ctype<char>>(std::locale::classic());
    const auto separators = std::ctype_base::space | std::ctype_base::punct;
    std::vector<std::string> tokens;
    std::string::size_type i = 0;
    while (i < text.size()) {
        while (i < text.size() && ctype.is(separators, text[i]))
            ++i;
        const std::string::size_type start = i;
        while (i < text.size() && !ctype.is(separators, text[i]))
            ++i;
        if (i > start)
            tokens.emplace_back(text, start, i - start);
    }
    return tokens;
}

// VariationMaker

struct VariationMaker::Block {
    // Room for the variations of a block and their control blocks.
    static constexpr std::size_t Variations = 128;
    static constexpr std::size_t ControlRoom = 4 * sizeof(void*); // a control block
    static constexpr std::size_t Capacity = Variations * (sizeof(ProductVariation) + ControlRoom);

    // One for the maker while it fills the block, one for each control block not yet freed and
    // one for each variation the block may still take: taking one costs no atomic operation.
    std::atomic<std::size_t> owners{1 + Variations};
    std::size_t made = 0;
    std::size_t used = 0;
    alignas(std::max_align_t) unsigned char storage[Capacity];

    static std::size_t Aligned(std::size_t offset, std::size_t alignment) {
        return (offset + alignment - 1) & ~(alignment - 1);
    }
    bool HasRoom() const {
        const std::size_t control =
            Aligned(Aligned(used, alignof(ProductVariation)) + sizeof(ProductVariation),
                    alignof(std::max_align_t));
        return made < Variations && control + ControlRoom <= Capacity;
    }
    void* Take(std::size_t size, std::size_t alignment) {
        const std::size_t start = Aligned(used, alignment);
        used = start + size;
        return storage + start;
    }
    static void Release(Block* block, std::size_t count = 1) {
        if (block->owners.fetch_sub(count, std::memory_order_acq_rel) == count)
            delete block;
    }
    // The maker leaves the block, giving up the variations it did not make.
    static void Leave(Block* block) { Release(block, 1 + Variations - block->made); }
};

namespace {

// Ends a variation made in a block; its storage goes with the block.
struct DestroyInBlock {
    void operator()(ProductVariation* variation) const { variation->~ProductVariation(); }
};

// Places a variation's control block next to it in the block; freeing it releases the block.
template <typename T> struct BlockAllocator {
    using value_type = T;
    VariationMaker::Block* block;

    explicit BlockAllocator(VariationMaker::Block* b) : block(b) {}
    template <typename U> BlockAllocator(const BlockAllocator<U>& other) : block(other.block) {}

    T* allocate(std::size_t n) {
        static_assert(sizeof(T) <= VariationMaker::Block::ControlRoom &&
                          alignof(T) <= alignof(std::max_align_t),
                      "a control block fits the room kept for it");
        if (n != 1)
            throw std::bad_alloc();
        ++block->made; // owns the count it was given when the block was made
        return static_cast<T*>(block->Take(sizeof(T), alignof(T)));
    }
    void deallocate(T*, std::size_t) { VariationMaker::Block::Release(block); }

    template <typename U> bool operator==(const BlockAllocator<U>& other) const {
        return block == other.block;
    }
    template <typename U> bool operator!=(const BlockAllocator<U>& other) const {
        return block != other.block;
    }
};

} // namespace

VariationMaker::~VariationMaker() {
    if (block)
        Block::Leave(block);
}

std::shared_ptr<ProductVariation> VariationMaker::Make() {
    if (!block || !block->HasRoom()) {
        Block* fresh = new Block;
        if (block)
            Block::Leave(block);
        block = fresh;
    }
    // Every member has its own initialiser: the storage is not cleared first.
    auto* variation =
        ::new (block->Take(sizeof(ProductVariation), alignof(ProductVariation))) ProductVariation;
    return std::shared_ptr<ProductVariation>(variation, DestroyInBlock(),
                                             BlockAllocator<ProductVariation>(block));
}

// PelmoImportContext

std::size_t PelmoImportContext::IdHashes::Of(const ProductDBElement& element) {
    Entry& entry = entries[(reinterpret_cast<std::uintptr_t>(&element) >> 4) & (Size - 1)];
    if (entry.element != &element) {
        entry.element = &element;
        entry.hash = std::hash<std::u16string>()(element.id);
    }
    return entry.hash;
}

std::size_t PelmoImportContext::IdHashes::OfBaser(const std::u16string& text) {
    if (!baserHashed || text != baser) {
        baser = text;
        baserHash = std::hash<std::u16string>()(text);
        baserHashed = true;
    }
    return baserHash;
}

template <typename T>
T PelmoImportContext::ImportOrDefault(const pugi::xml_node& node, const char* query) const {
    bool isPlain = false;
    const pugi::xml_attribute attribute = _PlainAttribute(node, query, isPlain);
    if (isPlain)
        return attribute ? _Convert<T>(attribute.as_string("")) : T();
    const pugi::xpath_node result = node.select_node(query);
    if (!result)
        return T();
    return lumvex::importers::ValueImporter<PelmoImportContext, T, pugi::xpath_node,
                                            PelmoImportCategory>()(*this, result);
}

template std::string PelmoImportContext::ImportOrDefault<std::string>(const pugi::xml_node&,
                                                                      const char*) const;
template std::u16string PelmoImportContext::ImportOrDefault<std::u16string>(const pugi::xml_node&,
                                                                            const char*) const;

template <typename T>
T PelmoImportContext::ImportRequired(const pugi::xml_node& node, const char* query) const {
    bool isPlain = false;
    const pugi::xml_attribute attribute = _PlainAttribute(node, query, isPlain);
    if (isPlain && attribute)
        return _Convert<T>(attribute.as_string(""));
    // A missing attribute fails here with the framework's message.
    return lumvex::importers::ValueImporter<PelmoImportContext, T, pugi::xpath_node,
                                            PelmoImportCategory>()(*this,
                                                                   SelectNodeSafe<T>(node, query));
}

template std::string PelmoImportContext::ImportRequired<std::string>(const pugi::xml_node&,
                                                                     const char*) const;
template std::u16string PelmoImportContext::ImportRequired<std::u16string>(const pugi::xml_node&,
                                                                           const char*) const;

Paint_Type PelmoImportContext::ImportPaintType(const pugi::xml_node& node,
                                               const char* query) const {
    std::string text = ImportOrDefault<std::string>(node, query);
    std::use_facet<std::ctype<char>>(std::locale()).tolower(&text[0], &text[0] + text.size());
    if (text == "interior")
        return Paint_Type::Interior;
    if (text == "exterior")
        return Paint_Type::Exterior;
    return Paint_Type::InteriorExterior;
}

template <typename T>
void PelmoImportContext::RegisterReferable(const std::shared_ptr<T>& element,
                                           const std::u16string& key) {
    if (!element || key.empty())
        return;
    // One lookup: an element registered earlier under this id and type stays.
    registry.try_emplace(RegistryKey(key, std::type_index(typeid(T))), element);
}

template void PelmoImportContext::RegisterReferable(const std::shared_ptr<ColorChart>&,
                                                    const std::u16string&);
template void PelmoImportContext::RegisterReferable(const std::shared_ptr<Color>&,
                                                    const std::u16string&);
template void PelmoImportContext::RegisterReferable(const std::shared_ptr<Gloss>&,
                                                    const std::u16string&);
template void PelmoImportContext::RegisterReferable(const std::shared_ptr<Product>&,
                                                    const std::u16string&);

template <typename T>
const std::shared_ptr<T>& PelmoImportContext::_Resolve(const std::u16string& key) {
    // The catalogue lists no more elements while rows are read. The empty id refers to nothing:
    // no element is registered under it.
    if (!key.empty())
        if (const std::shared_ptr<T>* listed = productDB->FindListed<T>(key))
            return *listed;
    auto& known = std::get<ResolvedReferences<T>>(resolved);
    const auto found = known.try_emplace(key);
    if (found.second)
        found.first->second = Lookup<T>(key);
    return found.first->second; // map entries stay where they are
}

namespace {

// Whether `text` (NUL-terminated) is `known` (inline: the texts are short ids).
bool _SameText(const std::string& known, const char* text) {
    const char* k = known.c_str();
    while (*k && *k == *text) {
        ++k;
        ++text;
    }
    return *k == *text;
}

// Whether the ASCII `text` is `id`; false for any other byte.
bool _SameAsciiId(const std::u16string& id, const char* text) {
    std::size_t i = 0;
    for (; text[i]; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80 || i == id.size() || id[i] != text[i])
            return false;
    return i == id.size();
}

} // namespace

template <typename T> const std::shared_ptr<T>* PelmoImportContext::_NextListed(const char* text) {
    if constexpr (std::is_same<T, Color>::value) {
        // Rows come in the order of the listed colours: the colour after the one found last.
        const auto listed = productDB->Colors();
        const std::size_t next = lastListedColor + 1;
        if (next < listed.size() && text[0] && _SameAsciiId(listed[next]->id, text))
            return &listed[next];
    }
    return nullptr;
}

template <typename T> void PelmoImportContext::_NoteResolved(const std::shared_ptr<T>* element) {
    if constexpr (std::is_same<T, Color>::value) {
        const auto listed = productDB->Colors();
        if (listed.empty())
            return;
        const std::shared_ptr<Color>* first = &*listed.begin();
        const std::less<const std::shared_ptr<Color>*> before;
        if (!before(element, first) && before(element, first + listed.size()))
            lastListedColor = static_cast<std::size_t>(element - first);
    }
}

template <typename T> const std::shared_ptr<T>& PelmoImportContext::_ResolveText(const char* text) {
    using Recent = RecentReferences<T>;
    Recent& recent = std::get<Recent>(recentReferences);
    // Rows of one colour follow each other and repeat a few other references.
    if (recent.last && _SameText(recent.last->text, text))
        return *recent.last->element;
    std::size_t hash = 0;
    for (const char* c = text; *c; ++c)
        hash = hash * 31 + static_cast<unsigned char>(*c);
    typename Recent::Entry& entry = recent.entries[(hash ^ (hash >> 5)) & (Recent::Size - 1)];
    recent.last = &entry;
    if (entry.element && _SameText(entry.text, text))
        return *entry.element;
    const std::shared_ptr<T>* element = _NextListed<T>(text);
    if (!element)
        element = &_Resolve<T>(_Convert<std::u16string>(text));
    _NoteResolved(element);
    entry.text = text;
    entry.element = element;
    return *element;
}

PelmoImportContext::PelmoImportContext() {
    const std::locale& classic = std::locale::classic();
    numberStream.imbue(classic);
    numberStream.rdbuf()->pubimbue(classic);
}

namespace {

// A colour channel of plain decimal digits (up to five, at most 65535) reads directly as the
// stream would read it; anything else is left to the stream.
template <typename T> bool _ReadPlainNumber(const char*, T&) { return false; }
template <> bool _ReadPlainNumber<unsigned short>(const char* text, unsigned short& value) {
    const char* end = text;
    while (*end >= '0' && *end <= '9' && end - text <= 5)
        ++end;
    unsigned number = 0;
    if (*end != '\0' || end == text || end - text > 5 ||
        std::from_chars(text, end, number).ec != std::errc() || number > 0xFFFFu)
        return false;
    value = static_cast<unsigned short>(number);
    return true;
}
// A decimal of plain digits with at most one point ("45", "88.2") reads directly, correctly
// rounded as the stream reads it; anything else is left to the stream.
template <> bool _ReadPlainNumber<double>(const char* text, double& value) {
    const char* end = text;
    bool point = false;
    for (; (*end >= '0' && *end <= '9') || (*end == '.' && !point); ++end)
        point = point || *end == '.';
    if (*end != '\0' || end == text || !(*text >= '0' && *text <= '9') || end[-1] == '.')
        return false;
    return std::from_chars(text, end, value).ec == std::errc();
}

} // namespace

template <typename T> T PelmoImportContext::ReadNumber(const char* text) {
    T value{};
    if (text != nullptr && _ReadPlainNumber(text, value))
        return value;
    numberStream.clear();
    numberStream.str(text != nullptr ? text : "");
    numberStream >> value;
    return value;
}

template unsigned short PelmoImportContext::ReadNumber<unsigned short>(const char*);
template double PelmoImportContext::ReadNumber<double>(const char*);

const std::u16string& PelmoImportContext::LuminanceText(const Color& color) {
    // The stream's default formatting ("%g", six significant digits), as the framework's
    // converter of a double writes it.
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), color.luminance,
                                       std::chars_format::general, 6);
    luminanceText.assign(text, written.ptr);
    return luminanceText;
}

const std::u16string& PelmoImportContext::Separator() {
    if (!separatorRead) {
        separator = lumvex::platform::GetLocalizedUString(SeparatorResId, SeparatorIndex);
        separatorRead = true;
    }
    return separator;
}

namespace {

// Whether the attribute name `name` is `expected`, compared character by character up to the
// first difference (unrolled: rows have few, short names).
template <std::size_t N> bool _IsName(const char* name, const char (&expected)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (name[i] != expected[i])
            return false;
    return true;
}

} // namespace

PelmoImportContext::RowAttributes::RowAttributes(const pugi::xml_node& node) {
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        pugi::xml_attribute* slot = nullptr;
        switch (name[0]) {
        case 'b':
            slot = _IsName(name, "baser") ? &baser : nullptr;
            break;
        case 'c':
            slot = _IsName(name, "colorchart") ? &colorchart : nullptr;
            break;
        case 'e':
            slot = _IsName(name, "exclude") ? &exclude : nullptr;
            break;
        case 'g':
            slot = _IsName(name, "glansgrader") ? &glansgrader : nullptr;
            break;
        case 'i':
            slot = _IsName(name, "id") ? &id : nullptr;
            break;
        case 'p':
            slot = _IsName(name, "pos") ? &pos : _IsName(name, "produkter") ? &product : nullptr;
            break;
        case 's':
            slot = _IsName(name, "std.nr") ? &color : nullptr;
            break;
        default:
            break;
        }
        if (slot && !*slot)
            *slot = attribute;
    }
}

PelmoImportContext::VariationRow PelmoImportContext::ReadVariationRow(const pugi::xml_node& node) {
    return _ReadVariationRow(node, RowAttributes(node));
}

template <typename T>
const char* PelmoImportContext::_RequiredText(const pugi::xml_attribute& attribute,
                                              const pugi::xml_node& node, const char* query) const {
    if (!attribute)
        ImportRequired<T>(node, query); // fails with the framework's message
    return attribute.value();
}

PelmoImportContext::VariationRow
PelmoImportContext::_ReadVariationRow(const pugi::xml_node& node, const RowAttributes& a,
                                      const std::shared_ptr<ColorChart>* chart) {
    VariationRow row;
    row.key = a.id ? _Convert<std::u16string>(a.id.value()) : std::u16string();
    if (a.exclude)
        for (std::string& token : SplitCatalogueTokens(a.exclude.value()))
            row.exclude.insert(std::move(token));
    row.baser = _Convert<std::u16string>(_RequiredText<std::u16string>(a.baser, node, "@baser"));

    row.gloss =
        &_ResolveText<Gloss>(_RequiredText<std::u16string>(a.glansgrader, node, "@glansgrader"));
    if (!*row.gloss)
        throw _LocalizedError(MissingGlossIndex);

    // Column before the first ".", row after it; without a "." the text is both.
    row.posText = _RequiredText<std::string>(a.pos, node, "@pos");
    const char* const pos = row.posText;
    const char* const end = pos + std::strlen(pos);
    const char* const dot = std::find(pos, end, '.');
    row.column = _ReadCoordinate(pos, dot, row.posText);
    row.row = dot == end ? row.column : _ReadCoordinate(dot + 1, end, row.posText);

    row.color = &_ResolveText<Color>(_RequiredText<std::u16string>(a.color, node, "@std.nr"));
    row.product =
        &_ResolveText<Product>(_RequiredText<std::u16string>(a.product, node, "@produkter"));
    row.chart = chart ? chart
                      : &_ResolveText<ColorChart>(
                            _RequiredText<std::u16string>(a.colorchart, node, "@colorchart"));
    if (!*row.product)
        throw _LocalizedError(MissingProductIndex);
    if (!*row.color)
        throw _LocalizedError(MissingColorIndex);
    return row;
}

void PelmoImportContext::_PlaceColor(const VariationRow& row, const std::shared_ptr<Color>& color) {
    ColorChart& chart = **row.chart;
    const std::uint64_t before = chart.GridSlots();
    const std::uint64_t after = chart.GridSlotsWith(row.row, row.column);
    // A colour already in the grid is not placed again, so its grid does not grow.
    if (after != before && !chart.ContainsColor(color->id)) {
        if (after > ColorChart::MaxGridSlots)
            throw lumvex::LumvexException(std::string("Invalid color position: ") + row.posText +
                                          " (the grid of color chart " + chart.IdStr() +
                                          " would exceed " +
                                          std::to_string(ColorChart::MaxGridSlots) + " slots)");
        if (allGridSlots - before + after > MaxAllGridSlots)
            throw lumvex::LumvexException(std::string("Invalid color position: ") + row.posText +
                                          " (the grids of all color charts would exceed " +
                                          std::to_string(MaxAllGridSlots) + " slots)");
    }
    chart.AddColor(color, row.row, row.column);
    allGridSlots += chart.GridSlots() - before;
}

bool PelmoImportContext::_PlaceRow(const VariationRow& row) {
    const std::shared_ptr<Color>& color = *row.color;
    const std::shared_ptr<Gloss>& gloss = *row.gloss;
    if (color->IsExcluded()) {
        // The position shows a placeholder (one per chart at most).
        _PlaceColor(row, ColorChart::DummyColor());
        lastPlacedColor = nullptr; // the placeholder may have taken its slot
        return false;
    }
    if ((*row.product)->IsExcluded() || gloss->IsExcluded())
        return false;
    if (color.get() != lastGlossColor || gloss.get() != lastGloss) {
        color->glosses.insert(gloss);
        lastGlossColor = color.get();
        lastGloss = gloss.get();
    }
    if (color.get() != lastPlacedColor || row.chart->get() != lastPlacedChart) {
        _PlaceColor(row, color);
        lastPlacedColor = color.get();
        lastPlacedChart = row.chart->get();
    }
    return true;
}

std::shared_ptr<ProductVariation> PelmoImportContext::_NewVariation(const VariationRow& row) {
    std::shared_ptr<ProductVariation> variation = variationMaker.Make();
    if (!row.key.empty())
        variation->id = row.key;
    if (!row.exclude.empty())
        variation->exclude = row.exclude;
    variation->baser = row.baser;
    variation->gloss = *row.gloss;
    return variation;
}

void PelmoImportContext::_NameRow(const VariationRow& row) {
    const Color& color = **row.color;
    if (&color != lastNamedColor) { // rows of one colour follow each other
        rowName.SetColor(color.id, color.name, color.ncs, LuminanceText(color), Separator());
        lastNamedColor = &color;
    }
    // A reference's text is the id of the element it resolves to.
    const Product& product = **row.product;
    const Gloss& gloss = **row.gloss;
    auto found = productParts.find({&product, &gloss});
    if (found == productParts.end())
        found = productParts
                    .emplace(std::piecewise_construct, std::forward_as_tuple(&product, &gloss),
                             std::forward_as_tuple(product.id, product.name, gloss.id, Separator()))
                    .first;
    rowName.UseProduct(found->second); // map entries stay where they are
}

void PelmoImportContext::_BindVariation(ProductVariation& variation, const VariationRow& row,
                                        const std::shared_ptr<Texture>& texture) {
    variation.Init(texture, *row.chart, *row.color, *row.product);
    rowName.Compose(texture->id, variation.name);
    variation.id = variation.name;
}

void PelmoImportContext::BuildVariation(const VariationRow& row,
                                        std::shared_ptr<ProductVariation>& out) {
    out = _NewVariation(row);
    if (!_PlaceRow(row)) {
        out->excluded = true;
        return;
    }
    _NameRow(row);
    _BindVariation(*out, row, currentTexture);
}

void PelmoImportContext::ImportVariations(const pugi::xml_node& node) {
    _ImportVariations(node, RowAttributes(node));
}

void PelmoImportContext::_ImportVariations(const pugi::xml_node& node, const RowAttributes& a) {
    const auto& chart =
        _ResolveText<ColorChart>(_RequiredText<std::u16string>(a.colorchart, node, "@colorchart"));
    if (!chart)
        throw _LocalizedError(MissingColorChartIndex);
    if (chart->IsExcluded() || chart->textures.empty())
        return;

    // Read, placed, checked and named once for all the textures of the chart.
    const VariationRow row = _ReadVariationRow(node, a, &chart);
    // The duplicate check's part for the row loads while the row is placed and named and its
    // first few variations are made.
    const std::size_t rowHash =
        productDB->RowHash(chart.get(), row.gloss->get(), idHashes.Of(**row.color),
                           idHashes.Of(**row.product), idHashes.OfBaser(row.baser));
    if (!_PlaceRow(row))
        return; // every variation of the row is excluded
    _NameRow(row);
    const std::size_t madeBeforeCheck = 4;
    auto texture = chart->textures.begin();
    rowVariations.clear();
    for (; texture != chart->textures.end() && rowVariations.size() < madeBeforeCheck; ++texture) {
        rowVariations.push_back(_NewVariation(row));
        _BindVariation(*rowVariations.back(), row, *texture);
    }
    // A row repeating an earlier one makes only variations equal to the earlier one's.
    if (productDB->BeginVariationRow(chart.get(), **row.color, row.gloss->get(), **row.product,
                                     row.baser, rowHash)) {
        // Variations are not registered: no rule refers to one.
        for (std::shared_ptr<ProductVariation>& made : rowVariations)
            productDB->AddRowVariation(std::move(made));
        for (; texture != chart->textures.end(); ++texture) {
            std::shared_ptr<ProductVariation> variation = _NewVariation(row);
            _BindVariation(*variation, row, *texture);
            productDB->AddRowVariation(std::move(variation));
        }
    }
    rowVariations.clear();
    // The texture of the row's last variation, as when it is set for each in turn.
    const std::shared_ptr<Texture>& last = *chart->textures.rbegin();
    if (currentTexture != last)
        currentTexture = last;
}

} // namespace pelmo

namespace lumvex {
namespace importers {

using pelmo::PelmoImportCategory;
using pelmo::PelmoImportContext;

namespace {

template <typename T>
using Importer = ObjectImporter<PelmoImportContext, T, pugi::xml_node, PelmoImportCategory>;

// Makes a T and reads the attributes common to all elements into it.
template <typename T>
void _ImportBase(PelmoImportContext& context, const pugi::xml_node& node, std::shared_ptr<T>& out,
                 std::u16string& key) {
    out = std::make_shared<T>();
    std::shared_ptr<pelmo::ProductDBElement> element = out;
    Importer<pelmo::ProductDBElement>()(context, node, element, key);
}

// A required number of an attribute query "@name", read in the classic locale (text without a
// number reads as 0); a missing attribute fails with the framework's message.
template <typename T>
T _RequiredNumber(PelmoImportContext& context, const pugi::xml_node& node, const char* query) {
    const pugi::xml_attribute attribute = node.attribute(query + 1);
    if (!attribute)
        detail::SelectNodeSafe<T>(node, query); // throws
    return context.ReadNumber<T>(attribute.as_string(""));
}

// Imports an element that variation rows may refer to and adds it to the catalogue. Only an
// element that the catalogue leaves out is registered: a reference finds a listed one through
// the catalogue.
template <typename T>
void _ImportReferable(PelmoImportContext& context, const pugi::xml_node& node,
                      void (pelmo::ProductDB::*add)(const std::shared_ptr<T>&)) {
    std::shared_ptr<T> element;
    std::u16string key;
    Importer<T>()(context, node, element, key);
    if (element->IsExcluded())
        context.RegisterReferable(element, key);
    (context.productDB->*add)(element);
}

// Imports every element of a section query "Section/Element" in document order.
template <typename F>
void _ForEachElement(const pugi::xml_node& root, const char* section, const char* element,
                     F&& importOne) {
    for (const pugi::xml_node& group : root.children(section))
        for (const pugi::xml_node& node : group.children(element))
            importOne(node);
}

} // namespace

void Importer<pelmo::ProductDBElement>::operator()(PelmoImportContext& context,
                                                   const pugi::xml_node& node,
                                                   std::shared_ptr<pelmo::ProductDBElement>& out,
                                                   std::u16string& key) const {
    if (!out)
        out = std::make_shared<pelmo::ProductDBElement>();
    key = context.ImportOrDefault<std::u16string>(node, "@id");
    out->id = key;
    for (std::string& token :
         pelmo::SplitCatalogueTokens(context.ImportOrDefault<std::string>(node, "@exclude")))
        out->exclude.insert(std::move(token));
    // Elements are not registered under the common base: no rule refers to them that way.
}

void Importer<pelmo::Texture>::operator()(PelmoImportContext& context, const pugi::xml_node& node,
                                          std::shared_ptr<pelmo::Texture>& out,
                                          std::u16string& key) const {
    _ImportBase(context, node, out, key);
    out->gsm = context.ImportOrDefault<std::string>(node, "@gsm");
    out->name = context.ImportOrDefault<std::u16string>(node, "@en");
}

void Importer<pelmo::ColorChart>::operator()(PelmoImportContext& context,
                                             const pugi::xml_node& node,
                                             std::shared_ptr<pelmo::ColorChart>& out,
                                             std::u16string& key) const {
    _ImportBase(context, node, out, key);
    out->name = context.ImportRequired<std::u16string>(node, "@en");
    out->type = context.ImportPaintType(node, "@type");
    // Textures come from the catalogue: an excluded texture is an unknown one.
    for (const std::string& token :
         pelmo::SplitCatalogueTokens(context.ImportRequired<std::string>(node, "@texture")))
        out->textures.insert(context.productDB->FindTexture(U(token)));
}

void Importer<pelmo::Color>::operator()(PelmoImportContext& context, const pugi::xml_node& node,
                                        std::shared_ptr<pelmo::Color>& out,
                                        std::u16string& key) const {
    _ImportBase(context, node, out, key);
    out->r = _RequiredNumber<unsigned short>(context, node, "@r") / 255.0;
    out->g = _RequiredNumber<unsigned short>(context, node, "@g") / 255.0;
    out->b = _RequiredNumber<unsigned short>(context, node, "@b") / 255.0;
    out->ncs = context.ImportRequired<std::u16string>(node, "@ncs");
    out->luminance = _RequiredNumber<double>(context, node, "@luminance");
    out->icon = pelmo::ColorIconFile;
    out->name = context.productDB->GetLocalizedUString(out->id);
}

void Importer<pelmo::Gloss>::operator()(PelmoImportContext& context, const pugi::xml_node& node,
                                        std::shared_ptr<pelmo::Gloss>& out,
                                        std::u16string& key) const {
    _ImportBase(context, node, out, key);
    out->value = pelmo::Gloss::UnsetValue;
    out->name = context.ImportRequired<std::u16string>(node, "@en");
    out->InitNumericalValue();
}

void Importer<pelmo::Product>::operator()(PelmoImportContext& context, const pugi::xml_node& node,
                                          std::shared_ptr<pelmo::Product>& out,
                                          std::u16string& key) const {
    _ImportBase(context, node, out, key);
    out->icon = context.ImportOrDefault<std::string>(node, "@icon");
    out->name = context.productDB->GetLocalizedUString(out->id);
}

void Importer<pelmo::ProductVariation>::operator()(PelmoImportContext& context,
                                                   const pugi::xml_node& node,
                                                   std::shared_ptr<pelmo::ProductVariation>& out,
                                                   std::u16string& key) const {
    context.BuildVariation(context.ReadVariationRow(node), out);
    // The composed name; an excluded variation keeps its "@id".
    key = out->id;
}

pelmo::ProductDB
ValueImporter<PelmoImportContext, pelmo::ProductDB, pugi::xml_node, PelmoImportCategory, void, void,
              void>::operator()(PelmoImportContext& context, const pugi::xml_node& root) const {
    pelmo::ProductDB db;
    context.productDB = &db;
    try {
        _ForEachElement(root, "Localization", "Localization", [&](const pugi::xml_node& node) {
            const std::u16string id = context.ImportRequired<std::u16string>(node, "@id");
            db.AddLocalizedString(id, context.ImportRequired<std::u16string>(node, "@en"));
        });
        _ForEachElement(root, "Textures", "Texture", [&](const pugi::xml_node& node) {
            std::shared_ptr<pelmo::Texture> texture;
            std::u16string key;
            Importer<pelmo::Texture>()(context, node, texture, key);
            db.AddTexture(texture);
        });
        _ForEachElement(root, "ColorCharts", "ColorChart", [&](const pugi::xml_node& node) {
            _ImportReferable<pelmo::ColorChart>(context, node, &pelmo::ProductDB::AddColorChart);
        });
        _ForEachElement(root, "Colors", "Color", [&](const pugi::xml_node& node) {
            _ImportReferable<pelmo::Color>(context, node, &pelmo::ProductDB::AddColor);
        });
        _ForEachElement(root, "Glosses", "Gloss", [&](const pugi::xml_node& node) {
            _ImportReferable<pelmo::Gloss>(context, node, &pelmo::ProductDB::AddShininess);
        });
        _ForEachElement(root, "Products", "Product", [&](const pugi::xml_node& node) {
            _ImportReferable<pelmo::Product>(context, node, &pelmo::ProductDB::AddProduct);
        });
        // The variation list and its duplicate check grow with the variations made: rows
        // that repeat each other or are left out make none.
        _ForEachElement(root, "Variations", "ProductVariation", [&](const pugi::xml_node& node) {
            const PelmoImportContext::RowAttributes attributes(node);
            // The mark is compared in place: most rows carry a position, not the mark.
            const char* const pos =
                context._RequiredText<std::string>(attributes.pos, node, "@pos");
            if (pos[0] != pelmo::NewRowMark[0] || std::strcmp(pos, pelmo::NewRowMark) != 0)
                context._ImportVariations(node, attributes);
        });
        db.loaded = true;
    } catch (const std::runtime_error& e) {
        // The text is an argument, never the format: a '%' in it stays as it is.
        ACAPI_WriteReport("%s", false, std::string(e.what()));
        ACAPI_WriteReport("%s", true, pelmo::ReadErrorAlert);
    }
    context.productDB = nullptr;
    return db;
}

} // namespace importers
} // namespace lumvex
