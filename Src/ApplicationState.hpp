// ApplicationState.hpp: values of the paint application shared by several of its parts for
// as long as the add-on is loaded. Only the host's user-interface thread reads and writes them.
#pragma once

#include <string>

namespace pelmo {

// Separator of material names (resource string 17779/1), set once when the add-on is
// initialised; empty before. Readers of material names use it; composers read the string
// afresh.
extern std::u16string separator_ustr;

// True while paint mode runs; its click loop ends when it finds the flag clear.
extern bool keepClicking;

// Whether the palette's material list and the colour manager's palette list show tiles
// (true) or rows (false). Each dialog sets its flag to rows when it is built.
extern bool paletteTileViewMode;
extern bool colorManagerTileViewMode;

} // namespace pelmo
