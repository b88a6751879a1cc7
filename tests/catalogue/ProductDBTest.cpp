// The catalogue store: lists without excluded or repeated elements, lookups and filters, the
// variation of a choice, localised texts, and the colour grid of a chart.
#include "model/ProductDB.hpp"

#include "hostsim/Host.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/TextConversion.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <utility>

namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using namespace pelmo;

// Builds a shared element of type T with its id, name and exclusion codes set; by default the name
// is empty and there are no codes. The code set is moved into the element.
template <typename T>
std::shared_ptr<T> Make(const std::u16string& id, const std::u16string& name = u"",
                        std::set<std::string> exclude = {}) {
    auto element = std::make_shared<T>();
    element->id = id;
    element->name = name;
    element->exclude = std::move(exclude);
    return element;
}

// Collects the id of each element in iteration order, so a test can compare both the contents and
// the order of a list with the expected ids.
template <typename Range> std::vector<std::u16string> Ids(const Range& range) {
    std::vector<std::u16string> ids;
    for (const auto& element : range)
        ids.push_back(element->id);
    return ids;
}

// A default-constructed store has its loaded flag false and all six lists empty.
TEST(ProductDBLists, NewStoreIsEmptyAndUnloaded) {
    ProductDB db;
    EXPECT_FALSE(db.loaded);
    EXPECT_TRUE(db.ColorCharts().empty());
    EXPECT_TRUE(db.Colors().empty());
    EXPECT_TRUE(db.Glosses().empty());
    EXPECT_TRUE(db.Products().empty());
    EXPECT_TRUE(db.Textures().empty());
    EXPECT_TRUE(db.Variations().empty());
}

// Traced: "no" and the first "02" are kept. The second "02" repeats an id and is dropped. "05" and
// "07" carry "en" among their codes and are left out. "EN" stays because its code "EN" is not
// "en". The first empty id is kept and the second one is a repeat. The list therefore reads no,
// 02, EN, "", 01, in the order of the calls.
TEST(ProductDBLists, KeepFileOrderWithoutExcludedOrRepeatedIds) {
    ProductDB db;
    auto first = Make<Texture>(u"02", u"first");
    db.AddTexture(Make<Texture>(u"no"));
    db.AddTexture(first);
    db.AddTexture(Make<Texture>(u"02", u"second"));
    db.AddTexture(Make<Texture>(u"05", u"", {"en"}));
    db.AddTexture(Make<Texture>(u"07", u"", {"nb", "en"}));
    db.AddTexture(Make<Texture>(u"EN", u"", {"EN"})); // codes are case-sensitive
    db.AddTexture(Make<Texture>(u""));
    db.AddTexture(Make<Texture>(u"", u"second empty"));
    db.AddTexture(Make<Texture>(u"01"));

    EXPECT_EQ(Ids(db.Textures()), (std::vector<std::u16string>{u"no", u"02", u"EN", u"", u"01"}));
    // A repeated id never replaces the first element: Find returns the very object first added,
    // not the later "second".
    EXPECT_EQ(db.FindTexture(u"02"), first);
    EXPECT_TRUE(db.ContainsTexture(u""));
    // An excluded element is never listed, so Contains is false and Find throws, just as for an id
    // that was never added.
    EXPECT_FALSE(db.ContainsTexture(u"05"));
    EXPECT_THAT([&] { db.FindTexture(u"05"); },
                ThrowsMessage<lumvex::LumvexException>(StrEq("Invalid texture id: 05")));
}

