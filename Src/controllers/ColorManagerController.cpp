// ColorManagerController.cpp: construction, the palette rebuilt from the project, the choice
// cascade and the palette's changes.
#include "controllers/ColorManagerController.hpp"

#include "ApplicationState.hpp"
#include "HostAPI.hpp"
#include "Utils.hpp"
#include "lumvex/Converters.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/XmlImport.hpp"
#include "lumvex/ac/interop/ACUtils.hpp"
#include "lumvex/ac/interop/AttributeResources.hpp"
#include "lumvex/ac/interop/ReportWriter.hpp"
#include "lumvex/ac/interop/SynchronizationContext.hpp"
#include "lumvex/core/Platform.hpp"
#include "model/PelmoImport.hpp"
#include "model/VariationName.hpp"

#include <algorithm>
#include <locale>
#include <string_view>
#include <unordered_map>

namespace pelmo {

namespace {

// The fill that every material of the colour manager refers to.
const Int32 PaintFillIndex = 65;
// Parts of a material name split at the separator: "Pelmo", product id, "T" + texture id,
// colour id, colour name, NCS code, "Lum" + luminance, product name, gloss id.
const std::size_t MaterialNameParts = 9;

// The name ProductDB::GetVariation composes for these elements.
std::u16string _VariationName(const Texture& texture, const Color& color, const Product& product,
                              const Gloss& gloss, const std::u16string& separator) {
    // The classic locale keeps the luminance text independent of the user's locale, so it has a
    // decimal point rather than a comma.
    const std::u16string luminance =
        lumvex::converters::TransitiveConverter<double, std::string, std::u16string>()(
            color.luminance, std::locale::classic());
    return utils::ComposeVariationName(texture.id, color.id, color.name, color.ncs, luminance,
                                       gloss.id, product.id, product.name, separator);
}

// The listed element of this id, or null with the catalogue's message for a missing one.
template <typename T>
std::shared_ptr<T> _Lookup(const ProductDB& catalogue, const std::u16string& id,
                           const char16_t* missingMessage, std::u16string& reason) {
    if (const std::shared_ptr<T>* element = catalogue.FindListed<T>(id))
        return *element;
    // Only the first missing element sets the reason. With the call order below, the report names
    // the first failure among texture, product, gloss and colour.
    if (reason.empty())
        reason = missingMessage + id;
    return nullptr;
}

} // namespace

std::u16string ColorManagerController::_Separator() {
    return lumvex::platform::GetLocalizedUString(17779, 1);
}

// The catalogue is imported in the member initialiser, so the palette rebuild below already has
// productDB.
ColorManagerController::ColorManagerController(const char* catalogueFileName)
    : productDB(lumvex::ImportFromXmlFile<PelmoImportContext, ProductDB>(
          lumvex::ac::interop::GetFullPath(catalogueFileName), "Root")) {
    CheckForExistingPelmoSurfaceMaterials();
}

// ---- The palette rebuilt from the project ----

void ColorManagerController::CheckForExistingPelmoSurfaceMaterials() {
    // prefix.GetLength() is later cut off each material name, so the remainder can be compared
    // with variation names.
    const GS::UniString prefix(u"Pelmo" + separator_ustr);

    lumvex::ac::interop::SynchronizationContext context;
    solidFill = std::make_shared<lumvex::ac::SolidFillAttribute>();
    {
        // The fill is read before the catalogue check, so solidFill is filled even when the
        // catalogue did not load. A non-solid fill is only reported; index 65 is still used.
        lumvex::ac::interop::SolidFillResource fill;
        fill.attribute.header.index = PaintFillIndex;
        fill.Api2Model(solidFill, context, 1);
        if (fill.attribute.filltype.subType != APIFill_Solid)
            lumvex::ac::interop::WriteReportText(
                std::u16string(
                    u"The project's fill 65 is not a solid fill; the paint materials refer to it "
                    u"all the same.\n"),
                false);
    }
    // With no catalogue no material can be resolved, so the palette is left as it was.
    if (!productDB.loaded)
        return;

    const std::u16string separator = _Separator();
    // Palette entries by variation name (the catalogue's own text): a project material of a
    // listed variation only adds its name to the entry.
    std::unordered_map<std::u16string_view, std::size_t> paletteByName;
    // The keys are views into the names of variations held by paletteVariations. Later push_backs
    // move only the shared pointers, so the views stay valid for the whole scan.
    for (std::size_t i = 0; i < paletteVariations.size(); ++i)
        paletteByName.emplace(paletteVariations[i]->name, i);

    utils::ForEachSurfaceMaterialWithPrefix(
        prefix, [&](const API_Attribute&, const GS::UniString& name) {
            const std::u16string materialName = lumvex::U(name);
            const auto listed =
                paletteByName.find(std::u16string_view(materialName).substr(prefix.GetLength()));
            // A material whose remainder already names an entry only joins that entry; the
            // catalogue is not consulted.
            if (listed != paletteByName.end()) {
                paletteMaterials[listed->second].push_back(materialName);
                return;
            }
            const std::shared_ptr<ProductVariation> variation =
                _ResolveMaterial(materialName, separator);
            if (!variation)
                return;
            // A material named differently that resolves to an already listed variation fails the
            // emplace and joins that entry. paletteVariations and paletteMaterials grow together
            // and keep the same positions.
            const auto added = paletteByName.emplace(variation->name, paletteVariations.size());
            if (added.second) {
                paletteVariations.push_back(variation);
                paletteMaterials.emplace_back();
            }
            paletteMaterials[added.first->second].push_back(materialName);
        });
}

std::shared_ptr<ProductVariation>
ColorManagerController::_ResolveMaterial(const std::u16string& materialName,
                                         const std::u16string& separator) {
    GS::Array<GS::UniString> parts;
    GS::UniString(materialName).Split(GS::UniString(separator), &parts);
    std::u16string reason;
    // For example, a name split into 7 parts is reported as "its name has 7 of the 9 parts".
    if (parts.GetSize() < MaterialNameParts) {
        reason = u"its name has " + lumvex::U(std::to_string(parts.GetSize())) + u" of the " +
                 lumvex::U(std::to_string(MaterialNameParts)) + u" parts";
    } else {
        const std::u16string textureCode = lumvex::U(parts[2]);
        // The texture part carries a one-character lead before the id, which is dropped here. An
        // empty part stays empty and then fails the lookup.
        const std::u16string textureId = textureCode.empty() ? textureCode : textureCode.substr(1);
        const auto texture =
            _Lookup<Texture>(productDB, textureId, u"Invalid texture id: ", reason);
        const auto product =
            _Lookup<Product>(productDB, lumvex::U(parts[1]), u"Invalid product id: ", reason);
        const auto gloss =
            _Lookup<Gloss>(productDB, lumvex::U(parts[8]), u"Invalid shininess name: ", reason);
        const auto color =
            _Lookup<Color>(productDB, lumvex::U(parts[3]), u"Invalid color code: ", reason);
        if (reason.empty()) {
            const std::u16string variationName =
                _VariationName(*texture, *color, *product, *gloss, separator);
            // The index is built on the first material that gets this far, so a project whose
            // prefixed materials are all listed never builds it.
            if (!variationIndex)
                variationIndex.emplace(productDB);
            if (const std::shared_ptr<ProductVariation>* found =
                    variationIndex->Find(*color, *texture, *product, variationName))
                return *found;
            // All four elements exist, but the catalogue has no variation of their composed name.
            reason = u"Error! The following product variation is invalid: " + variationName;
        }
    }
    // Every failure path falls through to this single report line.
    lumvex::ac::interop::WriteReportText(u"Surface material \"" + materialName +
                                             u"\" left out of the colour manager's palette: " +
                                             reason + u"\n",
                                         false);
    return nullptr;
}

// ---- The choice cascade ----

void ColorManagerController::ChangeColorChartFilter(const Paint_Type& paintType, bool cascade) {
    paintTypeFilter = paintType;
    const std::vector<std::shared_ptr<ColorChart>> charts = productDB.FilterColorCharts(paintType);
    if (view)
        view->ColorChartFilterChanged(charts);
    // The cascade picks the filter's first chart, or null when the filter yields none.
    if (cascade)
        ChangeColorChart(charts.empty() ? nullptr : charts.front(), true, true);
}

void ColorManagerController::ChangeColorChart(const std::shared_ptr<ColorChart>& chart,
                                              bool cascade, bool selectTexture) {
    // Choosing the current chart again keeps every choice below it.
    if (chart == currentChart)
        return;
    currentChart = chart;
    // Nothing chosen in the old chart stays, so the palette never gets a new chart's texture
    // with an old chart's colour.
    currentColor.reset();
    currentGloss.reset();
    currentProduct.reset();
    // Colours need a non-empty first row. Without one, the texture is cleared as well.
    const bool hasColors = chart && !chart->grid.empty() && !chart->grid.front().empty();
    if (!hasColors)
        currentTexture.reset();

    if (!chart) {
        if (view) {
            view->ColorChartChanged({});
            view->TextureChanged(currentTexture);
        }
    } else {
        if (view)
            view->ColorChartChanged(chart->textures);
        if (selectTexture) {
            if (!chart->textures.empty())
                ChangeTexture(*chart->textures.begin());
            else // the view is not told of the null texture
                currentTexture = productDB.FindTexture(Texture::NullTextureID);
        }
        // The cascade starts from the first colour of the first grid row.
        if (cascade && hasColors)
            ChangeColor(chart->grid.front().front(), true);
    }
    // The lists below the chart would otherwise still show the old chart's entries.
    if (!currentColor && view) {
        view->ColorChanged({});
        view->ShininessChanged({});
    }
}

void ColorManagerController::ChangeTexture(const std::shared_ptr<Texture>& texture) {
    currentTexture = texture;
    if (view)
        view->TextureChanged(currentTexture);
}

std::vector<std::shared_ptr<Product>>
ColorManagerController::_ProductsOf(const Color& color, const Gloss& gloss) const {
    // Callers have checked that a chart and a texture are set. The gloss id is filtered with its
    // first character dropped; an empty id yields no products.
    if (gloss.id.empty())
        return {};
    return productDB.FilterProducts(currentTexture->id, currentChart->id, color.id,
                                    gloss.id.substr(1));
}

void ColorManagerController::ChangeColor(const std::shared_ptr<Color>& color, bool cascade) {
    // Null, the current colour, a missing chart or texture, or a colour without a display name is
    // ignored, and currentColor is kept.
    if (!color || color == currentColor || !_HasChartAndTexture() || color->DisplayName().empty())
        return;
    currentColor = color;
    std::vector<std::shared_ptr<Gloss>> glosses;
    // Only glosses that have at least one product for the current texture and chart are offered.
    for (const std::shared_ptr<Gloss>& gloss : color->glosses)
        if (!_ProductsOf(*color, *gloss).empty())
            glosses.push_back(gloss);
    if (view)
        view->ColorChanged(glosses);
    if (cascade)
        ChangeShininess(glosses.empty() ? nullptr : glosses.front(), true);
}

void ColorManagerController::ChangeShininess(const std::shared_ptr<Gloss>& gloss, bool cascade) {
    if (!_HasChartAndTexture() || !currentColor)
        return;
    // A null gloss only clears the view's product list; currentGloss keeps its earlier value.
    if (!gloss) {
        if (view)
            view->ShininessChanged({});
        return;
    }
    currentGloss = gloss;
    const std::vector<std::shared_ptr<Product>> products = _ProductsOf(*currentColor, *gloss);
    if (view)
        view->ShininessChanged(products);
    // Without products the cascade stops, and currentProduct keeps its earlier value.
    if (cascade && !products.empty())
        ChangeProduct(products.front());
}

void ColorManagerController::ChangeProduct(const std::shared_ptr<Product>& product) {
    if (!product)
        return;
    currentProduct = product;
    if (view)
        view->ProductChanged(currentProduct);
}

// ---- The palette ----

void ColorManagerController::AddCurrentVariationToPalette() {
    if (!_HasChartAndTexture() || !currentColor || !currentProduct || !currentGloss)
        return;
    // GetVariation throws when the combination is not sold, before the palette or the queue is
    // touched.
    const std::shared_ptr<ProductVariation>& variation =
        productDB.GetVariation(currentTexture, currentColor, currentProduct, currentGloss);
    const auto sameName = [&](const std::shared_ptr<ProductVariation>& entry) {
        return entry->name == variation->name;
    };
    // A variation already listed by name changes nothing, and its queued deletions stay queued.
    if (std::any_of(paletteVariations.begin(), paletteVariations.end(), sameName))
        return;

    // The variation's materials leave the deletion queue and stay with its entry.
    const std::u16string materialName = variation->ComposeMaterialName(_Separator());
    std::vector<std::u16string> restored;
    std::size_t kept = 0;
    // The queue is compacted in place: entries tagged with this variation, or carrying its
    // composed name, are taken out, and the rest close up in order. For example, [A(v), B(w),
    // A(v)] with v added gives restored [A] and the queue [B].
    for (std::size_t i = 0; i < materialsToDelete.size(); ++i) {
        if (deletionTags[i] == variation.get() || materialsToDelete[i] == materialName) {
            // A name may be queued more than once but is restored only once.
            if (std::find(restored.begin(), restored.end(), materialsToDelete[i]) == restored.end())
                restored.push_back(materialsToDelete[i]);
            continue;
        }
        // A string moved onto itself may be left empty.
        if (kept != i) {
            materialsToDelete[kept] = std::move(materialsToDelete[i]);
            deletionTags[kept] = deletionTags[i];
        }
        ++kept;
    }
    // This drops the moved-from tail; both vectors shrink to the same length.
    materialsToDelete.resize(kept);
    deletionTags.resize(kept);

    paletteVariations.push_back(variation);
    paletteMaterials.push_back(std::move(restored));
    _NotifyPalette();
}

void ColorManagerController::DeleteFromPalette(const std::shared_ptr<ProductVariation>& variation) {
    if (!variation)
        return;
    std::vector<std::u16string> projectMaterials;
    const auto entry = std::find(paletteVariations.begin(), paletteVariations.end(), variation);
    if (entry != paletteVariations.end()) {
        // The same position addresses both parallel vectors.
        const auto position = entry - paletteVariations.begin();
        projectMaterials = std::move(paletteMaterials[position]);
        paletteMaterials.erase(paletteMaterials.begin() + position);
        paletteVariations.erase(entry);
    }
    const std::u16string materialName = variation->ComposeMaterialName(_Separator());
    // The composed name is queued even when the variation was not in the palette. Project
    // materials with that same name are skipped so it is not queued twice for this call.
    _QueueDeletion(materialName, variation.get());
    for (std::u16string& name : projectMaterials)
        if (name != materialName)
            _QueueDeletion(std::move(name), variation.get());
    _NotifyPalette();
}

void ColorManagerController::_QueueDeletion(std::u16string materialName,
                                            const ProductVariation* variation) {
    // Both vectors grow together, so deletionTags[i] always tags materialsToDelete[i].
    materialsToDelete.push_back(std::move(materialName));
    deletionTags.push_back(variation);
}

void ColorManagerController::_NotifyPalette() {
    if (view)
        view->PaletteChanged(paletteVariations);
}

} // namespace pelmo
