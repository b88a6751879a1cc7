// PaintProject.cpp: builders of paint projects on top of the project's attributes.
#include "hostsim/PaintProject.hpp"

#include "hostsim/Project.hpp"

#include <algorithm>
#include <stdexcept>

namespace hostsim {

// Pads the fill table up to kPaintFillIndex so that the requested fill is the next one added. Each
// slot below that index becomes a deleted slot when deletedSlots lists it, and a solid fill named
// "Fill <index>" otherwise. Example: when the project holds fills up to 60 and lists 62, slot 61
// gets a solid fill, 62 a deleted slot, 63 onward solid fills, and then AddFill adds the requested
// fill.
Int32 AddPaintFill(API_FillSubtype subType, const std::vector<Int32>& deletedSlots,
                   const std::u16string& name) {
    Int32 next = AttributeSlots(API_AttrType_Fill) + 1;
    // When the project already has a slot at or past the paint index, the fill could no longer
    // land there, so this throws instead of returning some other index.
    if (next > kPaintFillIndex)
        throw std::logic_error("hostsim::AddPaintFill: the project has fills at index 65 or above");
    for (; next < kPaintFillIndex; ++next) {
        const bool deleted =
            std::find(deletedSlots.begin(), deletedSlots.end(), next) != deletedSlots.end();
        const std::u16string fillName =
            u"Fill " + GS::UniString(std::to_string(next).c_str()).Units();
        const Int32 added = deleted ? AddDeletedSlot(API_AttrType_Fill) : AddSolidFill(fillName);
        // Each added slot must get the index just counted; otherwise the padding would end at the
        // wrong place.
        if (added != next) // deleted slots after the last fill
            throw std::logic_error("hostsim::AddPaintFill: the fill slots end in deleted ones");
    }
    return AddFill(subType, name);
}

std::u16string PaintMaterialName::Text(const std::u16string& separator) const {
    // The order is fixed, and product goes in right after "Pelmo". With separator " " the text
    // reads "Pelmo <product> T<texture> <colour> <colourName> <ncs> Lum<luminance> <productName>
    // <gloss>".
    const std::u16string parts[] = {u"Pelmo", u"T" + texture,     colour,      colourName,
                                    ncs,      u"Lum" + luminance, productName, gloss};
    std::u16string text = parts[0] + separator + product;
    for (std::size_t i = 1; i < std::size(parts); ++i)
        text += separator + parts[i];
    return text;
}

Int32 AddSurfaceMaterial(const std::u16string& name, const API_RGBColor& surface,
                         const std::string& texturePath) {
    // The record is zero-initialised, so only the type and the surface colour are set.
    API_Attribute record{};
    record.header.typeID = API_AttrType_SurfaceMaterial;
    record.material.surfaceRGB = surface;
    const Int32 index = AddAttribute(record, name);
    // An empty path adds the material with no texture file.
    if (!texturePath.empty())
        SetTextureFile(index, texturePath);
    return index;
}

Int32 AddPaintMaterial(const PaintMaterialName& name, const std::string& texturePath,
                       const std::u16string& separator) {
    // Paint materials take the name built by Text and a zero-initialised surface colour.
    return AddSurfaceMaterial(name.Text(separator), API_RGBColor{}, texturePath);
}

} // namespace hostsim
