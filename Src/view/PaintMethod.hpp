// PaintMethod.hpp: what a paint click paints.
#pragma once

namespace pelmo::dialogs {

enum class PaintMethod : int {
    ClickedSurface = 0, // the surface under the click
    WholeElement = 1,   // every surface of the clicked element
};

} // namespace pelmo::dialogs
