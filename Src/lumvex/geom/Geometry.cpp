// Geometry.cpp: the library's template instances. Plane geometry comes in float and double;
// poly-curves, shapes, projection and point-in-shape in double only.
#include "lumvex/geom/Geometry.hpp"

namespace lumvex {
namespace geom {

template struct ApproximateComparer<float>;
template struct ApproximateComparer<double>;

template class AABB<float, 2>;
template class AABB<double, 2>;
template class AABB<float, 3>;
template class AABB<double, 3>;

template class Line2<float>;
template class Line2<double>;
template class LineSegment<float, 2>;
template class LineSegment<double, 2>;
template class Intersection<float, 2>;
template class Intersection<double, 2>;

template class CircleBase2<Circle2<float>, float, GeometryFlags::Circle>;
template class CircleBase2<Circle2<double>, double, GeometryFlags::Circle>;
template class CircleBase2<CircularArc2<float>, float, GeometryFlags::CircularArc>;
template class CircleBase2<CircularArc2<double>, double, GeometryFlags::CircularArc>;
template class Circle2<float>;
template class Circle2<double>;
template class CircularArc2<float>;
template class CircularArc2<double>;
template class SimilarityTransform2<float>;
template class SimilarityTransform2<double>;

template class VariantCurveBase<LineSegment<float, 2>, CircularArc2<float>>;
template class VariantCurveBase<LineSegment<double, 2>, CircularArc2<double>>;
template class VariantCurveBase<const LineSegment<float, 2>*, const CircularArc2<float>*>;
template class VariantCurveBase<const LineSegment<double, 2>*, const CircularArc2<double>*>;

// The vertex-view flavour of PolyCurveData2 is instantiated through PolyCurve2Base: it cannot be
// copied or moved on its own, which an explicit instance would require.
template class PolyCurveData2<double, std::vector<Vec2<double>>>;
template class PolyBuilder2<double>;
template class AddSegment2PolyBuilderVisitor<double>;
template class PolyCurve2Base<PolyCurve2<double>, double>;
template class PolyCurve2<double>;
template class Loop2<double>;
template class Shape2<double>;

template class PointInPolygonEdgeVisitor<Vec2<double>>;
template class Polygon3DProjector<Vec3<double>, Vec2<double>>;

} // namespace geom
} // namespace lumvex
