// The catalogue shipped in the add-on folder, imported from there as the colour manager does,
// and generated catalogues of larger size.
#include "catalogue/CatalogueImportFixture.hpp"
#include "catalogue/gen/CatalogueGenerator.hpp"

#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/interop/ACUtils.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace {

using namespace pelmo;
using pelmo::testing::CatalogueImport;
using pelmo::testing::GridText;
using pelmo::testing::Ids;

// Imports pelmo_product_db.xml, at the path GetFullPath gives, from its "Root" element into a
// ProductDB with the import context.
ProductDB ImportShipped() {
    return lumvex::ImportFromXmlFile<PelmoImportContext, ProductDB>(
        lumvex::ac::interop::GetFullPath("pelmo_product_db.xml"), "Root");
}

// What the file says, read with pugixml alone: the ids of elements not excluded, and the
// number of variations its rows make.
struct FileFacts {
    // Indexes follow the sections table of ReadFacts: 0 charts, 1 colours, 2 products, 3 glosses.
    // Each set holds the ids whose exclusion codes include "en".
    std::set<std::string> excluded[4]; // charts, colours, products, glosses
    // Number of texture words listed by each chart id.
    std::map<std::string, std::size_t> chartTextures;
    std::size_t variations = 0;
    std::set<std::string> rows; // distinct (chart, colour, product, gloss, base) of counted rows
};

// Ids in a list, split at anything but letters and digits (enough for the shipped file).
std::set<std::string> Words(const char* text) {
    std::set<std::string> words;
    std::string word;
    for (const char* p = text;; ++p) {
        if (*p && std::isalnum(static_cast<unsigned char>(*p))) {
            word += *p;
            continue;
        }
        if (!word.empty())
            words.insert(word);
        word.clear();
        if (!*p)
            return words;
    }
}

bool HasEn(const pugi::xml_node& node) { return Words(node.attribute("exclude").as_string()).count("en") != 0; }

FileFacts ReadFacts(const std::string& path) {
    pugi::xml_document doc;
    // A failed load fails the test but still returns the (empty) facts, so the comparisons that
    // follow report the mismatch.
    EXPECT_TRUE(doc.load_file(path.c_str()));
    FileFacts facts;
    const pugi::xml_node root = doc.child("Root");
    const char* sections[4][2] = {{"ColorCharts", "ColorChart"},
                                  {"Colors", "Color"},
                                  {"Products", "Product"},
                                  {"Glosses", "Gloss"}};
    // Gathers the ids of every element excluded for "en" in each of the four sections.
    for (int i = 0; i < 4; ++i)
        for (const auto& node : root.child(sections[i][0]).children(sections[i][1]))
            if (HasEn(node))
                facts.excluded[i].insert(node.attribute("id").as_string());
    for (const auto& chart : root.child("ColorCharts").children("ColorChart")) {
        const std::size_t count = Words(chart.attribute("texture").as_string()).size();
        facts.chartTextures[chart.attribute("id").as_string()] = count;
    }
    // Rows whose pos is "Nyhet" are skipped, as are rows naming an excluded chart, colour, product
    // or gloss. Each distinct row key then adds the texture count of its chart once: a chart
    // listing "no 02" adds 2 per distinct row, and repeated rows add nothing.
    for (const auto& row : root.child("Variations").children("ProductVariation")) {
        if (std::string(row.attribute("pos").as_string()) == "Nyhet")
            continue;
        const std::string chart = row.attribute("colorchart").as_string();
        if (facts.excluded[0].count(chart) || facts.excluded[1].count(row.attribute("std.nr").as_string()) ||
            facts.excluded[2].count(row.attribute("produkter").as_string()) ||
            facts.excluded[3].count(row.attribute("glansgrader").as_string()))
            continue;
        const std::string key = chart + "/" + row.attribute("std.nr").as_string() + "/" +
                                row.attribute("produkter").as_string() + "/" +
                                row.attribute("glansgrader").as_string() + "/" +
                                row.attribute("baser").as_string();
        // insert reports true only for the first occurrence of a key.
        if (facts.rows.insert(key).second)
            facts.variations += facts.chartTextures[chart];
    }
    return facts;
}

