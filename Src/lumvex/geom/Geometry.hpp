// Geometry.hpp: the whole geometry library.
#pragma once

#include "lumvex/geom/AABB.hpp"
#include "lumvex/geom/ApproximateComparer.hpp"
#include "lumvex/geom/Circles.hpp"
#include "lumvex/geom/GeometryExceptions.hpp"
#include "lumvex/geom/GeometryFlags.hpp"
#include "lumvex/geom/Intersection.hpp"
#include "lumvex/geom/Lines.hpp"
#include "lumvex/geom/PointInPolygon.hpp"
#include "lumvex/geom/PolyCurve2.hpp"
#include "lumvex/geom/Polygon3DProjector.hpp"
#include "lumvex/geom/Shape2.hpp"
#include "lumvex/geom/VariantCurve.hpp"
