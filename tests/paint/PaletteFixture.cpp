// PaletteFixture.cpp
#include "paint/PaletteFixture.hpp"

#include "ApplicationState.hpp"
#include "hostsim/PaintProject.hpp"
#include "hostsim/Project.hpp"
#include "lumvex/TextConversion.hpp"

#include <boost/filesystem.hpp>

namespace painttest {

// Converts each material's name with lumvex::S and keeps the input order, so tests can compare
// names against plain string literals. An empty list gives an empty vector.
std::vector<std::string> Names(const std::vector<MaterialPtr>& materials) {
    std::vector<std::string> names;
    for (const MaterialPtr& material : materials)
        names.push_back(lumvex::S(material->name));
    return names;
}

void PaletteTest::SetUp() {
    // The base setup runs first. The Icons folder is created before the copies because copy_file
    // does not create the destination's parent directory.
    ColorManagerTest::SetUp();
    boost::filesystem::create_directory(AddOnFile("Icons"));
    for (const char* icon : {"color_icon_prototype_small.png", "brush.png"})
        boost::filesystem::copy_file(boost::filesystem::path(PELMO_ADDON_DATA_DIR) / "Icons" / icon,
                                     AddOnFile("Icons") / icon);
}

void PaletteTest::TearDown() {
    // Clears the two pelmo flags a test may switch on, so they do not carry over into the next
    // test.
    pelmo::keepClicking = false;
    pelmo::paletteTileViewMode = false;
}

Int32 PaletteTest::AddMaterial(const std::u16string& name, const MaterialSpec& spec) {
    API_Attribute record{};
    // Only the type, surface colour, shine and fill index are set. Every other field keeps the
    // zero of the value-initialised record.
    record.header.typeID = API_AttrType_SurfaceMaterial;
    record.material.surfaceRGB = spec.surface;
    record.material.shine = spec.shine;
    record.material.fillIndex = spec.fillIndex;
    return hostsim::AddAttribute(record, name);
}

std::u16string PaletteTest::PaintName(const MaterialSpec& spec) {
    hostsim::PaintMaterialName name;
    // Only product, texture and colour come from the spec, and Text() composes the full name from
    // them.
    name.product = spec.product;
    name.texture = spec.texture;
    name.colour = spec.colour;
    return name.Text();
}

Int32 PaletteTest::AddPaintMaterial(const MaterialSpec& spec) {
    return AddMaterial(PaintName(spec), spec);
}

} // namespace painttest
