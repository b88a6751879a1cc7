// Import rules of the catalogue file, on small catalogues: expansion per texture, exclusion,
// positions, names, references, and the errors the import reports or lets pass.
#include "catalogue/CatalogueImportFixture.hpp"
#include "lumvex/Converters.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/TextConversion.hpp"
#include "support/HostSetup.hpp"

#include <boost/core/demangle.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <locale>
#include <stdexcept>
#include <typeinfo>

namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;
using namespace pelmo;
using pelmo::testing::CatalogueImport;
using pelmo::testing::CatalogueSections;
using pelmo::testing::GridText;
using pelmo::testing::Ids;
using pelmo::testing::ImportFile;
using pelmo::testing::Row;

// The second session-report entry of every reported error. It is compared verbatim, so its wording
// must match the import's text exactly.
const char* const Alert =
    "An error has occured while reading the database! See 'Session Report' for further details!";

// Keeps the catalogue's list order, since the tests compare whole lists.
std::vector<std::u16string> Names(const ProductDB& db) {
    std::vector<std::u16string> names;
    for (const auto& v : db.Variations())
        names.push_back(v->name);
    return names;
}

TEST_F(CatalogueImport, RowExpandsToOneVariationPerTextureInIdOrder) {
    CatalogueSections s;
    // The texture list is deliberately out of order. The variations below come out sorted by
    // texture id as text ("02", "05", "no"), not in the order the chart lists them.
    s.charts = R"(<ColorChart id="C1" en="Classics" texture="05 no 02"/>)";
    s.variations = Row("1.1", "C1", "1001", "P1", "G10-20", "B");
    const ProductDB db = Import(s);

    ASSERT_TRUE(db.loaded);
    // Name parts, in order: product id, "T" plus texture id, colour id, localised colour name, NCS
    // code, "Lum" plus luminance, product name and gloss id. The base paint "B" is not part of the
    // name.
    EXPECT_EQ(Names(db), (std::vector<std::u16string>{
                             u"P1|T02|1001|White|S 0500-N|Lum88.2|Wall Matt|G10-20",
                             u"P1|T05|1001|White|S 0500-N|Lum88.2|Wall Matt|G10-20",
                             u"P1|Tno|1001|White|S 0500-N|Lum88.2|Wall Matt|G10-20"}));
    const auto& chart = db.FindColorChart(u"C1");
    const auto& color = db.FindColor(u"1001");
    std::vector<std::u16string> textureIds;
    for (const auto& v : db.Variations()) {
        SCOPED_TRACE(lumvex::S(v->name));
        // For a variation of a listed product, the id is the composed name.
        EXPECT_EQ(v->id, v->name);
        EXPECT_EQ(v->baser, u"B");
        EXPECT_EQ(v->chart, chart);
        EXPECT_EQ(v->color, color);
        EXPECT_EQ(v->product, db.FindProduct(u"P1"));
        EXPECT_EQ(v->gloss, db.FindShininess(u"G10-20"));
        EXPECT_FALSE(v->excluded);
        textureIds.push_back(v->texture->id);
    }
    EXPECT_EQ(textureIds, (std::vector<std::u16string>{u"02", u"05", u"no"}));
    // The texture is the same shared object that the catalogue lists, not a copy.
    EXPECT_EQ(db.Variations()[1]->texture, db.FindTexture(u"05"));
    // Each colour collects the glosses of the rows that used it.
    EXPECT_EQ(Ids(color->glosses), (std::vector<std::u16string>{u"G10-20"}));
    // A successful import writes nothing to the session report.
    EXPECT_TRUE(hostsim::ReportLog().empty());
}

TEST_F(CatalogueImport, RowsOfInterleavedColoursProductsAndGlossesAreNamedFromTheirOwnElements) {
    CatalogueSections s;
    s.charts = R"(<ColorChart id="C1" en="Classics" texture="no 02"/>)";
    // The five rows are all distinct, because the first and last differ in gloss. With two
    // textures they give 10 variations, in row order and by texture id within a row. Index 3 is
    // therefore the second row's "no" texture, and index 4 is the third row's "02".
    s.variations = Row("1.1", "C1", "1001", "P1", "G5") + Row("2.1", "C1", "1002", "P2", "G10-20") +
                   Row("1.1", "C1", "1001", "P2", "G5") + Row("2.1", "C1", "1002", "P1", "G5") +
                   Row("1.1", "C1", "1001", "P1", "G10-20", "B");
    const ProductDB db = Import(s);

    ASSERT_TRUE(db.loaded);
    ASSERT_EQ(db.Variations().size(), 10u);
    EXPECT_EQ(db.Variations()[3]->name, u"P2|Tno|1002|Linen|S 0502-Y|Lum84.5|Wall Silk|G10-20");
    EXPECT_EQ(db.Variations()[4]->name, u"P2|T02|1001|White|S 0500-N|Lum88.2|Wall Silk|G5");
    for (const auto& v : db.Variations()) {
        SCOPED_TRACE(lumvex::S(v->name));
        // The store composes the name anew from the variation's own elements.
        EXPECT_EQ(db.GetVariation(v->texture, v->color, v->product, v->gloss), v);
        EXPECT_EQ(v->id, v->name);
    }
}

TEST_F(CatalogueImport, ElementsTakeTheirAttributesAndLocalisedNames) {
    CatalogueSections s;
    // "no" has no en or gsm attribute, so both come back empty. "02" excludes only "nb", which is
    // not the "en" code, so it stays listed.
    s.textures = R"(<Texture id="no"/><Texture id="02" en="Fine" gsm="Fine02.gsm" exclude="nb"/>)";
    s.colors = R"(<Color id="1001" ncs="S 0500-N" r="255" g="51" b="0" luminance="88.2"/>)";
    s.products = R"(<Product id="P1" icon="p1.png"/><Product id="P2"/>)";
    const ProductDB db = Import(s);
    ASSERT_TRUE(db.loaded);

    const auto& bare = db.FindTexture(u"no");
    EXPECT_EQ(bare->name, u"");
    EXPECT_EQ(bare->gsm, "");
    const auto& fine = db.FindTexture(u"02");
    EXPECT_EQ(fine->name, u"Fine");
    EXPECT_EQ(fine->gsm, "Fine02.gsm");
    EXPECT_EQ(fine->exclude, (std::set<std::string>{"nb"}));

    const auto& chart = db.FindColorChart(u"C1");
    EXPECT_EQ(chart->name, u"Classics");
    // The default chart names only texture "02".
    EXPECT_EQ(Ids(chart->textures), (std::vector<std::u16string>{u"02"}));
    EXPECT_EQ(*chart->textures.begin(), fine);

    const auto& color = db.FindColor(u"1001");
    EXPECT_EQ(color->name, u"White");
    EXPECT_EQ(color->ncs, u"S 0500-N");
    // Channels 0..255 are divided by 255: 255 gives 1.0, and 51 gives 0.2.
    EXPECT_DOUBLE_EQ(color->r, 1.0);
    EXPECT_DOUBLE_EQ(color->g, 0.2);
    EXPECT_DOUBLE_EQ(color->b, 0.0);
    EXPECT_DOUBLE_EQ(color->luminance, 88.2);
    // Every colour gets this fixed icon name. The file has no icon attribute for colours.
    EXPECT_EQ(color->icon, "color_icon_prototype.png");

    EXPECT_EQ(db.FindProduct(u"P1")->name, u"Wall Matt");
    EXPECT_EQ(db.FindProduct(u"P1")->icon, "p1.png");
    EXPECT_EQ(db.FindProduct(u"P2")->icon, "");
    EXPECT_EQ(db.FindShininess(u"G10-20")->name, u"Silk matt");
    // The gloss value is the number after the "-" in "G10-20", which is 20.
    EXPECT_EQ(db.FindShininess(u"G10-20")->value, 20u);
    // Localised texts are looked up by any element's id, here a product's.
    EXPECT_EQ(db.GetLocalizedUString(u"P2"), u"Wall Silk");
}

