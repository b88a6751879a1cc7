// Model3DDetail.hpp: the behaviour of the 3D and point-input calls, which Selectors.cpp enters
// and logs.
#pragma once

#include "API3D.hpp"
#include "APISelectors.hpp"

#include <optional>

namespace hostsim::detail {

GSErrCode Get3DInfo(const API_Elem_Head& head, API_ElemInfo3D& info);
GSErrCode GetComponent(API_Component3D* component);
// The mean of the vertices of a polygon's first contour; nullopt for a deleted or missing body
// or polygon, or one without edges.
std::optional<API_Coord3D> PolygonPoint(Int32 bodyIndex, Int32 polygonIndex);

// 'IPOI': answers the next queued click; 'INCA': makes a waiting point input cancel.
GSErrCode PointInput(API_GetPointType* point);
GSErrCode CancelPointInput();

} // namespace hostsim::detail
