/*
 * Builds a deterministic catalogue XML text sized by a CatalogueShape. GenerateCatalogue writes
 * localizations, textures, charts, colours, glosses, products and variations in that order. It
 * takes every id from the helpers below, so each reference in a variation names an element written
 * earlier. ExpectedVariations repeats GenerateCatalogue's cap on rows per colour, so the two must
 * change together. ShapeForVariations picks a shape for a target count, and WriteCatalogue stores
 * the text in a file.
 */
#include "catalogue/gen/CatalogueGenerator.hpp"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace pelmo {
namespace testing {

namespace {

const char* const ColourNames[] = {"White", "Linen", "Sage",  "Ochre", "Slate",
                                   "Clay",  "Fjord", "Straw", "Moss",  "Rowan"};
const char* const NcsHues[] = {"N", "Y", "Y20R", "Y50R", "R", "R80B", "B", "G", "G30Y", "G80Y"};

// Colours are numbered from 10000, so colour 3 is "10003". The same string is the localization
// key, the Color id and a variation's std.nr.
std::string ColourId(std::size_t i) { return std::to_string(10000 + i); }
std::string TextureId(std::size_t i) { return "T" + std::to_string(i); }
std::string ChartId(std::size_t i) { return "C" + std::to_string(i); }
// Gloss 0 is "G5" and gloss 3 is "G20".
std::string GlossId(std::size_t i) { return "G" + std::to_string(5 * (i + 1)); }
std::string ProductId(std::size_t i) { return "P" + std::to_string(i); }

// Luminance with one decimal, 2.0 to 91.9, spread over the colours.
std::string Luminance(std::size_t i) {
    // Colour 0 gives 20 tenths ("2.0") and colour 1 gives 57 ("5.7"). The largest value is 20 +
    // 899 = 919 tenths.
    const std::size_t tenths = 20 + (i * 37) % 900;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

} // namespace

// The default shape has 4 * 4 * 2 = 32 combinations, so min(3, 32) = 3 rows per colour and 100 * 3
// * 2 = 600 variations.
std::size_t ExpectedVariations(const CatalogueShape& shape) {
    const std::size_t combinations = shape.products * shape.glosses * 2; // two base paints
    return shape.colours * std::min(shape.rowsPerColour, combinations) * shape.texturesPerChart;
}

// With 120 combinations the ten rows are never capped, so each colour yields 20 variations. The
// result rounds down to a multiple of 20: 1000 and 1019 both give 50 colours, and any target below
// 20 still gives one colour.
CatalogueShape ShapeForVariations(std::size_t variations) {
    CatalogueShape shape;
    shape.charts = 8;
    shape.texturesPerChart = 2; // the untextured finish and one texture
    shape.products = 12;
    shape.glosses = 5;
    shape.rowsPerColour = 10;
    shape.colours = std::max<std::size_t>(
        1, variations / (shape.rowsPerColour * shape.texturesPerChart));
    return shape;
}

std::string GenerateCatalogue(const CatalogueShape& s) {
    std::string xml;
    const std::size_t combinations = s.products * s.glosses * 2;
    // Capping rows at the combination count keeps every row of a colour distinct.
    const std::size_t rows = std::min(s.rowsPerColour, combinations);
    xml.reserve(256 * (s.colours * (rows + 2) + s.products + 16));
    auto add = [&xml](std::initializer_list<const std::string> parts) {
        for (const std::string& p : parts)
            xml += p;
    };

    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n  <Localization>\n";
    for (std::size_t i = 0; i < s.colours; ++i)
        add({"    <Localization id=\"", ColourId(i), "\" en=\"",
             ColourNames[i % 10], " ", std::to_string(i), "\"/>\n"});
    for (std::size_t i = 0; i < s.products; ++i)
        add({"    <Localization id=\"", ProductId(i), "\" en=\"Product ", std::to_string(i),
             "\"/>\n"});
    xml += "  </Localization>\n  <Textures>\n";
    for (std::size_t i = 0; i < s.charts * s.texturesPerChart; ++i)
        add({"    <Texture id=\"", TextureId(i), "\" en=\"Texture ", std::to_string(i),
             "\" gsm=\"Texture", std::to_string(i), ".gsm\"/>\n"});
    xml += "  </Textures>\n  <ColorCharts>\n";
    for (std::size_t c = 0; c < s.charts; ++c) {
        std::string textures;
        for (std::size_t t = 0; t < s.texturesPerChart; ++t)
            textures += (t ? " " : "") + TextureId(c * s.texturesPerChart + t);
        add({"    <ColorChart id=\"", ChartId(c), "\" en=\"Chart ", std::to_string(c),
             "\" type=\"", c % 2 ? "exterior" : "interior", "\" texture=\"", textures,
             "\"/>\n"});
    }
    xml += "  </ColorCharts>\n  <Colors>\n";
    for (std::size_t i = 0; i < s.colours; ++i) {
        // Colour 3 gives shade 21, written as "S 2110-Y50R".
        const std::size_t shade = (i * 7) % 90;
        add({"    <Color id=\"", ColourId(i), "\" ncs=\"S ", std::to_string(shade / 10),
             std::to_string(shade % 10), "10-", NcsHues[i % 10], "\" r=\"",
             std::to_string((i * 53) % 256), "\" g=\"", std::to_string((i * 97) % 256),
             "\" b=\"", std::to_string((i * 193) % 256), "\" luminance=\"", Luminance(i),
             "\"/>\n"});
    }
    xml += "  </Colors>\n  <Glosses>\n";
    for (std::size_t i = 0; i < s.glosses; ++i)
        add({"    <Gloss id=\"", GlossId(i), "\" en=\"Gloss ", std::to_string(i), "\"/>\n"});
    xml += "  </Glosses>\n  <Products>\n";
    for (std::size_t i = 0; i < s.products; ++i)
        add({"    <Product id=\"", ProductId(i), "\" icon=\"product", std::to_string(i),
             ".png\"/>\n"});
    xml += "  </Products>\n  <Variations>\n";
    for (std::size_t i = 0; i < s.colours; ++i) {
        // Colours go round robin over the charts, and place counts a chart's colours in order.
        // With two charts and 20 columns, colour 45 goes to chart 1 at place 22, pos "3.2". charts
        // and gridColumns must be non-zero whenever there are colours.
        const std::size_t chart = i % s.charts;
        const std::size_t place = i / s.charts;
        const std::string pos = std::to_string(place % s.gridColumns + 1) + "." +
                                std::to_string(place / s.gridColumns + 1);
        for (std::size_t r = 0; r < rows; ++r) {
            // Row r of colour i: a distinct combination, starting at a colour-dependent one.
            const std::size_t combination = (i + r) % combinations;
            const std::size_t product = combination % s.products;
            const std::size_t gloss = (combination / s.products) % s.glosses;
            const char* baser = combination / (s.products * s.glosses) ? "B" : "A";
            add({"    <ProductVariation pos=\"", pos, "\" colorchart=\"", ChartId(chart),
                 "\" baser=\"", baser, "\" glansgrader=\"", GlossId(gloss), "\" std.nr=\"",
                 ColourId(i), "\" produkter=\"", ProductId(product), "\"/>\n"});
        }
    }
    xml += "  </Variations>\n</Root>\n";
    return xml;
}

void WriteCatalogue(const CatalogueShape& shape, const std::string& path) {
    // A failed open leaves the stream failed, so the write writes nothing and the check after
    // close throws. Checking only after close also catches a failing final flush.
    std::ofstream out(path, std::ios::binary);
    const std::string xml = GenerateCatalogue(shape);
    out.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    out.close();
    if (!out)
        throw std::runtime_error("Cannot write the catalogue " + path);
}

} // namespace testing
} // namespace pelmo
