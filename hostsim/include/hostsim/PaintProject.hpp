// PaintProject.hpp: projects as the paint add-on finds them: the fill its materials refer to
// at index 65, and surface materials named the way the add-on names its paint materials,
// beside foreign ones.
#pragma once

#include "APIAttributes.hpp"
#include "GSRoot.hpp"

#include <string>
#include <vector>

namespace hostsim {

// The fill index the paint materials refer to.
constexpr Int32 kPaintFillIndex = 65;

// Fills the fill slots after the last fill up to index 64 with solid fills named
// "Fill <index>", leaving the indices of `deletedSlots` deleted, then adds a fill of `subType`
// named `name` at index 65. Returns 65. Throws std::logic_error when the project has a fill
// at 65 or above, or deleted slots after its last fill.
Int32 AddPaintFill(API_FillSubtype subType = APIFill_Solid,
                   const std::vector<Int32>& deletedSlots = {},
                   const std::u16string& name = u"Paint fill");

// The parts of a paint material's name: "Pelmo", product id, "T" + texture id, colour id,
// colour name, NCS code, "Lum" + luminance, product name and gloss id, joined by the
// separator.
struct PaintMaterialName {
    std::u16string product = u"P1";
    std::u16string texture = u"02";
    std::u16string colour = u"1001";
    std::u16string colourName = u"White";
    std::u16string ncs = u"S 0500-N";
    std::u16string luminance = u"88.2";
    std::u16string productName = u"Wall Matt";
    std::u16string gloss = u"G5";

    std::u16string Text(const std::u16string& separator = u"|") const;
};

// A surface material of this name at the next index, with the surface colour given and, when
// `texturePath` is not empty, a texture file (each read hands out a new location for it).
// Returns its index.
Int32 AddSurfaceMaterial(const std::u16string& name, const API_RGBColor& surface = {},
                         const std::string& texturePath = {});
Int32 AddPaintMaterial(const PaintMaterialName& name, const std::string& texturePath = {},
                       const std::u16string& separator = u"|");

} // namespace hostsim