TEST_F(CatalogueImport, ChartTypes) {
    struct Case {
        const char* attribute;
        Paint_Type type;
    };
    // Only the whole text "interior" or "exterior", in any letter case, selects a single type.
    // Leading blanks, "both", an empty value or a missing attribute all give InteriorExterior.
    const Case cases[] = {
        {R"(type="interior")", Paint_Type::Interior},
        {R"(type="Interior")", Paint_Type::Interior},
        {R"(type="EXTERIOR")", Paint_Type::Exterior},
        {R"(type="both")", Paint_Type::InteriorExterior},
        {R"(type=" interior")", Paint_Type::InteriorExterior},
        {R"(type="")", Paint_Type::InteriorExterior},
        {"", Paint_Type::InteriorExterior},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        CatalogueSections s;
        s.charts =
            std::string(R"(<ColorChart id="C1" en="Classics" texture="02" )") + c.attribute + "/>";
        const ProductDB db = Import(s);
        ASSERT_TRUE(db.loaded);
        EXPECT_EQ(db.FindColorChart(u"C1")->type, c.type);
    }
}

TEST_F(CatalogueImport, Exclusion) {
    struct Case {
        const char* what;
        CatalogueSections sections;
        std::vector<std::u16string> variations; // "<colour>|<product>|<gloss>" of each
        std::u16string grid;                    // of chart C1
        std::vector<std::u16string> colors, products, charts, glosses;
    };
    // Three slots in the first grid row. The third row alone uses gloss G10-20, so excluding that
    // gloss removes exactly one row.
    const std::string rows = Row("1.1", "C1", "1001", "P1") + Row("2.1", "C1", "1002", "P2") +
                             Row("3.1", "C1", "1003", "P1", "G10-20");
    const std::vector<std::u16string> allColors{u"1001", u"1002", u"1003"};
    const std::vector<std::u16string> allProducts{u"P1", u"P2"};
    const std::vector<std::u16string> allGlosses{u"G5", u"G10-20"};

    CatalogueSections base;
    base.variations = rows;
    // Copies the base sections and edits only the first occurrence of the anchor text. EXPECT_NE
    // marks a case whose anchor is absent.
    auto with = [&base](std::string CatalogueSections::*field, const std::string& from,
                        const std::string& to) {
        CatalogueSections s = base;
        const auto at = (s.*field).find(from);
        EXPECT_NE(at, std::string::npos) << from;
        (s.*field).replace(at, from.size(), to);
        return s;
    };
    // The results differ by what is excluded. An excluded colour still takes its slot as the
    // placeholder "_". An excluded product leaves its slot empty ".". An excluded gloss drops its
    // row entirely, so the grid never grows to three columns. An excluded chart is not listed at
    // all.
    const Case cases[] = {
        {"nothing excluded",
         base,
         {u"1001|P1|G5", u"1002|P2|G5", u"1003|P1|G10-20"},
         u"1001,1002,1003",
         allColors,
         allProducts,
         {u"C1"},
         allGlosses},
        {"excluded colour leaves a placeholder",
         with(&CatalogueSections::colors, R"(id="1002")", R"(id="1002" exclude="en")"),
         {u"1001|P1|G5", u"1003|P1|G10-20"},
         u"1001,_,1003",
         {u"1001", u"1003"},
         allProducts,
         {u"C1"},
         allGlosses},
        {"excluded product leaves nothing",
         with(&CatalogueSections::products, R"(id="P2")", R"(id="P2" exclude="en")"),
         {u"1001|P1|G5", u"1003|P1|G10-20"},
         u"1001,.,1003",
         allColors,
         {u"P1"},
         {u"C1"},
         allGlosses},
        {"excluded gloss leaves nothing",
         with(&CatalogueSections::glosses, R"(id="G10-20")", R"(id="G10-20" exclude="en")"),
         {u"1001|P1|G5", u"1002|P2|G5"},
         u"1001,1002",
         allColors,
         allProducts,
         {u"C1"},
         {u"G5"}},
        {"excluded chart contributes nothing",
         with(&CatalogueSections::charts, R"(id="C1")", R"(id="C1" exclude="en")"),
         {},
         u"",
         allColors,
         allProducts,
         {},
         allGlosses},
        {"code among others, comma",
         with(&CatalogueSections::colors, R"(id="1002")", R"(id="1002" exclude="nb,en")"),
         {u"1001|P1|G5", u"1003|P1|G10-20"},
         u"1001,_,1003",
         {u"1001", u"1003"},
         allProducts,
         {u"C1"},
         allGlosses},
        {"code among others, blanks",
         with(&CatalogueSections::products, R"(id="P2")", R"(id="P2" exclude=" old  en ")"),
         {u"1001|P1|G5", u"1003|P1|G10-20"},
         u"1001,.,1003",
         allColors,
         {u"P1"},
         {u"C1"},
         allGlosses},
        {"code in capitals does not exclude",
         with(&CatalogueSections::colors, R"(id="1002")", R"(id="1002" exclude="EN")"),
         {u"1001|P1|G5", u"1002|P2|G5", u"1003|P1|G10-20"},
         u"1001,1002,1003",
         allColors,
         allProducts,
         {u"C1"},
         allGlosses},
        {"code inside a word does not exclude",
         with(&CatalogueSections::colors, R"(id="1002")", R"(id="1002" exclude="enx")"),
         {u"1001|P1|G5", u"1002|P2|G5", u"1003|P1|G10-20"},
         u"1001,1002,1003",
         allColors,
         allProducts,
         {u"C1"},
         allGlosses},
        {"exclusion codes of a row decide nothing",
         with(&CatalogueSections::variations, R"(pos="2.1")", R"(pos="2.1" exclude="en")"),
         {u"1001|P1|G5", u"1002|P2|G5", u"1003|P1|G10-20"},
         u"1001,1002,1003",
         allColors,
         allProducts,
         {u"C1"},
         allGlosses},
    };
    // The expectations fix the exclude rule: "en" must be a whole token, match in lower case, and
    // be separated by commas or blanks. An exclude attribute on a row itself changes nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a reset host, so the empty-report check sees only this case's
        // import.
        ResetHostForTest();
        const ProductDB db = Import(c.sections);
        ASSERT_TRUE(db.loaded);
        EXPECT_TRUE(hostsim::ReportLog().empty());
        std::vector<std::u16string> variations;
        for (const auto& v : db.Variations())
            variations.push_back(v->color->id + u"|" + v->product->id + u"|" + v->gloss->id);
        EXPECT_EQ(variations, c.variations);
        EXPECT_EQ(Ids(db.Colors()), c.colors);
        EXPECT_EQ(Ids(db.Products()), c.products);
        EXPECT_EQ(Ids(db.ColorCharts()), c.charts);
        EXPECT_EQ(Ids(db.Glosses()), c.glosses);
        // An excluded chart is not listed, so its grid is only looked up when C1 is expected.
        if (!c.charts.empty()) {
            EXPECT_EQ(GridText(*db.FindColorChart(u"C1")), c.grid);
        }
    }
}

