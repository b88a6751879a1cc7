// PaletteFixture.hpp: the palette's tests: a scratch add-on folder with the swatch prototype and
// the brush icon, a project with its paint fill, paint materials made to measure and a view
// that records what the controller tells it.
#pragma once

#include "HostAPI.hpp"
#include "app/ColorManagerFixture.hpp"
#include "controllers/IPaletteView.hpp"
#include "controllers/PaletteController.hpp"

#include <memory>
#include <string>
#include <vector>

namespace painttest {

using MaterialPtr = std::shared_ptr<lumvex::ac::SurfaceMaterialAttribute>;

// The names of materials, in order.
std::vector<std::string> Names(const std::vector<MaterialPtr>& materials);

// One entry per PaletteChanged: the names it was given.
class RecordingPaletteView : public pelmo::IPaletteView {
public:
    bool CloseWindow() override { return true; }
    void PaletteChanged(const std::vector<MaterialPtr>& materials) override {
        changes.push_back(Names(materials));
    }

    std::vector<std::vector<std::string>> changes;
};

// A paint material "Pelmo|<product>|T<texture>|<colour>|..." at the next index.
struct MaterialSpec {
    std::u16string product = u"P1";
    std::u16string texture = u"02";
    std::u16string colour = u"1001";
    API_RGBColor surface{0.5, 0.5, 0.5};
    short shine = 0;
    Int32 fillIndex = 0;
};

class PaletteTest : public apptest::ColorManagerTest {
protected:
    // Also puts the swatch prototype and the brush icon into the add-on's Icons folder.
    void SetUp() override;
    void TearDown() override;

    // Adds the material with the given name and returns its index.
    static Int32 AddMaterial(const std::u16string& name, const MaterialSpec& spec = {});
    // Adds a paint material whose name is composed from the given fields; returns its index.
    static Int32 AddPaintMaterial(const MaterialSpec& spec = {});
    static std::u16string PaintName(const MaterialSpec& spec);

    pelmo::PaletteController controller{"pelmo_product_db.xml"};
};

} // namespace painttest
