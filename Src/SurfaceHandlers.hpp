// SurfaceHandlers.hpp: paint clicks on the element types whose surfaces live in the memo:
// curtain walls (frames and panels) and morphs (one material per face).
#pragma once

#include "HostAPI.hpp"

#include <glm/vec3.hpp>

namespace pelmo {

class PaletteController;

// Paints the frame or panel of the curtain wall under point (the controller's method 0) or
// every frame and panel and the wall's two material references (method 1), written back in one
// "RePaint surface" command. 0 lets paint mode go on; APIERR_GENERAL when no frame or panel of
// the memo's first lists lies under point (the diagnostic is written to standard error); the
// host's code of a failed fetch or a refused change. memo is the one fetched for the click; the
// clicked frame or panel is edited in it.
GSErrCode HandleCurtainWall(const glm::dvec3& point, API_Element& element, API_ElementMemo& memo,
                            const PaletteController& controller);

// Paints the morph face that matches the clicked 3D polygon (its normal within 1e-5 and its
// polygon edges the face's) with the controller's current material, written back in one
// "RePaint surface" command. 0 lets paint mode go on; APIERR_GENERAL when no face matches or
// the normal cannot be read; the host's code of a failed polygon-edge fetch or a refused change.
GSErrCode HandleMorph(const API_PgonType& polygon, API_Element& element, API_ElementMemo& memo,
                      const PaletteController& controller);

} // namespace pelmo
