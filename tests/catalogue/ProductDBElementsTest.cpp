// Catalogue elements: display names, ordering by id, gloss numbers, binding of variations,
// material names and printing.
#include "lumvex/Exceptions.hpp"
#include "lumvex/TextConversion.hpp"
#include "model/ProductDBElements.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

using ::testing::StrEq;
using ::testing::Throws;
using ::testing::ThrowsMessage;
using namespace pelmo;

// Builds a default-constructed element and sets only id and name, so every other field keeps its
// default; later tests rely on this, such as a Gloss value starting at UnsetValue and the
// ProductVariation references starting empty.
template <typename T> std::shared_ptr<T> Make(const std::u16string& id, const std::u16string& name = u"") {
    auto element = std::make_shared<T>();
    element->id = id;
    element->name = name;
    return element;
}

// Restores the process-wide display mode after each test.
class ColorDisplayName : public ::testing::Test {
protected:
    // useNCS is a static shared by every Color, so resetting it here stops a test that leaves it
    // true from changing DisplayName results in later tests.
    void TearDown() override { Color::useNCS = false; }
};

TEST_F(ColorDisplayName, DependsOnModeAndEmptyTexts) {
    struct Case {
        const char* what;
        bool useNCS;
        std::u16string id, name, ncs, expected;
    };
    // In normal mode DisplayName joins id and name with a space ("1001" and "White" give "1001
    // White") but is empty when either is empty; in NCS mode it is the ncs code alone, empty when
    // that code is empty.
    const Case cases[] = {
        {"id and name", false, u"1001", u"White", u"S 0500-N", u"1001 White"},
        {"empty name hides the id", false, u"1001", u"", u"S 0500-N", u""},
        {"empty id hides the name", false, u"", u"White", u"S 0500-N", u""},
        {"NCS mode", true, u"1001", u"White", u"S 0500-N", u"S 0500-N"},
        {"NCS mode, empty code", true, u"1001", u"White", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set on every pass because the flag is process-wide; the last case leaves it true until
        // TearDown.
        Color::useNCS = c.useNCS;
        auto color = Make<Color>(c.id, c.name);
        color->ncs = c.ncs;
        EXPECT_EQ(color->DisplayName(), c.expected);
    }
}

TEST_F(ColorDisplayName, PlaceholderShowsEmptyNcsCode) {
    Color::useNCS = true;
    // The placeholder color from DummyColor is expected to show an empty name in both modes.
    EXPECT_EQ(ColorChart::DummyColor()->DisplayName(), u"");
    Color::useNCS = false;
    EXPECT_EQ(ColorChart::DummyColor()->DisplayName(), u"");
}

TEST(IDComparator, OrdersByCodeUnitsAndKeepsFirstOfEqualIds) {
    // The set is keyed through IDComparator on the id, so two elements with equal ids count as the
    // same key.
    std::set<std::shared_ptr<Texture>, IDComparator<Texture>> set;
    auto t9 = Make<Texture>(u"T9");
    auto t10 = Make<Texture>(u"T10");
    auto first = Make<Texture>(u"02", u"first");
    auto second = Make<Texture>(u"02", u"second");
    auto prefix = Make<Texture>(u"0");
    auto high = Make<Texture>(u"\xE9"); // a unit above every ASCII unit
    for (const auto& t : {t9, t10, first, second, prefix, high})
        set.insert(t);

    std::vector<std::u16string> ids;
    for (const auto& t : set)
        ids.push_back(t->id);
    // Ids order by code unit values, not by number: "T10" precedes "T9" because '1' < '9', and the
    // prefix "0" precedes "02".
    EXPECT_EQ(ids, (std::vector<std::u16string>{u"0", u"02", u"T10", u"T9", u"\xE9"}));
    // Inserting "second" with the already present id "02" is a duplicate, so find by that id
    // returns the element inserted first.
    EXPECT_EQ((*set.find(second))->name, u"first");
}

TEST(GlossNumericalValue, ReadsTheNumberAfterThePrefix) {
    struct Case {
        std::u16string id;
        std::uint32_t value;
    };
    // The number is read after the first character: "G10-20" reads 20, "G-5" reads 5, a leading
    // space is accepted, trailing letters are ignored, and "X35" shows the prefix letter is not
    // checked.
    const Case cases[] = {
        {u"G20", 20},      {u"G10-20", 20}, // upper end of a range
        {u"X35", 35},      {u"G-5", 5},     {u"G 7", 7}, {u"G20a", 20},
        {u"G0", 0},        {u"G4294967295", 0xFFFFFFFFu},
        {u"G4294967296", 0}, // low 32 bits of an unsigned long
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(lumvex::S(c.id));
        auto gloss = Make<Gloss>(c.id);
        // Before InitNumericalValue the value is the UnsetValue sentinel.
        EXPECT_EQ(gloss->value, Gloss::UnsetValue);
        gloss->InitNumericalValue();
        EXPECT_EQ(gloss->value, c.value);
    }
}

TEST(GlossNumericalValue, IdsWithoutNumberRaiseLogicErrors) {
    // With a dash present, only the text after it is read, so "G10-" fails even though 10 precedes
    // the dash.
    for (const std::u16string id : {u"G", u"GX", u"G10-", u"G-"}) {
        SCOPED_TRACE(lumvex::S(id));
        EXPECT_THROW(Make<Gloss>(id)->InitNumericalValue(), std::invalid_argument);
    }
    // An empty id and a number too large to read both throw std::out_of_range rather than
    // std::invalid_argument.
    EXPECT_THROW(Make<Gloss>(u"")->InitNumericalValue(), std::out_of_range);
    EXPECT_THROW(Make<Gloss>(u"G99999999999999999999999")->InitNumericalValue(),
                 std::out_of_range);
}

TEST(ProductVariationInit, BindsOnceAndKeepsGlossAndTexts) {
    auto variation = Make<ProductVariation>(u"v", u"name");
    auto gloss = Make<Gloss>(u"G5");
    variation->gloss = gloss;
    variation->baser = u"A";
    auto texture = Make<Texture>(u"02");
    auto chart = Make<ColorChart>(u"C");
    auto color = Make<Color>(u"1001");
    auto product = Make<Product>(u"P1");

    // Init binds only texture, chart, color and product; gloss, id and baser set earlier must
    // survive it.
    variation->Init(texture, chart, color, product);
    EXPECT_EQ(variation->texture, texture);
    EXPECT_EQ(variation->chart, chart);
    EXPECT_EQ(variation->color, color);
    EXPECT_EQ(variation->product, product);
    EXPECT_EQ(variation->gloss, gloss);
    EXPECT_EQ(variation->id, u"v");
    EXPECT_EQ(variation->baser, u"A");

    auto other = Make<Color>(u"1002");
    // A second Init throws this exact message and leaves the color bound by the first call.
    EXPECT_THAT([&] { variation->Init(texture, chart, other, product); },
                ThrowsMessage<lumvex::LumvexException>(
                    StrEq("Error! ProductVariation already initialized!")));
    EXPECT_EQ(variation->color, color);
}

TEST(ProductVariationInit, AnyBoundReferenceCountsAsInitialized) {
    // Each pass pre-sets exactly one of the four references, showing Init throws when any single
    // one is already non-null.
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        auto variation = std::make_shared<ProductVariation>();
        if (which == 0)
            variation->texture = Make<Texture>(u"t");
        if (which == 1)
            variation->chart = Make<ColorChart>(u"c");
        if (which == 2)
            variation->color = Make<Color>(u"1");
        if (which == 3)
            variation->product = Make<Product>(u"p");
        EXPECT_THROW(variation->Init(Make<Texture>(u"x"), Make<ColorChart>(u"x"),
                                     Make<Color>(u"x"), Make<Product>(u"x")),
                     lumvex::LumvexException);
    }
}

