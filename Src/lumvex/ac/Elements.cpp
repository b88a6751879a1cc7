// Elements.cpp: dispatch, bounds and transforms of the plan elements.
#include "lumvex/ac/Elements.hpp"

#include "lumvex/ac/PlanObjectVisitor.hpp"
#include "lumvex/geom/ApproximateComparer.hpp"

#include <cmath>

namespace lumvex {
namespace ac {

namespace {

using Box = geom::AABB<double, 2>;
using Similarity = geom::SimilarityTransform2<double>;

// Text, zone-stamp and hotspot positions all go through this one helper, which defers to the
// line-segment type's static point transform.
glm::dvec2 TransformPoint(const glm::dmat3& m, const glm::dvec2& p) {
    return geom::LineSegment<double, 2>::TransformPoint(m, p);
}

// An axis direction under a similarity, by the rule the geometry library turns arc angles
// with: rotated, or mirrored under a reflection.
double TransformDirection(const Similarity& s, double direction) {
    // Example: rotation 1.0 without reflection turns direction 0.5 into 1.5; with reflection and
    // rotation 0, direction 0.5 becomes -0.5. The result is not wrapped into any range.
    return s.reflection ? s.rotation - direction : direction + s.rotation;
}

// The axis-aligned box of the ellipse with main semi-axis a along `direction` and the other
// semi-axis b.
Box EllipseBounds(const glm::dvec2& centre, double a, double b, double direction) {
    // The half-extents are the ellipse's farthest reach along x and y. With a=2, b=1 and direction
    // 0 they are (2, 1), and with direction pi/2 they swap to (1, 2). Squaring makes the signs of
    // a, b and the angle irrelevant.
    const double c = std::cos(direction);
    const double s = std::sin(direction);
    const glm::dvec2 half(std::sqrt(a * a * c * c + b * b * s * s),
                          std::sqrt(a * a * s * s + b * b * c * c));
    return Box(centre - half, centre + half);
}

bool IsCircular(double axisRatio) {
    // A ratio counts as circular only when it lies strictly inside the default comparer's open
    // band around 1, so a ratio exactly at the band's edge is treated as elliptic.
    const auto& apx = geom::ApproximateComparer<double>::DefaultComparer();
    const double d = axisRatio - 1.0;
    return apx.negEps1 < d && d < apx.eps1;
}

} // namespace

// ---- Element ----

geom::AABB<double, 2> Element::Bounds() const { return Box::Identity(); }
void Element::ApplyTransform(const glm::dmat3&) {}

// ---- Line ----

void LineElement::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string LineElement::DisplayName() const { return "LineElement"; }
geom::AABB<double, 2> LineElement::Bounds() const {
    // A straight segment lies within the box of its two endpoints, so that box is exact.
    return Box::FromPoints(segment.start, segment.end);
}
void LineElement::ApplyTransform(const glm::dmat3& m) { segment.InplaceTransform(m); }

// ---- Arc ----

void ArcElement::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string ArcElement::DisplayName() const { return "ArcElement"; }

geom::AABB<double, 2> ArcElement::Bounds() const {
    // The tolerance test, not an exact comparison with 1, decides which of the two bounds is used.
    if (IsCircular(axisRatio))
        return arc.Bounds();
    return EllipseBounds(arc.center, arc.radius, arc.radius * axisRatio, axisDirection);
}

void ArcElement::ApplyTransform(const glm::dmat3& m) {
    const Similarity s = Similarity::FromMatrix(m); // throws before anything moves
    arc.InplaceTransform(s);
    // The direction is turned with the same similarity that moved the arc, so the axis stays tied
    // to the arc's geometry.
    axisDirection = TransformDirection(s, axisDirection);
}

// ---- Circle or ellipse ----

void CircleOrEllipseElement::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string CircleOrEllipseElement::DisplayName() const { return "CircleOrEllipseElement"; }

geom::AABB<double, 2> CircleOrEllipseElement::Bounds() const {
    return EllipseBounds(centre, radius, radius * axisRatio, axisDirection);
}

void CircleOrEllipseElement::ApplyTransform(const glm::dmat3& m) {
    const Similarity s = Similarity::FromMatrix(m);
    centre = s.Apply(centre);
    // Both semi-axes scale by the same factor, so axisRatio stays valid without change.
    radius *= s.scale;
    axisDirection = TransformDirection(s, axisDirection);
}

// ---- Polyline ----

void PolyLineElement::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string PolyLineElement::DisplayName() const { return "PolyLineElement"; }
geom::AABB<double, 2> PolyLineElement::Bounds() const { return curve.Bounds(); }
// The matrix goes straight to the curve, without the similarity conversion that arcs and circles
// use.
void PolyLineElement::ApplyTransform(const glm::dmat3& m) { curve.InplaceTransform(m); }

// ---- Hatch ----

void HatchElement::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string HatchElement::DisplayName() const { return "HatchElement"; }
geom::AABB<double, 2> HatchElement::Bounds() const { return shape.Bounds(); }
void HatchElement::ApplyTransform(const glm::dmat3& m) { shape.InplaceTransform(m); }

// ---- Text ----

void TextElement::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string TextElement::DisplayName() const { return "TextElement"; }
// Only the anchor point counts, so size, angle and text length do not widen the box.
geom::AABB<double, 2> TextElement::Bounds() const { return Box::FromPoints(position); }
void TextElement::ApplyTransform(const glm::dmat3& m) { position = TransformPoint(m, position); }

// ---- Zone ----

void ZoneElement::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string ZoneElement::DisplayName() const { return "ZoneElement"; }
geom::AABB<double, 2> ZoneElement::Bounds() const { return shape.Bounds(); }

void ZoneElement::ApplyTransform(const glm::dmat3& m) {
    shape.InplaceTransform(m); // refuses m before moving anything
    // The stamp moves only after the shape has accepted m, so a refused matrix moves neither.
    stampPosition = TransformPoint(m, stampPosition);
}

// ---- Hotspot ----

void HotspotElement::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string HotspotElement::DisplayName() const { return "HotspotElement"; }
geom::AABB<double, 2> HotspotElement::Bounds() const { return Box::FromPoints(position); }
// Only the position moves, and height and pen keep their values however the matrix scales or
// turns.
void HotspotElement::ApplyTransform(const glm::dmat3& m) { position = TransformPoint(m, position); }

} // namespace ac
} // namespace lumvex
