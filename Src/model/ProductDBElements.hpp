// ProductDBElements.hpp: the elements of the paint catalogue (textures, colour charts, colours,
// glosses, products and product variations) and their common base.
#pragma once

#include "lumvex/Printable.hpp"

#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace pelmo {

struct IdNamePair {
    std::u16string id;   // for a product variation: its composed name
    std::u16string name; // display name
};

// Common base of every catalogue element. Elements are made with std::make_shared and destroyed
// through the shared pointer of the class they were made as (no virtual destructor).
class ProductDBElement : public IdNamePair,
                         public std::enable_shared_from_this<ProductDBElement>,
                         public lumvex::Printable<ProductDBElement> {
public:
    std::string icon;                // picture file in the Icons folder, empty when none
    std::set<std::string> exclude;   // exclusion codes; "en" leaves the element out

    // The id in UTF-8; throws the conversion's exception for invalid UTF-16.
    std::string IdStr() const;
    // "{" id " " PrintImpl " } ".
    std::ostream& Print(std::ostream& os) const;
    void PrintImpl(std::ostream& os) const override;

    // Whether the exclusion codes hold the code that leaves an element out of the catalogue.
    bool IsExcluded() const;

    static const char* const ExcludeCode; // "en"
};

// Orders elements by id, code unit by code unit as unsigned 16-bit numbers.
template <typename T> struct IDComparator {
    bool operator()(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) const {
        return a->id < b->id;
    }
};

enum class Paint_Type : std::uint16_t {
    None = 0,
    Interior = 1,
    Exterior = 2,
    InteriorExterior = 3,
};

class Texture : public ProductDBElement {
public:
    std::string gsm; // GDL library part file, empty when none

    void PrintImpl(std::ostream& os) const override;

    // Id of the texture that stands for "no texture".
    static std::u16string NullTextureID;
};

class Gloss : public ProductDBElement {
public:
    static constexpr std::uint32_t UnsetValue = 0xFFFFFFFFu;
    std::uint32_t value = UnsetValue;

    // Reads the number after the id's first character (the upper end of a range "G10-20").
    // Throws std::out_of_range for an empty id or a number beyond unsigned long, and
    // std::invalid_argument where no digit stands.
    void InitNumericalValue();

    void PrintImpl(std::ostream& os) const override;
};

class Color : public ProductDBElement {
public:
    std::u16string ncs;
    double r = 0.0; // 0..1: the catalogue's 0..255 divided by 255, not clamped
    double g = 0.0;
    double b = 0.0;
    double luminance = 0.0;
    std::set<std::shared_ptr<Gloss>, IDComparator<Gloss>> glosses;

    // The text shown in colour lists: the NCS code in NCS mode, else "id name" (empty when
    // either is empty).
    std::u16string DisplayName() const;

    void PrintImpl(std::ostream& os) const override;

    // Colour display mode of the host session: true shows NCS codes.
    static bool useNCS;
};

class ColorChart : public ProductDBElement {
public:
    // Limits on grid positions read from a catalogue file.
    static constexpr unsigned MaxGridCoordinate = 10000;
    static constexpr std::size_t MaxGridSlots = 1000000;

    Paint_Type type = Paint_Type::None;
    // Rows of slots, all of one length; an empty slot is null. Filled through AddColor only,
    // which keeps the ids of the placed colours.
    std::vector<std::vector<std::shared_ptr<Color>>> grid;
    std::set<std::shared_ptr<Texture>, IDComparator<Texture>> textures;

    // Places a colour at the 1-based (row, column), growing the grid; a colour whose id is
    // already in the grid keeps its first position. Throws lumvex::LumvexException for a
    // position outside 1..MaxGridCoordinate or a grid that would exceed MaxGridSlots.
    void AddColor(const std::shared_ptr<Color>& color, unsigned row, unsigned column);
    // Whether placing a colour at (row, column) keeps the grid within MaxGridSlots.
    bool FitsGrid(unsigned row, unsigned column) const;
    // Slots of the grid now, and after a colour is placed at (row, column).
    std::uint64_t GridSlots() const;
    std::uint64_t GridSlotsWith(unsigned row, unsigned column) const;
    bool ContainsColor(const std::u16string& id) const;
    // `count` slots of every row from the 1-based column `start`, moved left so as not to run
    // past the rows' end; empty slots hold one shared placeholder colour.
    std::vector<std::shared_ptr<Color>> GetColorPage(unsigned start, unsigned count) const;

    // A new white placeholder colour with empty id, name and NCS code.
    static std::shared_ptr<Color> DummyColor();

    void PrintImpl(std::ostream& os) const override;

private:
    // Ids of the colours in non-empty slots: an open-addressing table (linear probing, a
    // power-of-two number of slots, at most half of them used), one array rather than a node
    // per id.
    struct IdSlot {
        std::size_t hash = 0;
        std::u16string id;
        bool used = false;
    };
    std::vector<IdSlot> gridColorIds;
    std::size_t gridColorCount = 0;

    // The slot holding `id`, else the empty slot where it would go; the table is not empty.
    std::size_t _FindIdSlot(const std::u16string& id, std::size_t hash) const;
    // False when the id is already there.
    bool _InsertId(const std::u16string& id);
    void _EraseId(const std::u16string& id);
};

class Product : public ProductDBElement {
public:
    void PrintImpl(std::ostream& os) const override;
};

class ProductVariation : public ProductDBElement {
public:
    std::u16string baser; // base paint code
    std::shared_ptr<ColorChart> chart;
    std::shared_ptr<Color> color;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Gloss> gloss;
    std::shared_ptr<Product> product;
    bool excluded = false; // its colour, product or gloss is excluded

    // Binds the four elements once; a second call throws lumvex::LumvexException.
    void Init(const std::shared_ptr<Texture>& texture, const std::shared_ptr<ColorChart>& chart,
              const std::shared_ptr<Color>& color, const std::shared_ptr<Product>& product);

    // "Pelmo" + infix + the variation name; callers pass the separator as infix.
    std::u16string ComposeMaterialName(std::u16string infix) const;

    void PrintImpl(std::ostream& os) const override;
};

} // namespace pelmo
