// Pictures.hpp: the host program's two pictures (PNG): the palette's tiles side by side, and a
// plan of the elements (a wall as two bands along its two faces, any other outline filled with
// the material of its upward face) with a legend of the paint materials and the element fields
// that hold them.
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

// One line of the plan's legend: a paint material (with its swatch), or an element's fields
// that hold the material above ("wall south-wall: opposite-surface").
struct PlanLegendLine {
    std::string text;
    Int32 swatch = 0; // the material of a material's line; 0 for a fields' line
};
// Each paint material that some field holds, followed by those fields, one line per element.
std::vector<PlanLegendLine> PlanLegend(const ProjectIndex& project);

// Writes the picture as a PNG file; throws HostError when it cannot.
void WritePng(const std::string& path, const hostsim::Picture& picture);

} // namespace hostprogram
