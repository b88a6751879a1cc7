// PaintModePending.cpp: a stand-in click loop until the real one lands: without a current
// material it returns at once, otherwise it waits for one point and returns.
#include "HostAPI.hpp"
#include "controllers/PaletteController.hpp"

#include <cstring>

namespace pelmo {

void PaletteController::TogglePaintMode() const {
    if (!currentMaterial)
        return;
    API_GetPointType point;
    std::memset(&point, 0, sizeof point);
    ACAPI_Interface(IntSel_IPOI, &point);
}

} // namespace pelmo
