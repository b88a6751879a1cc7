// Pictures.hpp: the host program's two pictures (PNG): the palette's tiles side by side, and a
// plan of the elements, each outline filled with the colour of the material on its first
// surface field, with a legend.
#pragma once

#include "ProjectFile.hpp"
#include "hostsim/Picture.hpp"

#include <string>
#include <vector>

namespace hostprogram {

// The icons of the palette's material list, left to right with a gap; an empty picture when
// there are none.
hostsim::Picture TilesPicture(const std::vector<hostsim::Picture>& tiles);
hostsim::Picture PlanPicture(const ProjectIndex& project);

// Writes the picture as a PNG file; throws HostError when it cannot.
void WritePng(const std::string& path, const hostsim::Picture& picture);

} // namespace hostprogram
