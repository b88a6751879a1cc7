// MasterScripts.hpp: the library folders' master GDL scripts that the stand-in runs when a
// library-list change lists a folder newly, and what each run defined.
#pragma once

#include "IOLocation.hpp"

#include <string>
#include <vector>

namespace hostsim {

// One master script as the host read and ran it.
struct MasterScriptRun {
    std::string path;        // the script file
    std::string bytes;       // its bytes as read
    std::u16string material; // the surface material it defined; empty on error
    double luminance = 0.0;  // the header's luminance of that material
    std::string textureName; // the header's texture name
    std::string error;       // empty when the script ran; else what was not understood
};

// Every run since the last Reset, in the order run.
const std::vector<MasterScriptRun>& MasterScriptRuns();

namespace detail {
// Reads the folder's "*.gdl" files in file-name order and runs each. The one definition form
// understood: "name = value" lines (a number or a double-quoted text), comment lines
// beginning with "!", empty lines, and
//     DEFINE MATERIAL material_name 0, baseR, baseG, baseB, lumin, gloss
// (each argument a number or a variable set above) which creates or updates that surface
// material: colour base / 255, specular gloss, shine gloss * 100 (clamped to the host's
// ranges), ambient 86, diffuse 81, specular colour white, fill pen -1. Anything else is a
// recorded error and defines nothing. Lines are read in the code the add-on writes them in:
// the "material_name" text as 8-bit (code 11), everything else as UTF-8.
void RunMasterScripts(const IO::Location& folder);
} // namespace detail

} // namespace hostsim
