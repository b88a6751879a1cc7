// ColorManagerController.hpp: the model behind the colour manager for one opening: the
// catalogue, the choice cascade (paint type, chart, texture, colour, gloss, product), the
// palette of variations rebuilt from the project's paint materials, and the materials to
// delete.
#pragma once

#include "APIBase.hpp"
#include "controllers/IColorManagerView.hpp"
#include "controllers/VariationNameIndex.hpp"
#include "lumvex/ac/Attributes.hpp"
#include "lumvex/ac/PlanObjectSet.hpp"
#include "model/ProductDB.hpp"
#include "model/ProductDBElements.hpp"

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pelmo {

class ColorManagerController {
public:
    // Imports the catalogue file of this name in the add-on's folder and rebuilds the palette
    // from the project's paint materials. An import rule's runtime error is reported by the
    // import and leaves the catalogue unloaded; other import failures, and a project without
    // a readable fill 65 (lumvex::ac::interop::SyncException), throw.
    explicit ColorManagerController(const char* catalogueFileName);
    ColorManagerController(const ColorManagerController&) = delete;
    ColorManagerController& operator=(const ColorManagerController&) = delete;

    // The view hears of every change from now on; null stops the notifications. Not owned.
    void AttachView(IColorManagerView* newView) { view = newView; }

    // Reads the project's fill 65 (reported when it is not solid), then fills the palette from
    // the project's surface materials whose names carry the prefix "Pelmo" + separator_ustr,
    // unless the catalogue did not load. A material the catalogue cannot resolve is reported
    // and left out. Run once, by the constructor.
    void CheckForExistingPelmoSurfaceMaterials();

    // The choice cascade. Each choice selects the first entry of the next level when
    // `cascade` is set; the view hears of each level that changes. A new chart clears the
    // colour, gloss and product first; colours, glosses and the palette need a chart and a
    // texture.
    void ChangeColorChartFilter(const Paint_Type& paintType, bool cascade);
    void ChangeColorChart(const std::shared_ptr<ColorChart>& chart, bool cascade,
                          bool selectTexture);
    void ChangeTexture(const std::shared_ptr<Texture>& texture);
    void ChangeColor(const std::shared_ptr<Color>& color, bool cascade);
    void ChangeShininess(const std::shared_ptr<Gloss>& gloss, bool cascade);
    void ChangeProduct(const std::shared_ptr<Product>& product);

    // Appends the variation of the current choice unless a variation of its name is listed; its
    // materials leave the deletion queue. Throws lumvex::LumvexException when the catalogue
    // does not sell the combination.
    void AddCurrentVariationToPalette();
    // Removes the variation and queues its materials for deletion (also when it was not in
    // the palette); a null variation is ignored.
    void DeleteFromPalette(const std::shared_ptr<ProductVariation>& variation);

    // Writes the palette into the project as two undoable commands: the master GDL scripts of
    // the textured variations, run by the host from a temporary library folder, then the
    // surface materials of the others (under the process window) and the deletion of the
    // queued materials. Failures are reported; a placement that fails leaves the project and
    // the disk as they were.
    void PlaceACAttributes();
    // Lists this placement's temporary folder at the end of the host's library list, and
    // removes it again keeping the other libraries in order. APIERR_GENERAL when the folder
    // is missing or not writeable; a failed library-list call is reported and answered.
    GSErrCode LoadTempLibrary();
    GSErrCode UnloadTempLibrary();
    // The host index of the surface material of that name; -1 when there is none.
    static Int32 GetMaterialIndex(const std::u16string& name);

    // Whether the variation's texture is a real one with a file name: such a variation is
    // placed by a master script, any other as a surface material.
    static bool IsTextured(const ProductVariation& variation);
    // Writes the master GDL file "material<gdlCounter>.gdl" of a textured variation into the
    // folder. False when the variation has no texture with a file name (nothing done); true
    // when it was handled, also when the file could not be written (then reported).
    bool SaveMasterGDL(const std::shared_ptr<ProductVariation>& variation,
                       const boost::filesystem::path& folder);
    // The alert that a material could not be made, pointing at the session report.
    static void ReportIOError(const std::u16string& materialName);

    const ProductDB& Catalogue() const { return productDB; }
    Paint_Type PaintTypeFilter() const { return paintTypeFilter; }
    const std::shared_ptr<ColorChart>& CurrentChart() const { return currentChart; }
    const std::shared_ptr<Texture>& CurrentTexture() const { return currentTexture; }
    const std::shared_ptr<Color>& CurrentColor() const { return currentColor; }
    const std::shared_ptr<Gloss>& CurrentShininess() const { return currentGloss; }
    const std::shared_ptr<Product>& CurrentProduct() const { return currentProduct; }
    const std::vector<std::shared_ptr<ProductVariation>>& Palette() const {
        return paletteVariations;
    }
    // Composed material names of removed variations, in the order they were queued; a name
    // may be queued more than once.
    const std::vector<std::u16string>& MaterialsToDelete() const { return materialsToDelete; }
    // The project materials that resolved to a palette entry when the palette was rebuilt
    // (or that left the deletion queue when it was added back).
    const std::vector<std::u16string>& MaterialsOf(std::size_t paletteIndex) const {
        return paletteMaterials[paletteIndex];
    }
    const std::shared_ptr<lumvex::ac::SolidFillAttribute>& SolidFill() const { return solidFill; }
    std::uint32_t GdlCounter() const { return gdlCounter; }

private:
    // The separator of name parts, read afresh from the resources (string 17779/1).
    static std::u16string _Separator();
    // The variation a prefixed project material stands for; null, with a report line naming
    // the material, when the catalogue cannot resolve it.
    std::shared_ptr<ProductVariation> _ResolveMaterial(const std::u16string& materialName,
                                                       const std::u16string& separator);
    // Whether a chart and a texture are chosen: colours, glosses and the palette need both.
    bool _HasChartAndTexture() const { return currentChart && currentTexture; }
    // The products of the current texture and chart in this colour and gloss.
    std::vector<std::shared_ptr<Product>> _ProductsOf(const Color& color, const Gloss& gloss) const;
    void _QueueDeletion(std::u16string materialName, const ProductVariation* variation);
    void _NotifyPalette();

    // Surface materials that the running placement writes; rebuilt by each placement.
    lumvex::ac::PlanObjectSet objects;
    // Emptied by a placement whose deletion step succeeded.
    std::vector<std::u16string> materialsToDelete;
    // The variation that queued each name of materialsToDelete (same positions).
    std::vector<const ProductVariation*> deletionTags;
    ProductDB productDB;
    IColorManagerView* view = nullptr;
    Paint_Type paintTypeFilter = Paint_Type::None;
    std::shared_ptr<ColorChart> currentChart;
    std::shared_ptr<Texture> currentTexture;
    std::shared_ptr<Color> currentColor;
    std::shared_ptr<Gloss> currentGloss;
    std::shared_ptr<Product> currentProduct;
    // Number of the next master GDL file; placement sets it to 0 before its first use.
    std::uint32_t gdlCounter = 0;
    std::vector<std::shared_ptr<ProductVariation>> paletteVariations;
    // The project material names behind each palette entry (same positions).
    std::vector<std::vector<std::u16string>> paletteMaterials;
    // The project's fill 65 as read at construction; the materials placement makes refer
    // to it.
    std::shared_ptr<lumvex::ac::SolidFillAttribute> solidFill;
    // The temporary library folder of the running placement; empty between placements.
    std::u16string placementFolder;
    // Built when the first project material needs it.
    std::optional<VariationNameIndex> variationIndex;
};

// Writes the text in UTF-8; throws utfcpp's exception for invalid UTF-16.
std::ostream& operator<<(std::ostream& os, const std::u16string& text);

} // namespace pelmo
