// IPaletteView.hpp: what the palette controller tells its view.
#pragma once

#include "lumvex/ac/Attributes.hpp"

#include <memory>
#include <vector>

namespace pelmo {

// Implemented by the palette dialog. The controller does not own its view and never destroys
// one through this interface.
class IPaletteView {
public:
    // Closes the view; the controller itself never calls it.
    virtual bool CloseWindow() = 0;
    // The project's paint materials after a reload.
    virtual void PaletteChanged(
        const std::vector<std::shared_ptr<lumvex::ac::SurfaceMaterialAttribute>>& materials) = 0;

protected:
    ~IPaletteView() = default;
};

} // namespace pelmo