TEST_F(CatalogueImport, ShippedCatalogueLoadsCompletely) {
    const ProductDB db = ImportShipped();
    ASSERT_TRUE(db.loaded);
    // The host report log stays empty, so the import reported nothing.
    EXPECT_TRUE(hostsim::ReportLog().empty());

    const FileFacts facts = ReadFacts(std::string(PELMO_ADDON_DATA_DIR) + "/pelmo_product_db.xml");
    // The variation count must match the count worked out from the file alone.
    EXPECT_EQ(db.Variations().size(), facts.variations);
    EXPECT_GE(db.Variations().size(), 200u);
    EXPECT_EQ(Ids(db.ColorCharts()), (std::vector<std::u16string>{u"INT1", u"INT2", u"EXT1"}));
    EXPECT_EQ(Ids(db.Textures()), (std::vector<std::u16string>{u"no", u"02", u"05"}));
    EXPECT_EQ(db.Colors().size(), 39u);
    EXPECT_EQ(db.Glosses().size(), 5u);
    EXPECT_EQ(db.Products().size(), 5u);
    EXPECT_EQ(db.FilterColorCharts(Paint_Type::Interior).size(), 2u);
    EXPECT_EQ(db.FilterColorCharts(Paint_Type::Exterior).size(), 1u);

    // Textures with library parts have plain base names (letters and digits).
    for (const auto& texture : db.Textures()) {
        if (texture->gsm.empty())
            continue;
        // The base is the name up to its last dot. For a name without a dot, rfind gives npos and
        // the whole name is the base, so the ".gsm" check then fails.
        const std::string base = texture->gsm.substr(0, texture->gsm.rfind('.'));
        EXPECT_EQ(texture->gsm, base + ".gsm");
        for (char c : base)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << texture->gsm;
    }
    // The null texture is listed and has no library part.
    EXPECT_EQ(db.FindTexture(Texture::NullTextureID)->gsm, "");

    // Exact names.
    const auto& white = db.GetVariation(db.FindTexture(u"02"), db.FindColor(u"1001"),
                                        db.FindProduct(u"P1"), db.FindShininess(u"G5"));
    EXPECT_EQ(white->name, u"P1|T02|1001|White|S 0500-N|Lum88.2|Wall Matt|G5");
    // The material name puts "Pelmo" and the separator before the variation name.
    EXPECT_EQ(white->ComposeMaterialName(u"|"), u"Pelmo|P1|T02|1001|White|S 0500-N|Lum88.2|Wall Matt|G5");
    EXPECT_EQ(white->chart->id, u"INT1");
    EXPECT_TRUE(db.ContainsProductVariation(u"P2|Tno|1007|Oat|S 1005-Y20R|Lum70.25|Wall Silk|G10-20"));
    EXPECT_TRUE(db.ContainsProductVariation(u"P5|T05|1034|Falu Red|S 5040-Y80R|Lum7.9|Wood and Panel|G80"));
    EXPECT_TRUE(db.ContainsProductVariation(u"P1|Tno|1006|Pearl Grey|S 1500-N|Lum65|Wall Matt|G5"));
    std::set<std::u16string> names;
    // Names are unique, and each has seven separators, so eight fields.
    for (const auto& v : db.Variations()) {
        EXPECT_TRUE(names.insert(v->name).second) << lumvex::S(v->name);
        EXPECT_EQ(std::count(v->name.begin(), v->name.end(), u'|'), 7);
    }

    // Grids: Interior Classics holds its twenty colours in five columns and four rows.
    const auto& classics = *db.FindColorChart(u"INT1");
    EXPECT_EQ(GridText(classics), u"1001,1002,1003,1004,1005/1006,1007,1008,1009,1010/"
                                  u"1011,1012,1013,1014,1015/1016,1017,1018,1019,1020");
    EXPECT_EQ(GridText(*db.FindColorChart(u"INT2")),
              u"1021,1022,1023,1024/1025,1026,1027,1028/1029,1030,.,.");
    // The excluded Brick shows as the placeholder.
    EXPECT_EQ(GridText(*db.FindColorChart(u"EXT1")),
              u"1031,1032,1033,1034,1035/1036,1037,1038,_,1040");
    EXPECT_FALSE(db.ContainsColor(u"1039"));
    EXPECT_FALSE(db.ContainsProduct(u"P6"));

    // Start 4 with 3 columns would pass column 5, so the page moves to columns 3 to 5 of each of
    // the four rows.
    const auto page = classics.GetColorPage(4, 3);
    EXPECT_EQ(Ids(page), (std::vector<std::u16string>{u"1003", u"1004", u"1005", u"1008", u"1009",
                                                      u"1010", u"1013", u"1014", u"1015", u"1018",
                                                      u"1019", u"1020"}));
    // The colour manager's choices: products of a texture, chart, colour and gloss.
    EXPECT_EQ(Ids(db.FilterProducts(u"02", u"INT1", u"1001", u"5")),
              (std::vector<std::u16string>{u"P1"}));
    EXPECT_EQ(Ids(db.FindColor(u"1001")->glosses),
              (std::vector<std::u16string>{u"G10-20", u"G3", u"G40", u"G5"}));
}

