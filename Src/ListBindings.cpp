// ListBindings.cpp
#include "ListBindings.hpp"

#include "ApplicationState.hpp"
#include "Utils.hpp"
#include "lumvex/Exceptions.hpp"

namespace lumvex::ac::dgx {
namespace {

// Prototype image on which palette swatches of variations and materials are drawn, at either size.
constexpr const char* kSmallPrototype = "color_icon_prototype_small.png";

// A swatch of one colour; swatches of equal colour and size share one cached icon.
IconPtr Swatch(ApplicationContentCache& cache, const std::string& prototype, double r, double g,
               double b, double width, double height) {
    // The colour components and size are passed on as given, with no range check here; the
    // prototype names the image the rectangle is drawn on.
    return cache.Find<RGBRectangleIcon>(prototype,
                                        AnyKey(RGBRectangleData{r, g, b, width, height}));
}

// The swatch of a palette row: 50 x 50 in tiles, 33 x 33 in rows.
IconPtr PaletteSwatch(ApplicationContentCache& cache, bool tiles, double r, double g, double b) {
    // Square in both modes, so width and height take the same side.
    const double side = tiles ? 50 : 33;
    return Swatch(cache, kSmallPrototype, r, g, b, side, side);
}

} // namespace

std::u16string EntityBinding<pelmo::Paint_Type>::GetText(pelmo::Paint_Type type,
                                                         ApplicationContentCache&) const {
    return pelmo::utils::GetPaintTypeAsUString(type);
}

std::u16string
EntityBinding<pelmo::dialogs::PaintMethod>::GetText(pelmo::dialogs::PaintMethod method,
                                                    ApplicationContentCache&) const {
    return pelmo::utils::GetPaintMethodAsUString(method);
}

IconPtr EntityBinding<pelmo::dialogs::PaintMethod>::GetIcon(pelmo::dialogs::PaintMethod method,
                                                            IconSize size,
                                                            ApplicationContentCache& cache) const {
    // Only the two known methods pass; any other enum value throws rather than showing the brush,
    // so a new method must be listed here too.
    if (method != pelmo::dialogs::PaintMethod::ClickedSurface &&
        method != pelmo::dialogs::PaintMethod::WholeElement)
        throw LumvexException("Unknown paint method!");
    // Both methods get the same icon, looked up at the asked size.
    return cache.Find<ContentIcon>("brush.png", size);
}

std::u16string
EntityBinding<std::shared_ptr<pelmo::Color>>::GetText(const std::shared_ptr<pelmo::Color>& color,
                                                      ApplicationContentCache&) const {
    // A null colour, a gap in the list, shows empty text.
    return color ? color->DisplayName() : std::u16string();
}

IconPtr EntityBinding<std::shared_ptr<pelmo::Color>>::GetIcon(
    const std::shared_ptr<pelmo::Color>& color, IconSize, ApplicationContentCache& cache) const {
    if (!color)
        return nullptr;
    // The asked size is ignored; the colour's own icon serves as the prototype.
    return Swatch(cache, color->icon, color->r, color->g, color->b, 130, 33);
}

std::u16string EntityBinding<std::shared_ptr<pelmo::ProductVariation>>::GetText(
    const std::shared_ptr<pelmo::ProductVariation>& variation, ApplicationContentCache&) const {
    // The flag is read on every call, so rows drawn after a mode switch follow the new mode; in
    // tiles only the swatch shows.
    if (!variation || pelmo::colorManagerTileViewMode)
        return std::u16string();
    return variation->name;
}

IconPtr EntityBinding<std::shared_ptr<pelmo::ProductVariation>>::GetIcon(
    const std::shared_ptr<pelmo::ProductVariation>& variation, IconSize,
    ApplicationContentCache& cache) const {
    // A variation without a colour gets no swatch at all, not a default one.
    if (!variation || !variation->color)
        return nullptr;
    const pelmo::Color& c = *variation->color;
    // The colour manager's flag picks the side, e.g. true gives a 50 x 50 swatch.
    return PaletteSwatch(cache, pelmo::colorManagerTileViewMode, c.r, c.g, c.b);
}

std::u16string EntityBinding<std::shared_ptr<SurfaceMaterialAttribute>>::GetText(
    const std::shared_ptr<SurfaceMaterialAttribute>& material, ApplicationContentCache&) const {
    // The palette's own flag governs the materials, not the colour manager's.
    if (!material || pelmo::paletteTileViewMode)
        return std::u16string();
    return material->name;
}

IconPtr EntityBinding<std::shared_ptr<SurfaceMaterialAttribute>>::GetIcon(
    const std::shared_ptr<SurfaceMaterialAttribute>& material, IconSize,
    ApplicationContentCache& cache) const {
    if (!material)
        return nullptr;
    const RGBColor& c = material->surfaceColor;
    // Same swatch path as the variations, keyed by the material's surface colour, so materials of
    // one colour share an icon.
    return PaletteSwatch(cache, pelmo::paletteTileViewMode, c.red, c.green, c.blue);
}

const std::vector<std::u16string>&
CompositeEntityBinding<std::shared_ptr<pelmo::Gloss>, 2>::GetComponentTexts(
    const std::shared_ptr<pelmo::Gloss>& gloss) {
    // A caller that keeps the returned reference sees it change at the next call, for any gloss.
    static std::vector<std::u16string> texts;
    texts.clear();
    if (!gloss) {
        // A null gloss still yields two texts, both empty, one per column.
        texts.resize(2);
        return texts;
    }
    // The empty check is needed because substr(1) throws std::out_of_range on an empty string;
    // e.g. id "a12" shows "12".
    texts.push_back(gloss->id.empty() ? std::u16string() : gloss->id.substr(1));
    texts.push_back(gloss->name);
    return texts;
}

const std::vector<IconPtr>&
CompositeEntityBinding<std::shared_ptr<pelmo::Gloss>, 2>::GetComponentIcons(
    const std::shared_ptr<pelmo::Gloss>&, IconSize, ApplicationContentCache&) {
    // Two null icons, built once and returned for every gloss.
    static const std::vector<IconPtr> icons(2);
    return icons;
}

} // namespace lumvex::ac::dgx