TEST_F(CatalogueImport, ExcludedColoursShareOnePlaceholderPerChart) {
    CatalogueSections s;
    // Two excluded colours and one listed colour. Only the listed colour makes a variation.
    s.colors = R"(<Color id="1001" ncs="a" r="1" g="1" b="1" luminance="1" exclude="en"/>
        <Color id="1002" ncs="b" r="1" g="1" b="1" luminance="1" exclude="en"/>
        <Color id="1003" ncs="c" r="1" g="1" b="1" luminance="1"/>)";
    // 1001 at 2.1 receives the chart's placeholder. 1002 at 4.3 would need a second one, which is
    // not placed, so the grid stays one row of two columns rather than four columns of three rows.
    s.variations = Row("2.1", "C1", "1001") + Row("4.3", "C1", "1002") + Row("1.1", "C1", "1003");
    const ProductDB db = Import(s);
    ASSERT_TRUE(db.loaded);
    // The second placeholder is not placed and does not grow the grid.
    EXPECT_EQ(GridText(*db.FindColorChart(u"C1")), u"1003,_");
    EXPECT_EQ(Names(db), (std::vector<std::u16string>{u"P1|T02|1003|Sage|c|Lum1|Wall Matt|G5"}));
}

TEST_F(CatalogueImport, ColourDisplacedFromItsSlotIsPlacedAgain) {
    struct Case {
        const char* what;
        std::string rows;
        std::u16string grid;
    };
    // First case: the placeholder of excluded 1004 overwrites 1001 at 1.1, and 1001's next row
    // puts it back there. Second case: 1002 takes 1.1, 1001 is placed again at 2.1, and its row at
    // 3.1 neither moves it nor widens the grid.
    const Case cases[] = {
        {"by a placeholder",
         Row("1.1", "C1", "1001") + Row("1.1", "C1", "1004") + Row("1.1", "C1", "1001", "P2"),
         u"1001"},
        {"by another colour",
         Row("1.1", "C1", "1001") + Row("1.1", "C1", "1002") + Row("2.1", "C1", "1001", "P2") +
             Row("3.1", "C1", "1001", "P1", "G10-20"),
         u"1002,1001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatalogueSections s;
        // 1004 needs a localised name, or the import reports it as missing.
        s.localization += R"(<Localization id="1004" en="Brick"/>)";
        s.colors += R"(<Color id="1004" ncs="x" r="1" g="1" b="1" luminance="1" exclude="en"/>)";
        s.variations = c.rows;
        const ProductDB db = Import(s);
        ASSERT_TRUE(db.loaded);
        EXPECT_EQ(GridText(*db.FindColorChart(u"C1")), c.grid);
    }
}

TEST_F(CatalogueImport, PositionForms) {
    struct Case {
        const char* pos;
        std::u16string grid;
    };
    // A position reads "column.row", both counted from 1. A lone number is used for both
    // coordinates. Blanks before a number and a "+" sign are accepted. Reading a number stops at
    // the first non-digit, and anything after the second number is ignored.
    const Case cases[] = {
        {"3.7", u".,.,./.,.,./.,.,./.,.,./.,.,./.,.,./.,.,1001"}, // column 3, row 7
        {"2", u".,./.,1001"},                                     // both coordinates
        {" 2.1", u".,1001"},                                      // leading blank
        {"2. 1", u".,1001"},
        {"+2.1", u".,1001"},  // sign accepted
        {"2.1.9", u".,1001"}, // reading stops at "."
        {"2a.1b", u".,1001"},
        {"10000.1", u""}, // checked below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        CatalogueSections s;
        s.variations = Row(c.pos, "C1", "1001");
        const ProductDB db = Import(s);
        ASSERT_TRUE(db.loaded);
        ASSERT_EQ(db.Variations().size(), 1u);
        const auto& chart = *db.FindColorChart(u"C1");
        if (!c.grid.empty()) {
            EXPECT_EQ(GridText(chart), c.grid);
        } else {
            // 10000.1 is accepted: one row whose 10000th slot holds the colour.
            ASSERT_EQ(chart.grid.size(), 1u);
            ASSERT_EQ(chart.grid[0].size(), 10000u);
            EXPECT_EQ(chart.grid[0][9999]->id, u"1001");
        }
    }
}

TEST_F(CatalogueImport, ColourKeepsItsFirstPositionAndPagesShowTheGrid) {
    CatalogueSections s;
    // 1001's second row at 3.2 does not add a third column. 1003 keeps 1.2, and its row at 2.1
    // leaves 1002 in that slot, so the grid stays 2 by 2.
    s.variations = Row("1.1", "C1", "1001") + Row("3.2", "C1", "1001", "P2") +
                   Row("2.1", "C1", "1002") + Row("1.2", "C1", "1003", "P1", "G10-20") +
                   Row("2.1", "C1", "1003", "P2"); // its second row does not move it
    const ProductDB db = Import(s);
    ASSERT_TRUE(db.loaded);
    const auto& chart = *db.FindColorChart(u"C1");
    EXPECT_EQ(GridText(chart), u"1001,1002/1003,.");
    EXPECT_EQ(db.Variations().size(), 5u);
    // The glosses follow 1003's rows in file order: G10-20 first, then G5.
    EXPECT_EQ(Ids(db.FindColor(u"1003")->glosses), (std::vector<std::u16string>{u"G10-20", u"G5"}));

    struct Case {
        unsigned start, count;
        std::vector<std::u16string> page;
    };
    // Each case yields `count` slots for each of the grid's two rows. A slot without a colour has
    // an empty id, including slots beyond the grid, as in the 1/3 case with its six entries.
    const Case cases[] = {
        {1, 1, {u"1001", u"1003"}},
        {2, 1, {u"1002", u""}},
        {2, 2, {u"1001", u"1002", u"1003", u""}},
        {1, 3, {u"1001", u"1002", u"", u"1003", u"", u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "/" + std::to_string(c.count));
        EXPECT_EQ(Ids(chart.GetColorPage(c.start, c.count)), c.page);
    }
}

TEST_F(CatalogueImport, LuminanceInNames) {
    struct Case {
        const char* luminance;
        const char16_t* part;
    };
    // Luminance is printed with six significant digits and switches to exponent form for large and
    // small values. A text that does not begin with a number reads as 0, and "0,85" stops at the
    // comma.
    const Case cases[] = {
        {"88.2", u"Lum88.2"},
        {"100", u"Lum100"},
        {"70.25", u"Lum70.25"},
        {"0", u"Lum0"},
        {"12.3456789", u"Lum12.3457"},
        {"1000000", u"Lum1e+06"},
        {"0.00001", u"Lum1e-05"},
        {"1e3", u"Lum1000"},
        {"0,85", u"Lum0"},
        {"", u"Lum0"},
        {"  45.50", u"Lum45.5"},
        {"abc", u"Lum0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.luminance);
        CatalogueSections s;
        s.colors = std::string(R"(<Color id="1001" ncs="S 0500-N" r="1" g="1" b="1" luminance=")") +
                   c.luminance + "\"/>";
        s.variations = Row("1.1", "C1", "1001");
        const ProductDB db = Import(s);
        ASSERT_TRUE(db.loaded);
        ASSERT_EQ(db.Variations().size(), 1u);
        EXPECT_EQ(db.Variations().front()->name,
                  u"P1|T02|1001|White|S 0500-N|" + std::u16string(c.part) + u"|Wall Matt|G5");
        // The store composes the same name for the same elements.
        EXPECT_EQ(db.GetVariation(db.FindTexture(u"02"), db.FindColor(u"1001"),
                                  db.FindProduct(u"P1"), db.FindShininess(u"G5")),
                  db.Variations().front());
    }
}

TEST_F(CatalogueImport, GlossNumbers) {
    struct Case {
        const char* id;
        std::uint32_t value;
    };
    // As the cases show, the value is the number after a "-" when there is one (G10-20 gives 20,
    // G-5 gives 5). Otherwise it is the number after the first character. Blanks before it are
    // skipped and trailing letters are ignored (G20a gives 20).
    const Case cases[] = {{"G5", 5},  {"G10-20", 20}, {"X35", 35}, {"G-5", 5},
                          {"G 7", 7}, {"G20a", 20},   {"G0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CatalogueSections s;
        s.glosses = std::string(R"(<Gloss id=")") + c.id + R"(" en="Any"/>)";
        s.variations = Row("1.1", "C1", "1001", "P1", c.id);
        const ProductDB db = Import(s);
        ASSERT_TRUE(db.loaded);
        EXPECT_EQ(db.Glosses().front()->value, c.value);
        ASSERT_EQ(db.Variations().size(), 1u);
        // The name ends with the gloss id as written.
        EXPECT_EQ(db.Variations().front()->name,
                  u"P1|T02|1001|White|S 0500-N|Lum88.2|Wall Matt|" + lumvex::U(std::string(c.id)));
    }
}

TEST_F(CatalogueImport, SkippedRowsAndEmptyParts) {
    CatalogueSections s;
    s.charts = R"(<ColorChart id="C1" en="Classics" texture="02"/>
        <ColorChart id="C2" en="Bare" texture=""/>)";
    // A row positioned "Nyhet" is skipped before its references are checked. A chart with an empty
    // texture list makes no variation and no grid. Two equal rows make one variation.
    s.variations = Row("Nyhet", "C9", "9999", "P9", "G99") + // announced row, unknown references
                   Row("1.1", "C2", "9999", "P9", "G99") +   // chart without textures
                   Row("1.1", "C1", "1001") + Row("1.1", "C1", "1001"); // equal rows
    const ProductDB db = Import(s);
    ASSERT_TRUE(db.loaded);
    EXPECT_EQ(Names(db),
              (std::vector<std::u16string>{u"P1|T02|1001|White|S 0500-N|Lum88.2|Wall Matt|G5"}));
    EXPECT_TRUE(db.FindColorChart(u"C2")->grid.empty());
    EXPECT_TRUE(hostsim::ReportLog().empty());
}

TEST_F(CatalogueImport, FileWithoutVariationsLoads) {
    CatalogueSections s;
    std::string xml = s.Xml();
    // The Variations field is empty by default, so the element is exactly
    // "<Variations></Variations>" and the replacement removes it whole.
    xml.replace(xml.find("<Variations>"), std::string("<Variations></Variations>").size(), "");
    const ProductDB db = Import(xml);
    EXPECT_TRUE(db.loaded);
    EXPECT_TRUE(db.Variations().empty());
    EXPECT_EQ(db.Colors().size(), 3u);
}

TEST_F(CatalogueImport, SectionsAreReadInTheirOwnOrderAndMayRepeat) {
    // Variations first, colours in two sections, localised texts last.
    const std::string xml = R"(<Root>
        <Variations><ProductVariation pos="1.1" colorchart="C1" baser="A" glansgrader="G5"
            std.nr="1002" produkter="P1"/></Variations>
        <Colors><Color id="1001" ncs="a" r="1" g="1" b="1" luminance="1"/></Colors>
        <Products><Product id="P1"/></Products>
        <Glosses><Gloss id="G5" en="Matt"/></Glosses>
        <ColorCharts><ColorChart id="C1" en="C" texture="02"/></ColorCharts>
        <Colors><Color id="1002" ncs="b" r="1" g="1" b="1" luminance="2"/></Colors>
        <Textures><Texture id="02"/></Textures>
        <Localization><Localization id="1001" en="White"/><Localization id="P1" en="Wall"/>
        </Localization>
        <Localization><Localization id="1002" en="Linen"/></Localization>
        </Root>)";
    const ProductDB db = Import(xml);
    ASSERT_TRUE(db.loaded);
    EXPECT_EQ(Ids(db.Colors()), (std::vector<std::u16string>{u"1001", u"1002"}));
    // The row comes before the colours and the localised text comes last, yet the variation still
    // resolves 1002 and its name "Linen".
    EXPECT_EQ(Names(db), (std::vector<std::u16string>{u"P1|T02|1002|Linen|b|Lum2|Wall|G5"}));
}

TEST_F(CatalogueImport, RepeatedIdsResolveToTheListedElement) {
    struct Case {
        const char* what;
        const char* colors;
        std::u16string listed;  // NCS code of the listed colour 1001, empty when none
        std::u16string variant; // NCS code in the variation's name, empty when none
        std::u16string grid;
    };
    // The first listed, non-excluded element of a repeated id is the one found and referenced.
    // When every element of that id is excluded, the id is not listed, makes no variation, and its
    // slot still gets the placeholder.
    const Case cases[] = {
        {"first of two", R"(<Color id="1001" ncs="first" r="1" g="1" b="1" luminance="1"/>
             <Color id="1001" ncs="second" r="1" g="1" b="1" luminance="2"/>)",
         u"first", u"first", u"1001"},
        {"first excluded",
         R"(<Color id="1001" ncs="first" r="1" g="1" b="1" luminance="1" exclude="en"/>
             <Color id="1001" ncs="second" r="1" g="1" b="1" luminance="2"/>)",
         u"second", u"second", u"1001"},
        {"both excluded",
         R"(<Color id="1001" ncs="first" r="1" g="1" b="1" luminance="1" exclude="en"/>
             <Color id="1001" ncs="second" r="1" g="1" b="1" luminance="2" exclude="en"/>)",
         u"", u"", u"_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatalogueSections s;
        s.colors = c.colors;
        s.variations = Row("1.1", "C1", "1001");
        const ProductDB db = Import(s);
        ASSERT_TRUE(db.loaded);
        if (c.listed.empty()) {
            EXPECT_FALSE(db.ContainsColor(u"1001"));
            EXPECT_TRUE(db.Variations().empty());
        } else {
            EXPECT_EQ(db.FindColor(u"1001")->ncs, c.listed);
            ASSERT_EQ(db.Variations().size(), 1u);
            EXPECT_EQ(db.Variations().front()->color, db.FindColor(u"1001"));
            EXPECT_EQ(db.Variations().front()->color->ncs, c.variant);
        }
        EXPECT_EQ(GridText(*db.FindColorChart(u"C1")), c.grid);
    }
}

TEST_F(CatalogueImport, RepeatedChartProductAndGlossIdsResolveToTheListedElement) {
    CatalogueSections s;
    // Charts, products and glosses follow the same rule as colours. The excluded first element is
    // passed over, the second is used, and the later third adds no second entry.
    s.charts = R"(<ColorChart id="C1" en="Old" texture="no" exclude="en"/>
        <ColorChart id="C1" en="Current" texture="02"/>
        <ColorChart id="C1" en="Later" texture="05"/>)";
    s.products = R"(<Product id="P1" icon="old.png" exclude="en"/><Product id="P1" icon="p1.png"/>
        <Product id="P1" icon="later.png"/>)";
    s.glosses = R"(<Gloss id="G5" en="Old" exclude="en"/><Gloss id="G5" en="Matt"/>
        <Gloss id="G5" en="Later"/>)";
    s.variations = Row("1.1", "C1", "1001");
    const ProductDB db = Import(s);
    ASSERT_TRUE(db.loaded);
    ASSERT_EQ(db.Variations().size(), 1u);
    const auto& v = db.Variations().front();
    EXPECT_EQ(v->chart->name, u"Current");
    EXPECT_EQ(v->chart, db.FindColorChart(u"C1"));
    EXPECT_EQ(v->texture->id, u"02");
    EXPECT_EQ(v->product->icon, "p1.png");
    EXPECT_EQ(v->gloss->name, u"Matt");
    EXPECT_EQ(db.ColorCharts().size(), 1u);
}