TEST_F(CatalogueImport, GeneratedCatalogueOfScaleLoads) {
    pelmo::testing::CatalogueShape shape;
    // 600 colours, each with 4 rows over charts of 3 textures, give 600 × 4 × 3 = 7200 variations.
    shape.colours = 600;
    shape.charts = 3;
    shape.texturesPerChart = 3;
    shape.products = 5;
    shape.glosses = 3;
    shape.rowsPerColour = 4;
    shape.gridColumns = 15;
    const ProductDB db = Import(pelmo::testing::GenerateCatalogue(shape));
    ASSERT_TRUE(db.loaded);
    EXPECT_TRUE(hostsim::ReportLog().empty());
    EXPECT_EQ(db.Variations().size(), pelmo::testing::ExpectedVariations(shape));
    EXPECT_EQ(db.Variations().size(), 600u * 4u * 3u);
    EXPECT_EQ(db.Colors().size(), shape.colours);

    std::set<std::u16string> names;
    for (const auto& v : db.Variations())
        names.insert(v->name);
    EXPECT_EQ(names.size(), db.Variations().size());

    // Each chart holds its 200 colours once, 15 to a row.
    for (const auto& chart : db.ColorCharts()) {
        SCOPED_TRACE(chart->IdStr());
        ASSERT_EQ(chart->grid.size(), 14u);
        std::set<std::u16string> placed;
        for (const auto& row : chart->grid) {
            ASSERT_EQ(row.size(), 15u);
            for (const auto& slot : row)
                if (slot) {
                    EXPECT_TRUE(placed.insert(slot->id).second);
                }
        }
        EXPECT_EQ(placed.size(), 200u);
        EXPECT_EQ(chart->textures.size(), 3u);
    }
}

// The duplicate check of variations looks at about as many slots per variation whether a
// chart has two textures or hundreds: its work follows the variations, not the square of the
// textures of a chart.
TEST_F(CatalogueImport, DuplicateCheckWorkFollowsTheVariationsNotTheTexturesOfAChart) {
    struct Case {
        const char* what;
        std::size_t colours, charts, texturesPerChart;
    };
    // Both layouts give 6400 variations: 1600 × 2 rows × 2 textures, and 4 × 2 rows × 800
    // textures.
    const Case cases[] = {
        {"many rows of few textures", 1600, 8, 2},
        {"few rows of many textures", 4, 1, 800},
    };
    double probesPerVariation[2] = {};
    for (std::size_t k = 0; k < 2; ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        pelmo::testing::CatalogueShape shape;
        shape.colours = c.colours;
        shape.charts = c.charts;
        shape.texturesPerChart = c.texturesPerChart;
        shape.rowsPerColour = 2;
        const ProductDB db = Import(pelmo::testing::GenerateCatalogue(shape));
        ASSERT_TRUE(db.loaded);
        ASSERT_EQ(db.Variations().size(), 6400u);
        probesPerVariation[k] =
            static_cast<double>(db.VariationStats().probes) / db.Variations().size();
        // Linear probing at most half full: a few slots per variation, whatever the layout.
        EXPECT_LT(probesPerVariation[k], 4.0);
    }
    // The many-textures layout may cost at most twice the probes per variation of the few-textures
    // one.
    EXPECT_LT(probesPerVariation[1], 2 * probesPerVariation[0]);
}

TEST(CatalogueGenerator, IsDeterministicAndSizedByItsShape) {
    // Generating the same shape twice gives equal catalogues, and ShapeForVariations picks a shape
    // whose expected count is exactly the one asked for.
    const auto shape = pelmo::testing::ShapeForVariations(10000);
    EXPECT_EQ(pelmo::testing::GenerateCatalogue(shape), pelmo::testing::GenerateCatalogue(shape));
    EXPECT_EQ(pelmo::testing::ExpectedVariations(shape), 10000u);
    EXPECT_EQ(pelmo::testing::ExpectedVariations(pelmo::testing::ShapeForVariations(200000)),
              200000u);
}

} // namespace
