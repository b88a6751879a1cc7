// ModelerMeshBody.hpp: the mesh body of the host's modeller, as a morph's memo holds it.
//
// Numbering inside a mesh body counts from 0 (vertices, edges, polygon edges, polygons,
// vectors), except where a signed number needs a sign: a polygon edge holds the edge number
// + 1 (negative when the edge is walked from its second vertex to its first, 0 between the
// contours of a polygon), and a polygon holds its normal as vector number + 1 (negative for the
// reversed vector). The 3D model shows a body built from a mesh body with every number one
// higher, so the polygon edges f..l of face j are the 3D polygon edges f+1..l+1 of polygon j+1.
#pragma once

#include "GSRoot.hpp"

#include <cstddef>
#include <vector>

namespace Modeler {

struct Coord3 {
    double x;
    double y;
    double z;
};

struct MeshEdge {
    Int32 vert1; // from 0
    Int32 vert2;
};

struct MeshPolygon {
    Int32 fpedg; // first polygon edge, from 0
    Int32 lpedg; // last polygon edge (inclusive); lpedg < fpedg for a polygon without edges
    Int32 ivect; // signed vector number + 1 of its normal
};

class MeshBody {
public:
    std::vector<Coord3> vertices;
    std::vector<MeshEdge> edges;
    std::vector<Int32> polyEdges; // signed edge number + 1; 0 separates contours
    std::vector<MeshPolygon> polygons;
    std::vector<Coord3> vectors;

    UInt32 GetPolygonCount() const { return static_cast<UInt32>(polygons.size()); }
    const MeshPolygon& GetConstPolygon(UInt32 j) const { return polygons.at(j); }
    // The face's normal: its vector, reversed for a negative vector number.
    Coord3 GetConstPolyNormal(UInt32 j) const {
        const MeshPolygon& polygon = polygons.at(j);
        const Int32 v = polygon.ivect;
        const Coord3& n = vectors.at(static_cast<std::size_t>(v > 0 ? v - 1 : -v - 1));
        return v > 0 ? n : Coord3{-n.x, -n.y, -n.z};
    }

    // Mesh bodies in memos are host-allocated with new; counted by hostsim::LiveMeshBodies.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
};

} // namespace Modeler
