// Summary.hpp: what the host program shows after a session: the session report, the undo log,
// the project's paint materials, the palette's tiles and the surfaces of each element, without
// machine paths and with element kinds and ids instead of type numbers and guids.
#pragma once

#include "ProjectFile.hpp"
#include "Scenario.hpp"
#include "hostsim/Picture.hpp"

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hostprogram {

struct SessionFacts {
    std::string addOnName;
    std::string addOnDescription;
    std::vector<std::string> tileNames; // the palette's tiles, in row order
    PlayLog play;
    // Texts replaced wherever they occur (machine paths by a name for them).
    std::vector<std::pair<std::string, std::string>> replacements;
};

// The paint materials of the project (names beginning "Pelmo" and the separator), in index
// order: index and name.
std::vector<std::pair<Int32, std::string>> PaintMaterials();

void PrintSummary(std::ostream& out, const ProjectIndex& project, const SessionFacts& facts);

// The name of surface material `index` ("-" for 0).
std::string MaterialName(Int32 index);

// A surface field of an element and its material (a curtain-wall panel: outer and inner).
struct SurfaceField {
    std::string name; // as the summary names it: "top-surface", "frame 1", "face 0", ...
    std::vector<Int32> materials;
};
// The element's surface fields in the summary's order; nullopt for an element that is gone.
std::optional<std::vector<SurfaceField>> SurfaceFields(const ProjectElement& element);

} // namespace hostprogram