// Errors the import reports: two session-report entries, the catalogue left unloaded.
TEST_F(CatalogueImport, ReportedErrors) {
    // Messages of missing attributes name the requested type in its demangled form, which depends
    // on the standard library.
    const std::string u16Name = boost::core::demangle(typeid(std::u16string).name());
    const std::string u8Name = boost::core::demangle(typeid(std::string).name());
    struct Case {
        const char* what;
        std::string CatalogueSections::*field;
        std::string text; // replaces the field, or is appended to the variations
        std::string message;
        // `ok` stands before the failing row in these cases, so its variation is the one already
        // made when the error struck.
        std::size_t variationsBefore; // listed when the error struck
    };
    const std::string ok = Row("1.1", "C1", "1001");
    const Case cases[] = {
        {"duplicate localised text", &CatalogueSections::localization,
         R"(<Localization id="1001" en="White"/><Localization id="1001" en="Snow"/>)",
         "Error! Duplicate in localized string dictionary (ID: 1001, Value already in "
         "dictionary: White)!",
         0},
        {"missing gloss name", &CatalogueSections::glosses, R"(<Gloss id="G5"/>)",
         "Xml ImportError: No  result for query: @en(looking for " + u16Name + ")", 0},
        {"missing colour channel", &CatalogueSections::colors,
         R"(<Color id="1001" ncs="x" r="1" b="1" luminance="1"/>)",
         "Xml ImportError: No  result for query: @g(looking for unsigned short)", 0},
        {"missing luminance", &CatalogueSections::colors,
         R"(<Color id="1001" ncs="x" r="1" g="1" b="1"/>)",
         "Xml ImportError: No  result for query: @luminance(looking for double)", 0},
        {"missing chart textures", &CatalogueSections::charts, R"(<ColorChart id="C1" en="C"/>)",
         "Xml ImportError: No  result for query: @texture(looking for " + u8Name + ")", 0},
        {"chart lists an unknown texture", &CatalogueSections::charts,
         R"(<ColorChart id="C1" en="C" texture="02 07"/>)", "Invalid texture id: 07", 0},
        {"chart lists an excluded texture", &CatalogueSections::textures,
         R"(<Texture id="02" exclude="en"/>)", "Invalid texture id: 02", 0},
        {"percent sign in the text", &CatalogueSections::colors,
         R"(<Color id="10%s%d" ncs="x" r="1" g="1" b="1" luminance="1"/>)",
         "Cannot find the localized string for key: 10%s%d", 0},
        {"colour without localised name", &CatalogueSections::colors,
         R"(<Color id="1009" ncs="x" r="1" g="1" b="1" luminance="1"/>)",
         "Cannot find the localized string for key: 1009", 0},
        {"product without localised name", &CatalogueSections::products, R"(<Product id="P7"/>)",
         "Cannot find the localized string for key: P7", 0},
        {"unknown chart", &CatalogueSections::variations, ok + Row("1.2", "C9", "1002"),
         ResourceString(23000, 9), 1},
        {"unknown gloss", &CatalogueSections::variations, ok + Row("1.2", "C1", "1002", "P1", "G9"),
         ResourceString(23000, 8), 1},
        {"unknown product", &CatalogueSections::variations, ok + Row("1.2", "C1", "1002", "P9"),
         ResourceString(23000, 6), 1},
        {"unknown colour", &CatalogueSections::variations, ok + Row("1.2", "C1", "1009"),
         ResourceString(23000, 7), 1},
        {"unknown product and colour", &CatalogueSections::variations,
         Row("1.2", "C1", "1009", "P9"), ResourceString(23000, 6), 0},
        {"missing base paint", &CatalogueSections::variations,
         R"(<ProductVariation pos="1.1" colorchart="C1" glansgrader="G5" std.nr="1001" produkter="P1"/>)",
         "Xml ImportError: No  result for query: @baser(looking for " + u16Name + ")", 0},
        {"missing position", &CatalogueSections::variations,
         R"(<ProductVariation colorchart="C1" baser="A" glansgrader="G5" std.nr="1001" produkter="P1"/>)",
         "Xml ImportError: No  result for query: @pos(looking for " + u8Name + ")", 0},
        {"position 0", &CatalogueSections::variations, ok + Row("0.1", "C1", "1002"),
         "Invalid color position: 0.1", 1},
        {"row 0", &CatalogueSections::variations, Row("1.0", "C1", "1002"),
         "Invalid color position: 1.0", 0},
        {"negative position", &CatalogueSections::variations, Row("-1.2", "C1", "1002"),
         "Invalid color position: -1.2", 0},
        // The standard conversion wraps a negative number around, here back into range.
        {"negative position wrapped to 1", &CatalogueSections::variations,
         Row("-18446744073709551615", "C1", "1002"),
         "Invalid color position: -18446744073709551615", 0},
        {"negative row wrapped to 1", &CatalogueSections::variations,
         Row("2.-18446744073709551615", "C1", "1002"),
         "Invalid color position: 2.-18446744073709551615", 0},
        {"negative row after blanks", &CatalogueSections::variations,
         Row("2.  -18446744073709551614", "C1", "1002"),
         "Invalid color position: 2.  -18446744073709551614", 0},
        {"position above 10000", &CatalogueSections::variations, Row("10001", "C1", "1002"),
         "Invalid color position: 10001", 0},
        {"position too large to read", &CatalogueSections::variations,
         Row("1.99999999999999999999999", "C1", "1002"),
         "Invalid color position: 1.99999999999999999999999", 0},
        {"grid above a million slots", &CatalogueSections::variations,
         ok + Row("1000.1001", "C1", "1002"),
         "Invalid color position: 1000.1001 (the grid of color chart C1 would exceed 1000000 "
         "slots)",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHostForTest();
        CatalogueSections s;
        s.variations = ok;
        // The field is replaced whole. That is why the variation cases that need an earlier good
        // row start their text with `ok`.
        s.*c.field = c.text;
        const ProductDB db = Import(s);
        EXPECT_FALSE(db.loaded);
        EXPECT_EQ(db.Variations().size(), c.variationsBefore);
        const auto& report = hostsim::ReportLog();
        // Exactly two entries: the specific message without an alert, then the fixed alert text
        // with one.
        ASSERT_EQ(report.size(), 2u);
        EXPECT_EQ(report[0].Utf8(), c.message);
        EXPECT_FALSE(report[0].withAlert);
        EXPECT_FALSE(report[0].formatMisuse);
        EXPECT_EQ(report[1].Utf8(), Alert);
        EXPECT_TRUE(report[1].withAlert);
        EXPECT_FALSE(report[1].formatMisuse);
    }
    // The localised messages are the add-on's own texts.
    for (short index = 6; index <= 9; ++index)
        EXPECT_FALSE(ResourceString(23000, index).empty()) << index;
}

TEST_F(CatalogueImport, ErrorKeepsWhatWasReadBefore) {
    CatalogueSections s;
    // G10-20 lacks its "en" name and stops the import. Everything read before it stays in the
    // catalogue: all textures, charts and colours, and gloss G5. Products and variations come
    // later in the file and stay empty.
    s.glosses = R"(<Gloss id="G5" en="Matt"/><Gloss id="G10-20"/><Gloss id="G40" en="Semi"/>)";
    s.variations = Row("1.1", "C1", "1001");
    const ProductDB db = Import(s);
    EXPECT_FALSE(db.loaded);
    EXPECT_EQ(Ids(db.Textures()), (std::vector<std::u16string>{u"no", u"02", u"05"}));
    EXPECT_EQ(Ids(db.ColorCharts()), (std::vector<std::u16string>{u"C1"}));
    EXPECT_EQ(db.Colors().size(), 3u);
    EXPECT_EQ(Ids(db.Glosses()), (std::vector<std::u16string>{u"G5"}));
    EXPECT_TRUE(db.Products().empty());
    EXPECT_TRUE(db.Variations().empty());
    EXPECT_EQ(hostsim::ReportLog().size(), 2u);
}

TEST_F(CatalogueImport, ErrorLeavesAPartlyFilledGrid) {
    CatalogueSections s;
    // The third row names the unknown product P9. The first two rows have already been placed and
    // keep their slots.
    s.variations =
        Row("2.1", "C1", "1001") + Row("1.2", "C1", "1002") + Row("3.3", "C1", "1003", "P9");
    const ProductDB db = Import(s);
    EXPECT_FALSE(db.loaded);
    EXPECT_EQ(GridText(*db.FindColorChart(u"C1")), u".,1001/1002,.");
    EXPECT_EQ(db.Variations().size(), 2u);
}

// The grids of all charts together hold at most 4,000,000 slots; the fifth chart of a million
// slots is reported as a position out of the grid.
TEST_F(CatalogueImport, GridsOfAllChartsAreLimitedTogether) {
    CatalogueSections s;
    s.charts.clear();
    for (int c = 1; c <= 5; ++c) {
        const std::string id = "C" + std::to_string(c);
        s.charts += "<ColorChart id=\"" + id + "\" en=\"" + id + "\" texture=\"02\"/>";
        // The same colour again does not grow a grid.
        s.variations += Row("1000.1000", id, "1001") + Row("1000.1000", id, "1001", "P2");
    }
    const ProductDB db = Import(s);
    EXPECT_FALSE(db.loaded);
    EXPECT_EQ(db.Variations().size(), 8u);
    const auto& report = hostsim::ReportLog();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].Utf8(), "Invalid color position: 1000.1000 (the grids of all color "
                                "charts would exceed 4000000 slots)");
    EXPECT_TRUE(report[1].withAlert);
    EXPECT_TRUE(db.FindColorChart(u"C5")->grid.empty());
}

