// ProjectFile.hpp: the host program's project file (XML): attributes (fills, surface
// materials), library parts with their parameters, and elements with their geometry and
// surfaces. Reading builds the open project of the stand-in; writing saves it in the same
// format. The format is described in hostsim/README.md.
#pragma once

#include "APIBase.hpp"
#include "APIElements.hpp"
#include "APITypeIds.hpp"
#include "hostsim/LibParts.hpp"

#include <string>
#include <vector>

namespace hostprogram {

// An element of the project file: its id in the file, its kind's name and its host guid.
struct ProjectElement {
    std::string id;
    std::string kind; // "wall", "slab", ... (the element names of the file)
    API_Guid guid;
    std::vector<std::vector<API_Coord>> plan; // its outlines in plan
};

struct ProjectIndex {
    std::vector<ProjectElement> elements;                 // in file order
    std::vector<hostsim::LibPartDefinition> libraryParts; // by index from 1
};

// Builds the project of the file into the stand-in's open project (which should be empty).
// Throws HostError (file, line, what was expected) for a missing or malformed file.
ProjectIndex ReadProject(const std::string& path);
// The same from text; `name` stands for the file in messages, `baseDir` resolves relative
// texture paths.
ProjectIndex ReadProjectText(const std::string& xml, const std::string& name,
                             const std::string& baseDir);

// Writes the open project in the project format.
void WriteProject(const std::string& path, const ProjectIndex& index);

// A surface field named after the faces it paints, as the project file names it.
struct FaceField {
    const char* name; // "top-surface", ...
    API_OverriddenAttribute* field;
};
// The face-named fields of walls, slabs, shells, roofs and meshes, in record order; empty for
// other kinds.
std::vector<FaceField> FaceFields(API_Element& element);

// The element kind's name of a type id ("" for a type the file format does not know).
std::string KindName(API_ElemTypeID type);

} // namespace hostprogram