// Each kind of element has its own lookup, and its message names the kind and the word for its key
// (code, id or name).
TEST(ProductDBLists, EachListFindsItsOwnElementsWithItsOwnMessage) {
    ProductDB db;
    db.AddColorChart(Make<ColorChart>(u"C1"));
    db.AddColor(Make<Color>(u"1001"));
    db.AddShininess(Make<Gloss>(u"G5"));
    db.AddProduct(Make<Product>(u"P1"));
    db.AddTexture(Make<Texture>(u"02"));

    // The same id in another list is not found.
    EXPECT_THAT([&] { db.FindColorChart(u"1001"); },
                ThrowsMessage<lumvex::LumvexException>(StrEq("Invalid color chart code: 1001")));
    EXPECT_THAT([&] { db.FindColor(u"P1"); },
                ThrowsMessage<lumvex::LumvexException>(StrEq("Invalid color code: P1")));
    EXPECT_THAT([&] { db.FindProduct(u"G5"); },
                ThrowsMessage<lumvex::LumvexException>(StrEq("Invalid product id: G5")));
    EXPECT_THAT([&] { db.FindTexture(u"C1"); },
                ThrowsMessage<lumvex::LumvexException>(StrEq("Invalid texture id: C1")));
    EXPECT_THAT([&] { db.FindShininess(u"02"); },
                ThrowsMessage<lumvex::LumvexException>(StrEq("Invalid shininess name: 02")));
    // The id is UTF-16 and the message is narrow text, so the non-ASCII character appears UTF-8
    // encoded in the expected message.
    EXPECT_THAT([&] { db.FindColor(u"Gr\u00E5"); },
                ThrowsMessage<lumvex::LumvexException>(StrEq("Invalid color code: Gr\xC3\xA5")));

    EXPECT_EQ(db.FindColorChart(u"C1")->id, u"C1");
    EXPECT_EQ(db.FindColor(u"1001")->id, u"1001");
    EXPECT_EQ(db.FindShininess(u"G5")->id, u"G5");
    EXPECT_EQ(db.FindProduct(u"P1")->id, u"P1");
    EXPECT_TRUE(db.ContainsColorChart(u"C1"));
    EXPECT_TRUE(db.ContainsColor(u"1001"));
    EXPECT_TRUE(db.ContainsProduct(u"P1"));
    // Lookups compare ids exactly, so a different letter case misses.
    EXPECT_FALSE(db.ContainsColorChart(u"c1"));
    EXPECT_FALSE(db.ContainsProduct(u"p1"));

    // FindListed points at the listed element, or is null where Find throws.
    ASSERT_NE(db.FindListed<Color>(u"1001"), nullptr);
    // FindListed returns the address of the same list entry that Find refers to, so the two
    // compare equal as pointers.
    EXPECT_EQ(db.FindListed<Color>(u"1001"), &db.FindColor(u"1001"));
    EXPECT_EQ(db.FindListed<Texture>(u"02"), &db.FindTexture(u"02"));
    EXPECT_EQ(db.FindListed<Color>(u"P1"), nullptr);
    // Where Find would throw for a missing or differently cased id, FindListed returns null.
    EXPECT_EQ(db.FindListed<Gloss>(u"g5"), nullptr);
}

TEST(ProductDBLists, FilterColorChartsMatchesTheTypeExactly) {
    ProductDB db;
    // Sets the chart's paint type before adding it, since the filter reads the type of the listed
    // charts.
    auto add = [&db](const char16_t* id, Paint_Type type) {
        auto chart = Make<ColorChart>(id);
        chart->type = type;
        db.AddColorChart(chart);
    };
    add(u"A", Paint_Type::Interior);
    add(u"B", Paint_Type::InteriorExterior);
    add(u"C", Paint_Type::Exterior);
    add(u"D", Paint_Type::Interior);
    // The filter keeps list order and compares types exactly. An InteriorExterior chart counts
    // neither as Interior nor as Exterior.
    EXPECT_EQ(Ids(db.FilterColorCharts(Paint_Type::Interior)),
              (std::vector<std::u16string>{u"A", u"D"}));
    EXPECT_EQ(Ids(db.FilterColorCharts(Paint_Type::Exterior)), (std::vector<std::u16string>{u"C"}));
    EXPECT_EQ(Ids(db.FilterColorCharts(Paint_Type::InteriorExterior)),
              (std::vector<std::u16string>{u"B"}));
    // No chart has the None type here, so filtering by it yields nothing.
    EXPECT_TRUE(db.FilterColorCharts(Paint_Type::None).empty());
}

// A small catalogue with variations bound as the import binds them.
class ProductDBVariations : public ::testing::Test {
protected:
    void SetUp() override {
        // Sets the host resource string that GetVariation reads as the separator of the composed
        // name to "|". GetVariationReadsTheSeparatorEachTime changes it.
        hostsim::SetResourceString(17779, 1, u"|");
        textures = {Make<Texture>(u"no"), Make<Texture>(u"02")};
        charts = {Make<ColorChart>(u"C1"), Make<ColorChart>(u"C2")};
        colors = {Make<Color>(u"1001", u"White"), Make<Color>(u"1002", u"Linen")};
        // NCS and luminance become fields of the composed variation names, e.g. "S 0500-N|Lum88.2"
        // for 1001 and "S 0502-Y|Lum100" for 1002.
        colors[0]->ncs = u"S 0500-N";
        colors[0]->luminance = 88.2;
        colors[1]->ncs = u"S 0502-Y";
        colors[1]->luminance = 100;
        glosses = {Make<Gloss>(u"G5"), Make<Gloss>(u"G10-20")};
        products = {Make<Product>(u"P1", u"Wall Matt"), Make<Product>(u"P2", u"Wall Silk")};
        for (auto& t : textures)
            db.AddTexture(t);
        for (auto& c : charts)
            db.AddColorChart(c);
        for (auto& c : colors)
            db.AddColor(c);
        for (auto& g : glosses)
            db.AddShininess(g);
        for (auto& p : products)
            db.AddProduct(p);
    }