// The variation list and its duplicate check grow with the variations made, not with the rows
// times the most textures of any chart.
TEST_F(CatalogueImport, VariationTablesFollowTheVariationsMade) {
    CatalogueSections base;
    std::string manyTextures;
    for (int t = 0; t < 200; ++t) {
        base.textures += "<Texture id=\"T" + std::to_string(t) + "\"/>";
        manyTextures += " T" + std::to_string(t);
    }
    // An unused chart with 200 textures: table sizes must not scale with it times the 500 rows.
    base.charts += R"(<ColorChart id="C2" en="Unused" texture=")" + manyTextures + "\"/>";
    base.products += R"(<Product id="P3" exclude="en"/>)";
    base.localization += R"(<Localization id="P3" en="Gone"/>)";
    struct Case {
        const char* what;
        std::string row;
        std::size_t made;
    };
    const Case cases[] = {
        {"one row repeated", Row("1.1", "C1", "1001"), 1},
        {"rows of an excluded product", Row("1.1", "C1", "1001", "P3"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatalogueSections s = base;
        for (int r = 0; r < 500; ++r)
            s.variations += c.row;
        const ProductDB db = Import(s);
        ASSERT_TRUE(db.loaded);
        ASSERT_EQ(db.Variations().size(), c.made);
        const auto stats = db.VariationStats();
        // 4 * made + 64 lets a table grow by doubling, with a small floor, but not with the rows
        // read. For the excluded product the bound is 64, since nothing is made.
        EXPECT_LE(stats.listCapacity, 4 * c.made + 64);
        EXPECT_LE(stats.tableSlots, 4 * c.made + 64);
    }
}

TEST_F(CatalogueImport, RepeatedRowsOfAChartOfManyTexturesAddEachVariationOnce) {
    CatalogueSections s;
    std::string textures;
    for (int t = 0; t < 10; ++t) {
        s.textures += "<Texture id=\"T" + std::to_string(t) + "\"/>";
        textures += " T" + std::to_string(t);
    }
    s.charts = R"(<ColorChart id="C1" en="Classics" texture=")" + textures + "\"/>";
    const std::string first = Row("1.1", "C1", "1001", "P1");
    const std::string second = Row("1.1", "C1", "1001", "P2");
    // Repeated rows add nothing new. Variations appear in the order their rows first occur, with
    // each row expanded over T0..T9 in id order.
    s.variations = first + second + first + second + second + Row("2.1", "C1", "1002", "P1");
    const ProductDB db = Import(s);
    ASSERT_TRUE(db.loaded);
    std::vector<std::u16string> made;
    for (const auto& v : db.Variations())
        made.push_back(v->product->id + u"/" + v->texture->id + u"/" + v->color->id);
    std::vector<std::u16string> expected;
    for (const char16_t* row : {u"P1/|/1001", u"P2/|/1001", u"P1/|/1002"})
        for (int t = 0; t < 10; ++t) {
            std::u16string name = row;
            // Replaces the "|" marker in each pattern with the texture id, for example "P1/|/1001"
            // becomes "P1/T3/1001".
            name.replace(name.find(u'|'), 1, lumvex::U("T" + std::to_string(t)));
            expected.push_back(name);
        }
    EXPECT_EQ(made, expected);
}

