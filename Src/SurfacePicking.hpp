// SurfacePicking.hpp: finds whether a clicked 3D point lies on one of an element's 3D polygons.
#pragma once

#include "HostAPI.hpp"

#include <glm/vec3.hpp>

namespace pelmo {

// 0 when point lies on one of the 3D polygons of the bodies info names; APIERR_GENERAL when on
// none; the host's code when a body (other than a deleted one), polygon, polygon edge, edge,
// vertex or vector cannot be fetched. A body counts only when point lies strictly inside its box
// grown by 1e-5 on every side; a polygon only when point lies within 1e-5 of its plane and
// inside its outline and outside its holes (in the plane that drops the normal's dominant
// axis). Throws lumvex::LumvexException "Insufficient number of vertices in a polygon!" for a
// contour that a 0 edge closes with fewer than 3 vertices, and
// lumvex::geom::PolyBuildException when a contour's edges do not join.
GSErrCode SearchClickedPolygon(const API_ElemInfo3D& info, const glm::dvec3& point);

} // namespace pelmo
