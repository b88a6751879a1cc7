// ListBindings.hpp: text and icon of the rows of the paint application's lists and pop-ups.
#pragma once

#include "lumvex/ContentCache.hpp"
#include "lumvex/ac/Attributes.hpp"
#include "lumvex/ac/dgx/Icons.hpp"
#include "lumvex/ac/dgx/ListBoxX.hpp"
#include "lumvex/ac/dgx/ListViewControls.hpp"
#include "model/ProductDBElements.hpp"
#include "view/ColorDisplayMode.hpp"
#include "view/PaintMethod.hpp"

#include <boost/optional.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace lumvex::ac::dgx {

using IconPtr = std::shared_ptr<IIconOwner>;
using IconSize = boost::optional<glm::dvec2>;

template <> class EntityBinding<pelmo::Paint_Type> {
public:
    std::u16string GetText(pelmo::Paint_Type type, ApplicationContentCache&) const;
    IconPtr GetIcon(pelmo::Paint_Type, IconSize, ApplicationContentCache&) const { return nullptr; }
};

// Both methods show "brush.png".
template <> class EntityBinding<pelmo::dialogs::PaintMethod> {
public:
    std::u16string GetText(pelmo::dialogs::PaintMethod method, ApplicationContentCache&) const;
    IconPtr GetIcon(pelmo::dialogs::PaintMethod method, IconSize size,
                    ApplicationContentCache& cache) const;
};

template <> class EntityBinding<pelmo::dialogs::ColorDisplayMode> {
public:
    std::u16string GetText(const pelmo::dialogs::ColorDisplayMode& mode,
                           ApplicationContentCache&) const {
        return mode.text;
    }
    IconPtr GetIcon(const pelmo::dialogs::ColorDisplayMode&, IconSize,
                    ApplicationContentCache&) const {
        return nullptr;
    }
};

// Charts, textures and products: the name and the element's own icon at the asked size.
template <class T>
class EntityBinding<std::shared_ptr<T>,
                    std::enable_if_t<std::is_same<T, pelmo::ColorChart>::value ||
                                     std::is_same<T, pelmo::Texture>::value ||
                                     std::is_same<T, pelmo::Product>::value>> {
public:
    std::u16string GetText(const std::shared_ptr<T>& element, ApplicationContentCache&) const {
        return element ? element->name : std::u16string();
    }
    IconPtr GetIcon(const std::shared_ptr<T>& element, IconSize size,
                    ApplicationContentCache& cache) const {
        if (!element)
            return nullptr;
        return cache.Find<ContentIcon>(element->icon, size);
    }
};

// A colour's display name and a 130 x 33 swatch drawn on its own icon; nothing for a gap.
template <> class EntityBinding<std::shared_ptr<pelmo::Color>> {
public:
    std::u16string GetText(const std::shared_ptr<pelmo::Color>& color,
                           ApplicationContentCache&) const;
    IconPtr GetIcon(const std::shared_ptr<pelmo::Color>& color, IconSize,
                    ApplicationContentCache& cache) const;
};

// The name (none in tiles) and a swatch of the variation's colour: 50 x 50 in tiles, else
// 33 x 33.
template <> class EntityBinding<std::shared_ptr<pelmo::ProductVariation>> {
public:
    std::u16string GetText(const std::shared_ptr<pelmo::ProductVariation>& variation,
                           ApplicationContentCache&) const;
    IconPtr GetIcon(const std::shared_ptr<pelmo::ProductVariation>& variation, IconSize,
                    ApplicationContentCache& cache) const;
};

// The palette's materials: as the variations, with the material's surface colour.
template <> class EntityBinding<std::shared_ptr<SurfaceMaterialAttribute>> {
public:
    std::u16string GetText(const std::shared_ptr<SurfaceMaterialAttribute>& material,
                           ApplicationContentCache&) const;
    IconPtr GetIcon(const std::shared_ptr<SurfaceMaterialAttribute>& material, IconSize,
                    ApplicationContentCache& cache) const;
};

// The gloss list box: the gloss id without its first character, then the name; no icons.
// Both answers are function-static vectors, refilled by the next call.
template <> class CompositeEntityBinding<std::shared_ptr<pelmo::Gloss>, 2> {
public:
    const std::vector<std::u16string>&
    GetComponentTexts(const std::shared_ptr<pelmo::Gloss>& gloss);
    const std::vector<IconPtr>& GetComponentIcons(const std::shared_ptr<pelmo::Gloss>& gloss,
                                                  IconSize size, ApplicationContentCache& cache);
};

} // namespace lumvex::ac::dgx