// Variations are shared owners of themselves as any element made by std::make_shared: they
// outlive the catalogue, count their owners and give themselves out.
TEST_F(CatalogueImport, VariationsOutliveTheCatalogueAsSharedOwners) {
    CatalogueSections s;
    // 150 rows of each kind, differing only in base paint, alternate in the file. They give 300
    // variations, even indexes on 1001 and odd ones on 1002.
    for (int b = 0; b < 150; ++b) {
        s.variations += Row("1.1", "C1", "1001", "P1", "G5", "A" + std::to_string(b));
        s.variations += Row("2.1", "C1", "1002", "P2", "G10-20", "B" + std::to_string(b));
    }
    std::vector<std::shared_ptr<ProductVariation>> kept;
    std::weak_ptr<ProductVariation> dropped;
    std::vector<std::u16string> names;
    {
        const ProductDB db = Import(s);
        ASSERT_TRUE(db.loaded);
        ASSERT_EQ(db.Variations().size(), 300u);
        // Indexes 0, 1, 150 and 299 alternate 1001 and 1002, which is why kept[i] is checked
        // against i % 2 below.
        for (std::size_t i : {0, 1, 150, 299})
            kept.push_back(db.Variations()[i]);
        for (const auto& v : kept) {
            names.push_back(v->name);
            // One owner is the catalogue, the other is `kept`.
            EXPECT_EQ(v.use_count(), 2);
        }
        dropped = db.Variations()[2];
    }
    // The catalogue was the only owner of index 2, so that variation is gone once the catalogue
    // goes out of scope.
    EXPECT_TRUE(dropped.expired());
    ASSERT_EQ(kept.size(), names.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::shared_ptr<ProductVariation>& v = kept[i];
        SCOPED_TRACE(lumvex::S(names[i]));
        EXPECT_EQ(v.use_count(), 1);
        EXPECT_EQ(v->name, names[i]);
        EXPECT_EQ(v->id, names[i]);
        EXPECT_EQ(v->color->id, i % 2 ? u"1002" : u"1001");
        // shared_from_this shares ownership with `kept`, which raises the count to 2 for as long
        // as `self` lives.
        const std::shared_ptr<ProductDBElement> self = v->shared_from_this();
        EXPECT_EQ(self.get(), v.get());
        EXPECT_EQ(v.use_count(), 2);
    }
    std::weak_ptr<ProductVariation> last = kept.back();
    kept.pop_back();
    EXPECT_TRUE(last.expired());
    kept.clear();
}

