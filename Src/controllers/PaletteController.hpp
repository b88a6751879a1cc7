// PaletteController.hpp: the model and logic behind the paint palette: the project's paint
// materials, the material to paint with, the paint method and paint mode.
#pragma once

#include "controllers/IPaletteView.hpp"
#include "lumvex/ac/Attributes.hpp"
#include "view/PaintMethod.hpp"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pelmo {

class PaletteController {
public:
    using MaterialPtr = std::shared_ptr<lumvex::ac::SurfaceMaterialAttribute>;

    // catalogueFileName is relative to the folder that holds the add-on.
    explicit PaletteController(std::string catalogueFileName);
    PaletteController(const PaletteController&) = delete;
    PaletteController& operator=(const PaletteController&) = delete;

    // Not owned; null detaches.
    void AttachView(IPaletteView* newView) { view = newView; }
    IPaletteView* View() const { return view; }

    // Reloads the project's paint materials, makes the first one current and tells the view.
    void Update();
    // Appends the project's paint materials, in host index order, to the material list. A
    // material whose host index is beyond 16 bits is left out, reported once per session.
    void CheckForExistingPelmoSurfaceMaterials();
    // An empty pointer leaves no current material.
    void ChangeMaterial(const MaterialPtr& material);
    void ChangePaintMethod(dialogs::PaintMethod method) { paintMethod = method; }
    // Runs the colour manager from the palette, then reloads.
    void OpenColorManager();
    // Host index of the paint material whose name agrees with name up to its third separator
    // and whose shine is shine; -1 when there is none.
    short FindMaterial(const std::u16string& name, short shine) const;
    // The paint-mode click loop; returns when paint mode ends.
    void TogglePaintMode() const;
    // Forgets the project's materials and the current material (the view is not told).
    void ClearMaterials() {
        materials.clear();
        currentMaterial.reset();
    }

    const std::vector<MaterialPtr>& Materials() const { return materials; }
    const MaterialPtr& CurrentMaterial() const { return currentMaterial; }
    dialogs::PaintMethod PaintMethod() const { return paintMethod; }
    const std::string& CatalogueFileName() const { return catalogueFileName; }

private:
    std::vector<MaterialPtr> materials;
    MaterialPtr currentMaterial;
    dialogs::PaintMethod paintMethod = dialogs::PaintMethod::ClickedSurface;
    IPaletteView* view = nullptr;
    std::string catalogueFileName;
    // Materials already reported as left out for their host index.
    std::set<std::u16string> reportedOutOfRange;
};

} // namespace pelmo
