// ApplicationState.cpp
#include "ApplicationState.hpp"

namespace pelmo {

// Each value starts empty or false until code elsewhere sets it.
std::u16string separator_ustr;
bool keepClicking = false;
bool paletteTileViewMode = false;
bool colorManagerTileViewMode = false;

} // namespace pelmo