// Failures that are not runtime errors pass the import's catch and report nothing.
TEST_F(CatalogueImport, LogicAndConversionErrorsPass) {
    struct Case {
        const char* what;
        std::string CatalogueSections::*field;
        std::string text;
        std::string message;
        bool outOfRange; // else invalid_argument
    };
    // Non-numeric positions and gloss ids throw std::invalid_argument out of ImportFile with the
    // message checked below. A gloss without an id throws std::out_of_range. Neither is caught or
    // reported. Lower-case "nyhet" is read as a position, unlike "Nyhet".
    const Case cases[] = {
        {"position without digits", &CatalogueSections::variations, Row("abc", "C1", "1001"),
         "stoul", false},
        {"row without digits", &CatalogueSections::variations, Row("3.", "C1", "1001"), "stoul",
         false},
        {"empty position", &CatalogueSections::variations, Row("", "C1", "1001"), "stoul", false},
        {"minus sign alone", &CatalogueSections::variations, Row("-", "C1", "1001"), "stoul",
         false},
        {"minus sign before letters", &CatalogueSections::variations, Row("2.-abc", "C1", "1001"),
         "stoul", false},
        {"lower-case announcement", &CatalogueSections::variations, Row("nyhet", "C1", "1001"),
         "stoul", false},
        {"gloss id without number", &CatalogueSections::glosses, R"(<Gloss id="GX" en="X"/>)",
         "stoul", false},
        {"gloss range without upper end", &CatalogueSections::glosses,
         R"(<Gloss id="G10-" en="X"/>)", "stoul", false},
        {"gloss without id", &CatalogueSections::glosses, R"(<Gloss en="X"/>)", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHostForTest();
        CatalogueSections s;
        s.*c.field = c.text;
        // ImportFile is called directly so the exception reaches the test rather than Import's
        // return value.
        const std::string path = WriteCatalogue(s.Xml());
        auto import = [&] { ImportFile(path); };
        if (c.outOfRange) {
            EXPECT_THROW(import(), std::out_of_range);
        } else {
            EXPECT_THAT(import, ThrowsMessage<std::invalid_argument>(StrEq(c.message)));
        }
        EXPECT_TRUE(hostsim::ReportLog().empty());
    }
}

TEST_F(CatalogueImport, InvalidUtf8PassesTheCatch) {
    struct Case {
        const char* what;
        std::string CatalogueSections::*field;
        std::string text;
    };
    // Invalid UTF-8 in a name, a localised text or a row's base paint throws utf8::exception out
    // of the import, with nothing reported.
    const Case cases[] = {
        {"texture name", &CatalogueSections::textures, "<Texture id=\"02\" en=\"Fin\xC3(\"/>"},
        {"localised text", &CatalogueSections::localization,
         "<Localization id=\"1001\" en=\"Wh\xFFte\"/>"},
        {"variation base paint", &CatalogueSections::variations,
         Row("1.1", "C1", "1001", "P1", "G5", "\xE2\x82")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHostForTest();
        CatalogueSections s;
        s.*c.field = c.text;
        EXPECT_THROW(Import(s), utf8::exception);
        EXPECT_TRUE(hostsim::ReportLog().empty());
    }
}

TEST_F(CatalogueImport, UnreadableFilesFailBeforeTheRules) {
    // The three failures below are raised before any catalogue rule runs, and none of them writes
    // to the session report.
    const std::string missing = (folder.Path() / "absent.xml").string();
    EXPECT_THAT([&] { ImportFile(missing); },
                ThrowsMessage<lumvex::FileNotFoundException>(StrEq("File not found: " + missing)));

    CatalogueSections s;
    s.variations = Row("1.1", "C1", "1001");
    const std::string full = s.Xml();
    // Cutting the text in half leaves it unterminated. The ASSERT makes sure pugixml rejects it,
    // so the expected message can reuse pugixml's own description and byte offset for the same
    // text.
    const std::string truncated = full.substr(0, full.size() / 2);
    pugi::xml_document reference;
    const pugi::xml_parse_result parsed = reference.load_string(truncated.c_str());
    ASSERT_FALSE(parsed);
    const std::string path = WriteCatalogue(truncated);
    EXPECT_THAT([&] { ImportFile(path); },
                ThrowsMessage<lumvex::LumvexException>(StrEq("Malformed XML in " + path + ": " +
                                                             parsed.description() + " at byte " +
                                                             std::to_string(parsed.offset))));

    // Well-formed XML whose root element is not "Root".
    const std::string other = WriteCatalogue("<Catalogue/>");
    EXPECT_THAT([&] { ImportFile(other); }, ThrowsMessage<lumvex::LumvexException>(
                                                StrEq("Xml object Root not found in " + other)));
    EXPECT_TRUE(hostsim::ReportLog().empty());
}

TEST_F(CatalogueImport, ContextReadsOptionalValuesAndPaintTypes) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<E a="x" empty="" t="ExTeRiOr"><c>text</c></E>)"));
    const pugi::xml_node node = doc.child("E");
    PelmoImportContext context;
    // ImportOrDefault takes a query, not just an attribute name. A missing attribute or child
    // yields an empty value instead of an error, and an empty attribute reads as empty.
    EXPECT_EQ(context.ImportOrDefault<std::string>(node, "@a"), "x");
    EXPECT_EQ(context.ImportOrDefault<std::u16string>(node, "@a"), u"x");
    EXPECT_EQ(context.ImportOrDefault<std::string>(node, "@empty"), "");
    EXPECT_EQ(context.ImportOrDefault<std::string>(node, "@missing"), "");
    EXPECT_EQ(context.ImportOrDefault<std::u16string>(node, "@missing"), u"");
    EXPECT_EQ(context.ImportOrDefault<std::string>(node, "c"), "text"); // a query, not an attribute
    EXPECT_EQ(context.ImportOrDefault<std::string>(node, "d"), "");
    // Paint types are matched without regard to letter case, and a missing attribute gives
    // InteriorExterior.
    EXPECT_EQ(context.ImportPaintType(node, "@t"), Paint_Type::Exterior);
    EXPECT_EQ(context.ImportPaintType(node, "@missing"), Paint_Type::InteriorExterior);
}

