// IColorManagerView.hpp: what the colour-manager controller tells its view.
#pragma once

#include "model/ProductDBElements.hpp"

#include <memory>
#include <set>
#include <vector>

namespace pelmo {

// Implemented by the colour-manager dialog. The controller does not own its view and never
// destroys one through this interface.
class IColorManagerView {
public:
    // Closes the view, accepting or cancelling; the controller itself never calls it.
    virtual void CloseWindow(bool accept) = 0;
    // The charts of the new paint type.
    virtual void
    ColorChartFilterChanged(const std::vector<std::shared_ptr<ColorChart>>& charts) = 0;
    // The textures of the new chart; empty when there is no chart.
    virtual void ColorChartChanged(
        const std::set<std::shared_ptr<Texture>, IDComparator<Texture>>& textures) = 0;
    // The glosses of the new colour that have products; empty when no colour is chosen.
    virtual void ColorChanged(const std::vector<std::shared_ptr<Gloss>>& glosses) = 0;
    // The current texture (null when there is none).
    virtual void TextureChanged(const std::shared_ptr<Texture>& texture) = 0;
    // The products of the current gloss, once per variation; empty when there is no gloss.
    virtual void ShininessChanged(const std::vector<std::shared_ptr<Product>>& products) = 0;
    virtual void ProductChanged(const std::shared_ptr<Product>& product) = 0;
    // The whole palette after a change.
    virtual void PaletteChanged(const std::vector<std::shared_ptr<ProductVariation>>& palette) = 0;

protected:
    ~IColorManagerView() = default;
};

} // namespace pelmo
