// PaletteController.cpp: the palette's materials, current material and paint method, and the
// colour manager opened from the palette.
#include "controllers/PaletteController.hpp"

#include "ApplicationState.hpp"
#include "HostAPI.hpp"
#include "Utils.hpp"
#include "controllers/ColorManagerController.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/interop/AttributeResources.hpp"
#include "lumvex/ac/interop/ReportWriter.hpp"
#include "lumvex/ac/interop/SynchronizationContext.hpp"
#include "view/ColorManagerDialog.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace pelmo {

namespace {
// The fill a paint material without a fill of its own is read back with.
constexpr Int32 kDefaultFillIndex = 65;
} // namespace

PaletteController::PaletteController(std::string catalogueFileName)
    : catalogueFileName(std::move(catalogueFileName)) {}

void PaletteController::Update() {
    materials.clear();
    CheckForExistingPelmoSurfaceMaterials();
    // Without paint materials nothing may stay current: paint mode must not start with a
    // material that is no longer listed.
    currentMaterial = materials.empty() ? nullptr : materials.front();
    if (view != nullptr)
        view->PaletteChanged(materials);
}

void PaletteController::CheckForExistingPelmoSurfaceMaterials() {
    lumvex::ac::interop::SynchronizationContext context;
    const GS::UniString prefix(u"Pelmo" + separator_ustr);

    utils::ForEachSurfaceMaterialWithPrefix(
        prefix, [&](const API_Attribute& record, const GS::UniString& name) {
            // The material objects hold 16-bit indices.
            if (record.header.index > std::numeric_limits<std::int16_t>::max()) {
                if (reportedOutOfRange.insert(lumvex::U(name)).second)
                    lumvex::ac::interop::WriteReportText(
                        u"Paint material \"" + lumvex::U(name) +
                            u"\" left out of the palette: its host index " +
                            lumvex::U(std::to_string(record.header.index)) +
                            u" is beyond the palette's range\n",
                        false);
                return;
            }
            auto fill = std::make_shared<lumvex::ac::SolidFillAttribute>();
            {
                lumvex::ac::interop::SolidFillResource fillResource;
                fillResource.attribute.header.index =
                    record.material.fillIndex < 1 ? kDefaultFillIndex : record.material.fillIndex;
                fillResource.Api2Model(fill, context, 1);
            }
            auto material = std::make_shared<lumvex::ac::SurfaceMaterialAttribute>();
            {
                lumvex::ac::interop::SurfaceMaterialResource materialResource;
                materialResource.name = name;
                materialResource.Api2Model(material, context, 1);
            }
            material->fill = fill;
            materials.push_back(material);
        });
}

void PaletteController::ChangeMaterial(const MaterialPtr& material) {
    if (currentMaterial != material)
        currentMaterial = material;
}

void PaletteController::OpenColorManager() {
    if (catalogueFileName.empty())
        return;
    ColorManagerController colorManager(catalogueFileName.c_str());
    // As the menu command: a catalogue that stopped loading was reported by its import and
    // is not shown in part.
    if (!colorManager.Catalogue().loaded)
        return;
    dialogs::ColorManagerDialog dialog(colorManager);
    if (!dialog.initialized)
        return;
    dialog.Invoke();
    Update();
}

short PaletteController::FindMaterial(const std::u16string& name, short shine) const {
    const std::u16string& separator = separator_ustr;
    const std::size_t p1 = name.find(separator);
    if (p1 == std::u16string::npos)
        return -1;
    const std::size_t p2 = name.find(separator, p1 + 1);
    if (p2 == std::u16string::npos)
        return -1;
    const std::size_t p3 = name.find(separator, p2 + 1);
    if (p3 == std::u16string::npos)
        return -1;
    // The third separator belongs to the key, so that a texture id is not matched by a longer
    // one that begins with it.
    const std::u16string key = name.substr(0, p3 + separator.size());
    for (const MaterialPtr& material : materials) {
        if (material->shine == shine && material->name.compare(0, key.size(), key) == 0)
            return material->index;
    }
    return -1;
}

} // namespace pelmo