    // Picks each element by its index into the fixture vectors, so the pointers are the same ones
    // the store lists. The name also serves as the id. Base paint and gloss are set before Init
    // binds texture, chart, colour and product, the way the fixture's comment says the import does
    // it.
    std::shared_ptr<ProductVariation> Variation(int texture, int chart, int color, int gloss,
                                                int product, const std::u16string& baser,
                                                const std::u16string& name) {
        auto v = Make<ProductVariation>(name, name);
        v->baser = baser;
        v->gloss = glosses[gloss];
        v->Init(textures[texture], charts[chart], colors[color], products[product]);
        return v;
    }

    // The store and the vectors share the element objects, which keeps the identity comparisons
    // for gloss and chart meaningful.
    ProductDB db;
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<std::shared_ptr<ColorChart>> charts;
    std::vector<std::shared_ptr<Color>> colors;
    std::vector<std::shared_ptr<Gloss>> glosses;
    std::vector<std::shared_ptr<Product>> products;
};

TEST_F(ProductDBVariations, AddVariationSkipsExcludedAndEqualOnes) {
    // The reference variation: texture "02", chart C1, colour 1001, gloss G5, product P1, base
    // paint "A". Every case below is compared with it.
    auto first = Variation(1, 0, 0, 0, 0, u"A", u"first");
    db.AddVariation(first);
    struct Case {
        const char* what;
        std::shared_ptr<ProductVariation> variation;
        bool added;
    };
    // The excluded flag alone refuses the variation, although it differs from the first one in
    // every element.
    auto excluded = Variation(0, 1, 1, 1, 1, u"B", u"excluded");
    excluded->excluded = true;
    // Same elements as the excluded one, but only its exclusion codes are set, not the flag, and
    // it is added.
    auto excludeCodes = Variation(0, 1, 1, 1, 1, u"B", u"exclude codes decide nothing");
    excludeCodes->exclude = {"en"};
    // Same ids, other objects: colour, product and texture compare by id.
    auto sameIds = Make<ProductVariation>(u"same ids");
    sameIds->baser = u"A";
    sameIds->gloss = glosses[0];
    sameIds->Init(Make<Texture>(u"02"), charts[0], Make<Color>(u"1001"), Make<Product>(u"P1"));
    // Another gloss object of the same id: glosses compare by identity.
    auto otherGloss = Make<ProductVariation>(u"other gloss object");
    otherGloss->baser = u"A";
    otherGloss->gloss = Make<Gloss>(u"G5");
    otherGloss->Init(textures[1], charts[0], colors[0], products[0]);
    // A new chart object with the id of C1: charts also compare by object, so this one counts as
    // different.
    auto otherChart = Make<ProductVariation>(u"other chart object");
    otherChart->baser = u"A";
    otherChart->gloss = glosses[0];
    otherChart->Init(textures[1], Make<ColorChart>(u"C1"), colors[0], products[0]);
    // Cases run in order against a growing list. Each accepted case differs from the first in
    // exactly one respect and from the others too, so the outcome of a case does not depend on
    // those before it.
    const Case cases[] = {
        {"equal in all six", Variation(1, 0, 0, 0, 0, u"A", u"equal"), false},
        {"same ids, other objects", sameIds, false},
        {"excluded", excluded, false},
        {"exclusion codes of a variation", excludeCodes, true},
        {"other texture", Variation(0, 0, 0, 0, 0, u"A", u"t"), true},
        {"other chart", Variation(1, 1, 0, 0, 0, u"A", u"c"), true},
        {"other colour", Variation(1, 0, 1, 0, 0, u"A", u"col"), true},
        {"other gloss", Variation(1, 0, 0, 1, 0, u"A", u"g"), true},
        {"other product", Variation(1, 0, 0, 0, 1, u"A", u"p"), true},
        {"other base paint", Variation(1, 0, 0, 0, 0, u"B", u"b"), true},
        {"other gloss object, same id", otherGloss, true},
        {"other chart object, same id", otherChart, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count must grow by exactly one for an accepted case and not at all for a refused
        // one. An accepted variation is appended at the back as the same pointer.
        const std::size_t before = db.Variations().size();
        db.AddVariation(c.variation);
        ASSERT_EQ(db.Variations().size(), before + (c.added ? 1 : 0));
        if (c.added) {
            EXPECT_EQ(db.Variations().back(), c.variation);
        }
    }
    // Refusing never reorders the list: the first variation stays in front.
    EXPECT_EQ(db.Variations().front(), first);
    EXPECT_TRUE(db.ContainsProductVariation(u"first"));
    // Only added variations are indexed by id. The ids of refused ones stay unknown.
    EXPECT_FALSE(db.ContainsProductVariation(u"equal"));
    EXPECT_FALSE(db.ContainsProductVariation(u"excluded"));
}

// Rows of variations and single variations skip the equal ones whichever came first: a row
// equal to one added whole is refused at once, and once single variations are added, rows are
// checked variation by variation.
TEST_F(ProductDBVariations, RowsAndSingleVariationsSkipEqualOnesInEitherOrder) {
    // Hashes the id strings of colour, product and base paint. RowHash combines these with the
    // chart and gloss pointers into the key of a row.
    const std::hash<std::u16string> text;
    // The variations of the row (chart, colour, gloss, product, base paint) for both textures.
    auto addRow = [&](int chart, int color, int gloss, int product, const std::u16string& baser) {
        const std::size_t hash =
            db.RowHash(charts[chart].get(), glosses[gloss].get(), text(colors[color]->id),
                       text(products[product]->id), text(baser));
        // BeginVariationRow returns false when the whole row equals one begun before. The lambda
        // then adds none of the row's variations and reports false.
        if (!db.BeginVariationRow(charts[chart].get(), *colors[color], glosses[gloss].get(),
                                  *products[product], baser, hash))
            return false;
        // A row makes one variation per texture ("no" and "02"), named after its base paint and
        // texture.
        for (int texture = 0; texture < 2; ++texture)
            db.AddRowVariation(Variation(texture, chart, color, gloss, product, baser,
                                         u"row " + baser + u" " + textures[texture]->id));
        return true;
    };
    auto names = [&] {
        std::vector<std::u16string> result;
        for (const auto& v : db.Variations())
            result.push_back(v->name);
        return result;
    };

    // Traced: rows A and B of C1 add two variations each. Row A again is refused whole. Row A of
    // C2 adds two more, making 6.
    EXPECT_TRUE(addRow(0, 0, 0, 0, u"A"));
    EXPECT_TRUE(addRow(0, 0, 0, 0, u"B"));
    EXPECT_FALSE(addRow(0, 0, 0, 0, u"A"));
    EXPECT_TRUE(addRow(1, 0, 0, 0, u"A")); // another chart
    ASSERT_EQ(db.Variations().size(), 6u);

    // A single variation equal to one of a row's is skipped, an other one is added.
    db.AddVariation(Variation(1, 0, 0, 0, 0, u"B", u"equal to a row's"));
    db.AddVariation(Variation(1, 0, 1, 0, 0, u"A", u"single"));
    ASSERT_EQ(db.Variations().size(), 7u);
    EXPECT_EQ(db.Variations().back()->name, u"single");

    // From now on a row adds those of its variations that are not listed.
    addRow(0, 1, 0, 0, u"A");
    addRow(0, 0, 0, 0, u"B");
    EXPECT_EQ(names(),
              (std::vector<std::u16string>{u"row A no", u"row A 02", u"row B no", u"row B 02",
                                           u"row A no", u"row A 02", u"single", u"row A no"}));
    // The last entry is that "row A no", with colour 1002 and texture "no".
    EXPECT_EQ(db.Variations().back()->color, colors[1]);
    EXPECT_EQ(db.Variations().back()->texture, textures[0]);

    // A single variation added while a row is begun counts for that row's check.
    ProductDB fresh;
    // The row is C1, 1001, G10-20, P2, A. The single variation added after Begin equals the row's
    // "no" variation, so that one is skipped and only "row 02" follows, making 2.
    const std::size_t hash = fresh.RowHash(charts[0].get(), glosses[1].get(), text(colors[0]->id),
                                           text(products[1]->id), text(u"A"));
    ASSERT_TRUE(fresh.BeginVariationRow(charts[0].get(), *colors[0], glosses[1].get(), *products[1],
                                        u"A", hash));
    fresh.AddVariation(Variation(0, 0, 0, 1, 1, u"A", u"single"));
    fresh.AddRowVariation(Variation(0, 0, 0, 1, 1, u"A", u"row no"));
    fresh.AddRowVariation(Variation(1, 0, 0, 1, 1, u"A", u"row 02"));
    ASSERT_EQ(fresh.Variations().size(), 2u);
    EXPECT_EQ(fresh.Variations().back()->name, u"row 02");

    // The equality checks must stay below four probes per listed variation.
    const auto stats = db.VariationStats();
    EXPECT_LT(stats.probes, 4 * db.Variations().size());
}

TEST_F(ProductDBVariations, FilterProductsListsOneProductPerMatchingVariation) {
    // a, b and c match texture 02, chart C1, colour 1001 and gloss G10-20. Each of the other four
    // differs in exactly one of these.
    db.AddVariation(Variation(1, 0, 0, 1, 0, u"A", u"a"));
    db.AddVariation(Variation(1, 0, 0, 1, 1, u"A", u"b"));
    db.AddVariation(Variation(1, 0, 0, 1, 0, u"B", u"c")); // second base paint of P1
    db.AddVariation(Variation(0, 0, 0, 1, 1, u"A", u"other texture"));
    db.AddVariation(Variation(1, 1, 0, 1, 1, u"A", u"other chart"));
    db.AddVariation(Variation(1, 0, 1, 1, 1, u"A", u"other colour"));
    db.AddVariation(Variation(1, 0, 0, 0, 1, u"A", u"other gloss"));

    // One product per matching variation, in list order. P1 appears twice because it matches with
    // base paints A and B.
    EXPECT_EQ(Ids(db.FilterProducts(u"02", u"C1", u"1001", u"10-20")),
              (std::vector<std::u16string>{u"P1", u"P2", u"P1"}));
    // The result holds the listed product object itself, not a copy with the same id.
    EXPECT_EQ(db.FilterProducts(u"02", u"C1", u"1001", u"10-20").front(), products[0]);
    // Gloss code "5" matches G5, which only the "other gloss" variation (P2) uses.
    EXPECT_EQ(Ids(db.FilterProducts(u"02", u"C1", u"1001", u"5")),
              (std::vector<std::u16string>{u"P2"}));
    // The gloss code is the id without its first character.
    EXPECT_TRUE(db.FilterProducts(u"02", u"C1", u"1001", u"G5").empty());
    // An unknown texture id gives an empty result, not an exception.
    EXPECT_TRUE(db.FilterProducts(u"05", u"C1", u"1001", u"5").empty());
}

TEST_F(ProductDBVariations, GetVariationComposesTheNameFromTheElements) {
    // The composed name, in order: product id, "T" plus texture id, colour id, colour name, NCS,
    // "Lum" plus luminance, product name and gloss id, joined by the separator.
    const std::u16string name = u"P1|T02|1001|White|S 0500-N|Lum88.2|Wall Matt|G5";
    auto first = Variation(1, 0, 0, 0, 0, u"A", name);
    db.AddVariation(
        Variation(1, 0, 1, 0, 0, u"A", u"P1|T02|1002|Linen|S 0502-Y|Lum100|Wall Matt|G5"));
    db.AddVariation(first);
    // Base paint B makes this a distinct variation with an equal name. The lookup still returns
    // the earlier one, first.
    db.AddVariation(Variation(1, 0, 0, 0, 0, u"B", name)); // same name, later in the list
    EXPECT_EQ(db.GetVariation(textures[1], colors[0], products[0], glosses[0]), first);
    EXPECT_EQ(db.GetVariation(textures[1], colors[1], products[0], glosses[0])->color, colors[1]);

    // Nothing carries the composed name, so the message shows the name that was looked for.
    EXPECT_THAT([&] { db.GetVariation(textures[0], colors[0], products[1], glosses[1]); },
                ThrowsMessage<lumvex::LumvexException>(
                    StrEq("Error! The following product variation is invalid: "
                          "P2|Tno|1001|White|S 0500-N|Lum88.2|Wall Silk|G10-20")));
}

// The stored name uses "/". The composition with "|" misses and throws. Once the resource reads
// "/", the same call finds it, so the separator is read at each call rather than kept.
TEST_F(ProductDBVariations, GetVariationReadsTheSeparatorEachTime) {
    db.AddVariation(
        Variation(1, 0, 0, 0, 0, u"A", u"P1/T02/1001/White/S 0500-N/Lum88.2/Wall Matt/G5"));
    EXPECT_THROW(db.GetVariation(textures[1], colors[0], products[0], glosses[0]),
                 lumvex::LumvexException);
    hostsim::SetResourceString(17779, 1, u"/");
    EXPECT_EQ(db.GetVariation(textures[1], colors[0], products[0], glosses[0]),
              db.Variations().front());
}

// A key added twice throws, naming the key and the kept text. The first text stays, and keys are
// looked up by exact case.
TEST(ProductDBLocalizedStrings, DuplicateKeyThrowsAndKeepsTheFirstText) {
    ProductDB db;
    db.AddLocalizedString(u"1001", u"White");
    db.AddLocalizedString(u"P1", u"Wall Matt");
    EXPECT_THAT([&] { db.AddLocalizedString(u"1001", u"Snow"); },
                ThrowsMessage<lumvex::LumvexException>(
                    StrEq("Error! Duplicate in localized string dictionary (ID: 1001, Value "
                          "already in dictionary: White)!")));
    EXPECT_EQ(db.GetLocalizedUString(u"1001"), u"White");
    EXPECT_EQ(db.GetLocalizedUString(u"P1"), u"Wall Matt");
    EXPECT_THAT([&] { db.GetLocalizedUString(u"p1"); },
                ThrowsMessage<lumvex::LumvexException>(
                    StrEq("Cannot find the localized string for key: p1")));
}

// Move construction carries the lists, the id indexes, the localised texts and the loaded flag.
TEST(ProductDBMove, MovedStoreKeepsListsIndexesAndFlag) {
    ProductDB source;
    source.AddColor(Make<Color>(u"1001"));
    source.AddLocalizedString(u"k", u"v");
    source.loaded = true;

    ProductDB moved(std::move(source));
    EXPECT_TRUE(moved.loaded);
    EXPECT_EQ(Ids(moved.Colors()), (std::vector<std::u16string>{u"1001"}));
    EXPECT_TRUE(moved.ContainsColor(u"1001"));
    EXPECT_EQ(moved.GetLocalizedUString(u"k"), u"v");
    moved.AddColor(Make<Color>(u"1001")); // the index came along: still a repeat
    EXPECT_EQ(moved.Colors().size(), 1u);

    ProductDB assigned;
    // Move assignment keeps the lookups working as well.
    assigned = std::move(moved);
    EXPECT_EQ(assigned.FindColor(u"1001")->id, u"1001");
}

// Colour grid of a chart.

std::vector<std::u16string> GridIds(const ColorChart& chart) {
    // Each row becomes one string: "." for an empty slot, "_" for the placeholder (empty id),
    // otherwise the id. The ids here are one character long, so columns line up.
    std::vector<std::u16string> cells;
    for (const auto& row : chart.grid) {
        std::u16string line;
        for (const auto& slot : row)
            line += slot ? (slot->id.empty() ? u"_" : slot->id) : u".";
        cells.push_back(line);
    }
    return cells;
}

TEST(ColorChartGrid, AddColorGrowsRowsAndColumns) {
    // Positions are 1-based. Placing A at row 2, column 3 grows the grid to 2 rows of 3 columns,
    // with A at index [1][2].
    ColorChart chart;
    auto a = Make<Color>(u"A");
    chart.AddColor(a, 2, 3);
    EXPECT_EQ(GridIds(chart), (std::vector<std::u16string>{u"...", u"..A"}));
    EXPECT_EQ(chart.grid[1][2], a);
    // B at column 5 widens every row to 5 columns, so all rows keep the same width.
    chart.AddColor(Make<Color>(u"B"), 1, 5);
    EXPECT_EQ(GridIds(chart), (std::vector<std::u16string>{u"....B", u"..A.."}));
    // C at row 4 adds rows 3 and 4 at the full width of 5.
    chart.AddColor(Make<Color>(u"C"), 4, 1);
    EXPECT_EQ(GridIds(chart),
              (std::vector<std::u16string>{u"....B", u"..A..", u".....", u"C...."}));
    // A colour already in the grid keeps its position, whatever the new one.
    chart.AddColor(Make<Color>(u"A"), 9, 9);
    chart.AddColor(a, 1, 1);
    EXPECT_EQ(GridIds(chart),
              (std::vector<std::u16string>{u"....B", u"..A..", u".....", u"C...."}));
    EXPECT_TRUE(chart.ContainsColor(u"A"));
    EXPECT_FALSE(chart.ContainsColor(u"D"));
    // No placeholder has been placed, so the empty id is not contained.
    EXPECT_FALSE(chart.ContainsColor(u""));
}

TEST(ColorChartGrid, OnePlaceholderAtMostAndReplacedSlotsFreeTheirColour) {
    ColorChart chart;
    // The placeholder at row 1, column 2 grows the grid to 1 by 2 and makes the empty id
    // contained.
    chart.AddColor(ColorChart::DummyColor(), 1, 2);
    EXPECT_TRUE(chart.ContainsColor(u""));
    chart.AddColor(ColorChart::DummyColor(), 3, 3); // does not grow the grid
    EXPECT_EQ(GridIds(chart), (std::vector<std::u16string>{u"._"}));

    // A colour placed on the placeholder's slot replaces it; the placeholder may then go
    // elsewhere, and so may a colour whose slot was taken over.
    chart.AddColor(Make<Color>(u"X"), 1, 2);
    EXPECT_FALSE(chart.ContainsColor(u""));
    chart.AddColor(ColorChart::DummyColor(), 1, 1);
    // Y takes X's slot, so X leaves the grid and may be placed at row 2, column 1. The grid ends
    // as placeholder and Y over X and an empty slot.
    chart.AddColor(Make<Color>(u"Y"), 1, 2);
    EXPECT_FALSE(chart.ContainsColor(u"X"));
    chart.AddColor(Make<Color>(u"X"), 2, 1);
    EXPECT_EQ(GridIds(chart), (std::vector<std::u16string>{u"_Y", u"X."}));
}

// Many colours, so that their ids share probe runs of the id table and the table grows while
// colours are displaced; membership must follow the grid throughout.
TEST(ColorChartGrid, MembershipFollowsTheGridThroughManyPlacementsAndDisplacements) {
    ColorChart chart;
    chart.id = u"C";
    // placed and slots mirror the expected grid independently of the chart, so membership can be
    // checked against it at the end.
    std::set<std::u16string> placed;          // ids in non-empty slots
    std::map<unsigned, std::u16string> slots; // id of each filled slot by its place
    const auto idOf = [](unsigned i) { return u"c" + lumvex::U(std::to_string(i)); };
    // 2000 colours at 40 per row fill 50 rows in reading order.
    const unsigned columns = 40, count = 2000;
    for (unsigned i = 0; i < count; ++i) {
        chart.AddColor(Make<Color>(idOf(i)), i / columns + 1, i % columns + 1);
        placed.insert(idOf(i));
        slots[i] = idOf(i);
        // Every third step puts a new id (count + i) on slot i / 2. That slot is already filled
        // because i / 2 < i, and its former colour is removed from the expected set.
        if (i % 3 == 2) {
            // A new colour takes the slot of an earlier one, which leaves the grid.
            const unsigned earlier = i / 2;
            chart.AddColor(Make<Color>(idOf(count + i)), earlier / columns + 1,
                           earlier % columns + 1);
            placed.erase(slots[earlier]);
            placed.insert(idOf(count + i));
            slots[earlier] = idOf(count + i);
        }
        // Row 0 is always invalid. A throwing placement must leave the grid and the membership
        // unchanged.
        if (i % 101 == 0) {
            EXPECT_THROW(chart.AddColor(Make<Color>(idOf(3 * count + i)), 0, 1),
                         lumvex::LumvexException);
        }
    }
    std::set<std::u16string> inGrid;
    for (const auto& row : chart.grid)
        for (const auto& slot : row)
            if (slot)
                inGrid.insert(slot->id);
    EXPECT_EQ(inGrid, placed);
    // Ids 0 to 7999 cover placed colours, replacements (2000 onward), rejected ones (6000 onward)
    // and ids never used. Each must be contained exactly when the expected set holds it.
    for (unsigned i = 0; i < 4 * count; ++i) {
        SCOPED_TRACE(lumvex::S(idOf(i)));
        EXPECT_EQ(chart.ContainsColor(idOf(i)), placed.count(idOf(i)) == 1);
    }
    // A colour that left the grid can be placed again.
    chart.AddColor(Make<Color>(idOf(0)), 1, columns + 1);
    EXPECT_TRUE(chart.ContainsColor(idOf(0)));
}

TEST(ColorChartGrid, PositionsOutsideTheLimitsAreRejected) {
    struct Case {
        unsigned row, column;
        const char* message;
    };
    // Row and column each run from 1 to 10000. 1001 by 1000 is refused, though both are in range,
    // while 10000 by 100 is accepted below, so the grid's size as a whole is limited as well.
    const Case cases[] = {
        {0, 1, "Invalid color position: row 0, column 1 in color chart C"},
        {1, 0, "Invalid color position: row 1, column 0 in color chart C"},
        {10001, 1, "Invalid color position: row 10001, column 1 in color chart C"},
        {1, 10001, "Invalid color position: row 1, column 10001 in color chart C"},
        {1001, 1000, "Invalid color position: row 1001, column 1000 in color chart C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ColorChart chart;
        chart.id = u"C";
        EXPECT_THAT([&] { chart.AddColor(Make<Color>(u"A"), c.row, c.column); },
                    ThrowsMessage<lumvex::LumvexException>(StrEq(c.message)));
        // A rejected position leaves the grid as it was, here empty.
        EXPECT_TRUE(chart.grid.empty());
    }
    ColorChart chart;
    chart.AddColor(Make<Color>(u"A"), 10000, 100);
    EXPECT_EQ(chart.grid.size(), 10000u);
    // Widening the 10000 rows to 101 columns would break the size limit, although column 101 is in
    // range on its own.
    EXPECT_FALSE(chart.FitsGrid(1, 101));
    EXPECT_TRUE(chart.FitsGrid(10000, 100));
    EXPECT_THROW(chart.AddColor(Make<Color>(u"B"), 1, 101), lumvex::LumvexException);
    // The failed placement did not widen any row.
    EXPECT_EQ(chart.grid.front().size(), 100u);
}

TEST(ColorChartPage, CutsColumnsOfEveryRowAndFillsWithOnePlaceholder) {
    ColorChart chart;
    // Two rows of ten colours, a1 to a0 and b1 to b0 (column 10 shows as 0), with row 2, column 8
    // left empty.
    for (unsigned row = 1; row <= 2; ++row)
        for (unsigned column = 1; column <= 10; ++column)
            if (!(row == 2 && column == 8)) // one empty slot
                chart.AddColor(Make<Color>(std::u16string(1, char16_t(u'a' + row - 1)) +
                                           std::u16string(1, char16_t(u'0' + column % 10))),
                               row, column);

    struct Case {
        unsigned start, count;
        std::u16string expected; // ids row after row, "_" for the placeholder
    };
    // Cases: a start that would run past the row's end moves left so the page ends there. A count
    // wider than the grid takes every column and pads each row with placeholders. An empty slot
    // reads as the placeholder too.
    const Case cases[] = {
        {1, 4, u"a1a2a3a4|b1b2b3b4"},
        {9, 4, u"a7a8a9a0|b7_b9b0"}, // moved left to end at the row's end
        {7, 4, u"a7a8a9a0|b7_b9b0"},
        {3, 2, u"a3a4|b3b4"},
        {1, 12, u"a1a2a3a4a5a6a7a8a9a0__|b1b2b3b4b5b6b7_b9b0__"},
        {5, 12, u"a1a2a3a4a5a6a7a8a9a0__|b1b2b3b4b5b6b7_b9b0__"},
        {0, 2, u"a1a2|b1b2"}, // start 0 reads as 1
        {4, 0, u"|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "/" + std::to_string(c.count));
        const auto page = chart.GetColorPage(c.start, c.count);
        // The page holds count slots for each of the two rows, row after row.
        ASSERT_EQ(page.size(), 2u * c.count);
        std::u16string ids;
        for (std::size_t i = 0; i < page.size(); ++i) {
            if (i == c.count)
                ids += u"|";
            ids += page[i]->id.empty() ? u"_" : page[i]->id;
        }
        // With a count of 0 the loop adds nothing, not even the row mark, so the expected "|" is
        // set by hand.
        if (c.count == 0)
            ids = u"|";
        EXPECT_EQ(ids, c.expected);
    }

    const auto first = chart.GetColorPage(1, 12);
    // A chart without rows gives an empty page, whatever the count.
    const auto second = ColorChart().GetColorPage(1, 1);
    EXPECT_TRUE(second.empty());
    ColorChart other;
    // z sits at column 2, so column 1 of this page is the placeholder. It is the same object as
    // the padding of the other chart's page.
    other.AddColor(Make<Color>(u"z"), 1, 2);
    EXPECT_EQ(other.GetColorPage(1, 2)[0], first[10]); // one placeholder for all charts
    EXPECT_EQ(first[10]->r, 1.0);
    EXPECT_EQ(first[10]->icon, "color_icon_prototype.png");
}

TEST(ColorChartDummyColor, IsANewWhitePlaceholderEachTime) {
    // Unlike the placeholder shared by pages, each call returns a new white colour: r, g and b at
    // 1.0, zero luminance, the prototype icon, and empty texts and lists.
    auto a = ColorChart::DummyColor();
    auto b = ColorChart::DummyColor();
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->id.empty() && a->name.empty() && a->ncs.empty());
    EXPECT_EQ(a->r, 1.0);
    EXPECT_EQ(a->g, 1.0);
    EXPECT_EQ(a->b, 1.0);
    EXPECT_EQ(a->luminance, 0.0);
    EXPECT_EQ(a->icon, "color_icon_prototype.png");
    EXPECT_TRUE(a->glosses.empty());
    EXPECT_TRUE(a->exclude.empty());
}

} // namespace
