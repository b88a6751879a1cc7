// PaletteController.cpp: the palette's materials, current material and paint method.
#include "controllers/PaletteController.hpp"

#include <utility>

namespace pelmo {

PaletteController::PaletteController(std::string catalogueFileName)
    : catalogueFileName(std::move(catalogueFileName)) {}

void PaletteController::ChangeMaterial(const MaterialPtr& material) {
    if (currentMaterial != material)
        currentMaterial = material;
}

} // namespace pelmo
