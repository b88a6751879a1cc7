// ProjectFile.cpp: what reading and writing the project file share: the file's element kinds
// and the face names of surface fields.
#include "ProjectFile.hpp"

#include "ProjectFileDetail.hpp"

#include <utf8.h>

namespace hostprogram {
namespace detail {

// From API generation 26 the type id sits in a nested type struct of the header, before that
// directly in the header; the reader's SetType follows the same switch.
API_ElemTypeID TypeOf(const API_Elem_Head& head) {
#if HOST_API_GENERATION >= 26
    return head.type.typeID;
#else
    return head.typeID;
#endif
}

// One table serves both directions: ReadElement looks element names up here, KindName maps types
// back; each name and each type occurs once, so both lookups find a single match.
const std::vector<std::pair<std::string, API_ElemTypeID>>& Kinds() {
    static const std::vector<std::pair<std::string, API_ElemTypeID>> kinds = {
        {"wall", API_ElemType_Wall},
        {"column", API_ElemType_Column},
        {"beam", API_ElemType_Beam},
        {"window", API_ElemType_Window},
        {"door", API_ElemType_Door},
        {"skylight", API_ElemType_Skylight},
        {"object", API_ElemType_Object},
        {"lamp", API_ElemType_Lamp},
        {"slab", API_ElemType_Slab},
        {"shell", API_ElemType_Shell},
        {"roof", API_ElemType_Roof},
        {"mesh", API_ElemType_Mesh},
        {"curtain-wall", API_ElemType_CurtainWall},
        {"morph", API_ElemType_Morph},
        {"five-surface", API_ElemType_FiveSurface},
        {"one-surface", API_ElemType_OneSurface},
    };
    return kinds;
}

// The reader keys its name maps with this form of the names it converted to UTF-16, so duplicate
// checks compare the same bytes.
std::string ToU8(const std::u16string& text) {
    std::string out;
    utf8::utf16to8(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

} // namespace detail

using detail::Kinds;
using detail::TypeOf;

// The pointers point into e and hold only while e lives; the reader assigns through them, and each
// name is also the XML attribute that sets that face. The order follows each record, so shells
// list the bottom surface before the top.
std::vector<FaceField> FaceFields(API_Element& e) {
    switch (TypeOf(e.header)) {
    case API_ElemType_Wall:
        return {{"reference-surface", &e.wall.refSurface},
                {"opposite-surface", &e.wall.oppSurface},
                {"side-surface", &e.wall.sideSurface}};
    case API_ElemType_Slab:
        return {{"top-surface", &e.slab.topSurface},
                {"side-surface", &e.slab.sideSurface},
                {"bottom-surface", &e.slab.bottomSurface}};
    case API_ElemType_Shell:
        return {{"bottom-surface", &e.shell.bottomSurface},
                {"side-surface", &e.shell.sideSurface},
                {"top-surface", &e.shell.topSurface}};
    case API_ElemType_Roof:
        return {{"top-surface", &e.roof.topSurface},
                {"bottom-surface", &e.roof.bottomSurface},
                {"side-surface", &e.roof.sideSurface}};
    case API_ElemType_Mesh:
        return {{"top-surface", &e.mesh.topSurface},
                {"side-surface", &e.mesh.sideSurface},
                {"bottom-surface", &e.mesh.bottomSurface}};
    default:
        return {};
    }
}

// Linear search of Kinds; a type not in the table gives the empty string.
std::string KindName(API_ElemTypeID type) {
    for (const auto& kind : Kinds())
        if (kind.second == type)
            return kind.first;
    return {};
}

} // namespace hostprogram
