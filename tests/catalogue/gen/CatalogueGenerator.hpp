// CatalogueGenerator.hpp: deterministic catalogue files of a chosen size, for tests of scale
// and the import benchmark.
#pragma once

#include <cstddef>
#include <string>

namespace pelmo {
namespace testing {

// Shape of a generated catalogue. Every colour belongs to one chart (round robin) and has
// `rowsPerColour` variation rows, each a distinct (product, gloss, base paint) combination,
// so each row expands to `texturesPerChart` variations.
struct CatalogueShape {
    std::size_t colours = 100;
    std::size_t charts = 2;
    std::size_t texturesPerChart = 2;
    std::size_t products = 4;
    std::size_t rowsPerColour = 3;
    std::size_t glosses = 4;
    std::size_t gridColumns = 20; // colours per grid row of a chart
};

// Number of variations that the import of the generated file lists.
std::size_t ExpectedVariations(const CatalogueShape& shape);

// The catalogue file text (UTF-8 XML with a Root element). Ids: textures "T<i>" (chart c owns
// textures c * texturesPerChart .. + texturesPerChart - 1), charts "C<i>", colours "<10000+i>",
// glosses "G<5 * (i + 1)>", products "P<i>". Colour i of chart c sits at the k-th place of the
// chart (k = i / charts), column k % gridColumns + 1, row k / gridColumns + 1.
std::string GenerateCatalogue(const CatalogueShape& shape);

// Writes GenerateCatalogue(shape) to the file; throws std::runtime_error when it cannot.
void WriteCatalogue(const CatalogueShape& shape, const std::string& path);

// The shape whose import lists about `variations` variations (at least one row per colour).
CatalogueShape ShapeForVariations(std::size_t variations);

} // namespace testing
} // namespace pelmo