TEST(ProductVariationMaterialName, PrefixInfixAndName) {
    auto variation = Make<ProductVariation>(u"P1|T02", u"P1|T02");
    // With id and name both "P1|T02", the result is "Pelmo", then the infix, then that text; an
    // empty infix simply concatenates.
    EXPECT_EQ(variation->ComposeMaterialName(u"|"), u"Pelmo|P1|T02");
    EXPECT_EQ(variation->ComposeMaterialName(u""), u"PelmoP1|T02");
}

TEST(ElementPrinting, WritesFramedFields) {
    auto texture = Make<Texture>(u"02", u"Fine");
    texture->gsm = "Fine02.gsm";
    auto bare = Make<Texture>(u"no", u"Untextured");
    auto chart = Make<ColorChart>(u"INT1", u"Classics");
    chart->type = Paint_Type::InteriorExterior;
    auto odd = Make<ColorChart>(u"X", u"Odd");
    // 7 is cast into Paint_Type to reach the fallback text printed for an unrecognised chart type.
    odd->type = static_cast<Paint_Type>(7);
    auto color = Make<Color>(u"1001", u"White");
    color->ncs = u"S 0500-N";
    color->r = 1;
    color->g = 0.5;
    color->b = 0.25;
    color->luminance = 88.2;
    auto gloss = Make<Gloss>(u"G5", u"Matt");
    gloss->value = 5;
    auto product = Make<Product>(u"P1", u"Wall Matt");
    product->icon = "p1.png";
    auto variation = Make<ProductVariation>(u"P1|T02", u"P1|T02");
    variation->baser = u"A";
    variation->gloss = gloss;
    variation->Init(texture, chart, color, product);

    struct Case {
        const char* what;
        std::shared_ptr<ProductDBElement> element;
        const char* expected;
    };
    // Each element prints as "{", id, " (", name, ")", a newline, its type-specific lines and " }
    // "; the variation nests the full blocks of its gloss, color and product but prints no texture
    // or chart.
    const Case cases[] = {
        {"texture", texture, "{02 (Fine)\n\tGSM file: Fine02.gsm\n } "},
        {"texture without gsm", bare, "{no (Untextured)\n\tNo GSM file\n } "},
        {"chart", chart, "{INT1 (Classics)\n\t interior/exterior\n } "},
        {"chart of unknown type", odd, "{X (Odd)\n\t WTF?!\n } "},
        {"gloss", gloss, "{G5 (Matt)\n\tValue: 5\n } "},
        {"product", product, "{P1 (Wall Matt)\n\tIcon: p1.png\n } "},
        {"color", color,
         "{1001 (White)\n\tNCS: S 0500-N\n\tRGB: (1, 0.5, 0.25)\n\tLuminance: 88.2\n } "},
        {"variation", variation,
         "{P1|T02 (P1|T02)\n\tBaser: A\n\tShininess: \n{G5 (Matt)\n\tValue: 5\n } "
         "\tColor: \n{1001 (White)\n\tNCS: S 0500-N\n\tRGB: (1, 0.5, 0.25)\n\tLuminance: 88.2\n"
         " } \tProduct: \n{P1 (Wall Matt)\n\tIcon: p1.png\n }  } "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream os;
        // Print returns the same stream it was given, so calls can be chained.
        EXPECT_EQ(&c.element->Print(os), &os);
        EXPECT_EQ(os.str(), c.expected);
    }
    std::ostringstream base;
    // The base PrintImpl, called non-virtually, writes only the parenthesised name; the id and the
    // braces come from Print.
    static_cast<const ProductDBElement&>(*product).ProductDBElement::PrintImpl(base);
    EXPECT_EQ(base.str(), "(Wall Matt)");
}

TEST(ElementPrinting, InvalidUtf16IdThrowsTheConversionError) {
    // 0xD800 alone is an unpaired high surrogate, so converting the id to UTF-8 in IdStr throws
    // utf8::invalid_utf16.
    auto product = Make<Product>(std::u16string(1, char16_t(0xD800)));
    EXPECT_THROW(product->IdStr(), utf8::invalid_utf16);
}

} // namespace