TEST(CatalogueNumbers, ReadAsTheFrameworkConverterReadsThemInTheClassicLocale) {
    // Plain digits take a short way; every text must read as the converter reads it.
    const char* const texts[] = {"0",      "255",  "00255", "65535", "65536", "99999",
                                 "123456", "12.7", " 12",   "12 ",   "+5",    "-1",
                                 "",       "abc",  "1e2",   "7x",    "1.5e3", "0000000042"};
    PelmoImportContext context;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // ReadNumber must give the converter's result for every text, including out-of-range
        // values such as "65536", signs, blanks, exponents and non-numbers.
        EXPECT_EQ(context.ReadNumber<unsigned short>(text),
                  lumvex::converters::RawConverter<unsigned short>()(text, std::locale::classic()));
        EXPECT_EQ(context.ReadNumber<double>(text),
                  lumvex::converters::RawConverter<double>()(text, std::locale::classic()));
    }
}

TEST(ProductVariationImporter, MakesOneVariationForTheCurrentTexture) {
    ProductDB db;
    PelmoImportContext context;
    context.productDB = &db;
    auto chart = std::make_shared<ColorChart>();
    chart->id = u"C1";
    auto color = std::make_shared<Color>();
    color->id = u"1001";
    color->name = u"White";
    color->ncs = u"S 0500-N";
    color->luminance = 88.2;
    auto gloss = std::make_shared<Gloss>();
    gloss->id = u"G5";
    auto product = std::make_shared<Product>();
    product->id = u"P1";
    product->name = u"Wall Matt";
    auto discontinued = std::make_shared<Product>();
    discontinued->id = u"P2";
    discontinued->exclude = {"en"};
    auto texture = std::make_shared<Texture>();
    texture->id = u"02";
    // Elements are added to the catalogue and registered by id by hand, which is how the importer
    // resolves the row's references. currentTexture supplies the texture of the variation it
    // makes.
    db.AddColorChart(chart);
    context.RegisterReferable(chart, chart->id);
    db.AddColor(color);
    context.RegisterReferable(color, color->id);
    db.AddShininess(gloss);
    context.RegisterReferable(gloss, gloss->id);
    for (const auto& p : {product, discontinued}) {
        db.AddProduct(p);
        context.RegisterReferable(p, p->id);
    }
    context.currentTexture = texture;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        R"(<V><ProductVariation id="x" exclude="a en" pos="2.3" colorchart="C1" baser="A"
               glansgrader="G5" std.nr="1001" produkter="P1"/>
           <ProductVariation id="y" pos="4.4" colorchart="C1" baser="A" glansgrader="G5"
               std.nr="1001" produkter="P2"/></V>)"));
    using Importer = lumvex::importers::ObjectImporter<PelmoImportContext, ProductVariation,
                                                       pugi::xml_node, PelmoImportCategory>;
    std::shared_ptr<ProductVariation> variation;
    std::u16string key;
    // Position 2.3 grows the grid to three rows of two columns and places 1001 in column 2 of row
    // 3.
    Importer()(context, doc.child("V").first_child(), variation, key);
    ASSERT_TRUE(variation);
    EXPECT_EQ(variation->name, u"P1|T02|1001|White|S 0500-N|Lum88.2|Wall Matt|G5");
    EXPECT_EQ(variation->id, variation->name);
    EXPECT_EQ(key, variation->name);
    EXPECT_FALSE(variation->excluded);
    // The exclude codes of the row are stored, but "en" among them does not exclude it.
    EXPECT_EQ(variation->exclude, (std::set<std::string>{"a", "en"})); // kept, decides nothing
    EXPECT_EQ(variation->texture, texture);
    EXPECT_EQ(variation->gloss, gloss);
    EXPECT_EQ(GridText(*chart), u".,./.,./.,1001");
    EXPECT_EQ(Ids(color->glosses), (std::vector<std::u16string>{u"G5"}));

    // An excluded product: the variation is marked, keeps its "@id" and places nothing.
    Importer()(context, doc.child("V").last_child(), variation, key);
    EXPECT_TRUE(variation->excluded);
    EXPECT_EQ(key, u"y");
    EXPECT_EQ(variation->id, u"y");
    // The excluded variation is given no colour, so no slot is taken and the grid is unchanged.
    EXPECT_FALSE(variation->color);
    EXPECT_EQ(GridText(*chart), u".,./.,./.,1001");
}

TEST(CatalogueTokens, SplitAtBlanksAndPunctuation) {
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    };
    // Tokens break at blanks, tabs and punctuation such as , ; . - _. Bytes above ASCII count as
    // part of a token, so UTF-8 letters stay whole, and an empty text gives no tokens.
    const Case cases[] = {
        {"", {}},
        {"en", {"en"}},
        {" no  02\t05 ", {"no", "02", "05"}},
        {"nb,en;fi.sv", {"nb", "en", "fi", "sv"}},
        {"a-b_c", {"a", "b", "c"}},
        {"gr\xC3\xA5 en", {"gr\xC3\xA5", "en"}}, // bytes above ASCII stay in tokens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitCatalogueTokens(c.text), c.tokens);
    }
}

} // namespace
