// ElementsTest.cpp: type ids, bounds and transforms of the plan elements.
#include "lumvex/ac/Elements.hpp"

#include "APITypeIds.hpp"
#include "lumvex/geom/GeometryExceptions.hpp"

#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <set>
#include <vector>

using namespace lumvex::ac;
using lumvex::geom::AABB;
using Box = AABB<double, 2>;
using glm::dvec2;
using lumvex::geom::CircularArc2;
using lumvex::geom::GeometryException;
using lumvex::geom::LineSegment;
using lumvex::geom::Loop2;
using lumvex::geom::PolyBuilder2;
using lumvex::geom::PolyCurve2;
using lumvex::geom::Shape2;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// The tests give angles in radians as fractions of this constant.
const double kPi = 3.141592653589793;
// Absolute tolerance for coordinates and angles that come out of trigonometry or matrix products.
const double kNear = 1e-12;
// The exact text thrown for a circular arc under a non-similarity. It is compared whole with
// StrEq.
const char* const kNotSimilarity = "Circular arcs can only be transformed by a similarity!";

// The argument is stored once in a_, so an expression with side effects runs only once. The
// do-while(0) wrapper makes the macro a single statement that is safe inside an unbraced if.
#define EXPECT_VEC_NEAR(actual, expectedX, expectedY)                                              \
    do {                                                                                           \
        const dvec2 a_ = (actual);                                                                 \
        EXPECT_NEAR(a_.x, (expectedX), kNear);                                                     \
        EXPECT_NEAR(a_.y, (expectedY), kNear);                                                     \
    } while (0)

// Compares the box's min and max corners one coordinate at a time with the same tolerance.
#define EXPECT_BOX_NEAR(box, minX, minY, maxX, maxY)                                               \
    do {                                                                                           \
        const AABB<double, 2> b_ = (box);                                                          \
        EXPECT_VEC_NEAR(b_.min, (minX), (minY));                                                   \
        EXPECT_VEC_NEAR(b_.max, (maxX), (maxY));                                                   \
    } while (0)

// glm matrices are column-major, so m[2] is the third column. Its first two rows carry the shift
// for a point (x, y, 1).
glm::dmat3 Translation(double dx, double dy) {
    glm::dmat3 m(1.0);
    m[2][0] = dx;
    m[2][1] = dy;
    return m;
}

// Columns are the images of the x axis, the y axis and the origin.
glm::dmat3 Linear(dvec2 xImage, dvec2 yImage, dvec2 origin = dvec2(0.0)) {
    // The glm constructor takes its values column by column, so each group of three below is one
    // column and ends in 0 or 1 for the homogeneous row.
    return glm::dmat3(xImage.x, xImage.y, 0.0, yImage.x, yImage.y, 0.0, origin.x, origin.y, 1.0);
}

// Divides by the homogeneous coordinate so projective matrices map points correctly. For an affine
// matrix q.z is 1 and the division changes nothing.
dvec2 Apply(const glm::dmat3& m, dvec2 p) {
    const glm::dvec3 q = m * glm::dvec3(p, 1.0);
    return dvec2(q.x / q.z, q.y / q.z);
}

// Builds a straight-edged closed loop from the points in order.
Loop2<double> Polygon(std::vector<dvec2> points) {
    return Loop2<double>(PolyBuilder2<double>(std::move(points)));
}

// A "D": a straight edge from (0, -1) to (0, 1) closed by the half circle through (1, 0).
Loop2<double> HalfDisc() {
    // Vertex 0 is (0, 1) and vertex 1 is (0, -1). The arc, centred at the origin with radius 1,
    // starts at angle -π/2, which is (0, -1), and sweeps π counter-clockwise back to (0, 1),
    // closing the loop.
    PolyBuilder2<double> builder;
    builder.AppendSegment(LineSegment<double, 2>(0, 1, 0, -1));
    builder.AppendSegment(CircularArc2<double>(dvec2(0, 0), 1.0, -kPi / 2, kPi));
    return Loop2<double>(std::move(builder));
}

// Default-constructs the element and lets the lambda set its fields, so each table row can build a
// configured element in one expression.
template <class T> std::shared_ptr<T> Make(std::function<void(T&)> fill) {
    auto element = std::make_shared<T>();
    fill(*element);
    return element;
}

// An element class that keeps Element's own bounds and transform.
class BareElement : public ElementBase<BareElement, ElementType::Line> {};

} // namespace

// ---- Type ids ----

TEST(ElementTypes, EachClassHasItsOwnHostId) {
    // Elements are built once, when the table is initialised, and only their reported type is
    // read.
    struct Case {
        const char* name;
        std::shared_ptr<Element> element;
        ElementType type;
        int hostId;
    };
    const Case cases[] = {
        {"Text", std::make_shared<TextElement>(), ElementType::Text, 15},
        {"Zone", std::make_shared<ZoneElement>(), ElementType::Zone, 17},
        {"Hatch", std::make_shared<HatchElement>(), ElementType::Hatch, 18},
        {"Line", std::make_shared<LineElement>(), ElementType::Line, 19},
        {"PolyLine", std::make_shared<PolyLineElement>(), ElementType::PolyLine, 20},
        {"CircleOrEllipse", std::make_shared<CircleOrEllipseElement>(),
         ElementType::CircleOrEllipse, 22},
        {"Hotspot", std::make_shared<HotspotElement>(), ElementType::Hotspot, 24},
        {"Arc", std::make_shared<ArcElement>(), ElementType::Arc, API_ElemType_Arc},
    };
    // set::insert returns false in .second for a value already present, so a second class reusing
    // an id fails that row.
    std::set<int> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.element->GetType(), c.type);
        EXPECT_EQ(static_cast<int>(c.element->GetType()), c.hostId);
        EXPECT_TRUE(seen.insert(c.hostId).second) << "shared id " << c.hostId;
    }
}

TEST(ElementTypes, ArcNumberCollidesWithNoOtherElementTypeInThisGeneration) {
    // The Arc value comes from the host constant, so this check holds for whatever value the
    // current host headers give it.
    const int arc = static_cast<int>(ElementType::Arc);
    const int others[] = {
        API_ElemType_Wall,      API_ElemType_Column,      API_ElemType_Beam,
        API_ElemType_Window,    API_ElemType_Door,        API_ElemType_Object,
        API_ElemType_Lamp,      API_ElemType_Slab,        API_ElemType_Roof,
        API_ElemType_Mesh,      API_ElemType_CurtainWall, API_ElemType_Shell,
        API_ElemType_Skylight,  API_ElemType_Morph,       API_ElemType_FiveSurface,
        API_ElemType_OneSurface};
    for (int other : others)
        EXPECT_NE(arc, other);
    // 15 to 24 spans the fixed ids of the other 2D elements in the previous test. 70 to 73 spans
    // both numberings of FiveSurface and OneSurface.
    EXPECT_FALSE(arc >= 15 && arc <= 24);
    EXPECT_FALSE(arc >= 70 && arc <= 73);
#if HOST_API_GENERATION >= 26
    EXPECT_EQ(API_ElemType_FiveSurface, 70);
    EXPECT_EQ(API_ElemType_OneSurface, 71);
#else
    EXPECT_EQ(API_ElemType_FiveSurface, 72);
    EXPECT_EQ(API_ElemType_OneSurface, 73);
#endif
}

// ---- Bounds ----

TEST(ElementBounds, EachClassBoundsItsGeometry) {
    // Each row gives the expected box as minX, minY, maxX, maxY.
    struct Case {
        const char* name;
        std::shared_ptr<Element> element;
        double minX, minY, maxX, maxY;
    };
    // Worked examples. For the circle, (1, 2) ± 3 gives (-2, -1) to (4, 5). An ellipse with radius
    // 2 and ratio 0.5 has semi-axes 2 and 1. Turned by π/2 about (10, 0), it spans x 9 to 11 and y
    // -2 to 2. The clockwise quarter arc runs from (7, 5) to (5, 3).
    const Case cases[] = {
        {"hotspot: zero size at its position", Make<HotspotElement>([](HotspotElement& e) {
             e.position = {2, -3};
         }),
         2, -3, 2, -3},
        {"text: zero size at its position", Make<TextElement>([](TextElement& e) {
             e.position = {-1, 4};
             e.size = 10;
         }),
         -1, 4, -1, 4},
        {"line: box of its end points", Make<LineElement>([](LineElement& e) {
             e.segment = {3, 1, -2, 5};
         }),
         -2, 1, 3, 5},
        {"circle: centre plus or minus the radius",
         Make<CircleOrEllipseElement>([](CircleOrEllipseElement& e) {
             e.centre = {1, 2};
             e.radius = 3;
         }),
         -2, -1, 4, 5},
        {"ellipse along x", Make<CircleOrEllipseElement>([](CircleOrEllipseElement& e) {
             e.radius = 2;
             e.axisRatio = 0.5;
         }),
         -2, -1, 2, 1},
        {"ellipse along y", Make<CircleOrEllipseElement>([](CircleOrEllipseElement& e) {
             e.centre = {10, 0};
             e.radius = 2;
             e.axisRatio = 0.5;
             e.axisDirection = kPi / 2;
         }),
         9, -2, 11, 2},
        {"circular half arc: the library's arc bounds, bulge included",
         Make<ArcElement>([](ArcElement& e) { e.arc = CircularArc2<double>(0, 0, 1, 0, kPi); }), -1,
         0, 1, 1},
        {"clockwise quarter arc", Make<ArcElement>([](ArcElement& e) {
             e.arc = CircularArc2<double>(5, 5, 2, 0, -kPi / 2);
         }),
         5, 3, 7, 5},
        {"elliptic arc: its whole ellipse", Make<ArcElement>([](ArcElement& e) {
             // With an axis ratio other than 1, the box is the full ellipse about (1, 1) with
             // semi-axes 2 and 1, whatever the sweep.
             e.arc = CircularArc2<double>(1, 1, 2, 0, kPi / 4);
             e.axisRatio = 0.5;
         }),
         -1, 0, 3, 2},
        {"polyline: its vertices", Make<PolyLineElement>([](PolyLineElement& e) {
             e.curve = PolyCurve2<double>(PolyBuilder2<double>({{0, 0}, {2, 1}, {-1, 3}}));
         }),
         -1, 0, 2, 3},
        {"hatch: its outer loop", Make<HatchElement>([](HatchElement& e) {
             // The hole lies inside the outer loop, and only the outer loop sets the box.
             e.shape = Shape2<double>(Polygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}}),
                                      {Polygon({{1, 1}, {2, 1}, {2, 1.5}})});
         }),
         0, 0, 4, 2},
        {"zone with an arc in its outline", Make<ZoneElement>([](ZoneElement& e) {
             e.shape = Shape2<double>(HalfDisc());
             e.stampPosition = {50, 50}; // not part of the bounds
         }),
         0, -1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_BOX_NEAR(c.element->Bounds(), c.minX, c.minY, c.maxX, c.maxY);
    }
}

// Checks each combination, including a ratio above 1, where the second axis is the longer one.
TEST(ElementBounds, EllipseBoxHoldsTheEllipseTightly) {
    // Reference: the box of many points on the ellipse itself.
    const double directions[] = {0.0, 0.3, kPi / 4, 1.2, kPi / 2, 2.5, -0.7};
    const double ratios[] = {1.0, 0.5, 0.1, 2.0};
    for (double direction : directions) {
        for (double ratio : ratios) {
            SCOPED_TRACE(testing::Message() << "direction " << direction << " ratio " << ratio);
            CircleOrEllipseElement e;
            e.centre = {-3, 7};
            e.radius = 4;
            e.axisDirection = direction;
            e.axisRatio = ratio;
            const AABB<double, 2> box = e.Bounds();
            // Identity() is the empty box, so the first Extend makes it the box of that single
            // point.
            AABB<double, 2> sampled = AABB<double, 2>::Identity();
            // u points along axisDirection and v is u turned a quarter turn. The semi-axes are 4
            // along u and 4·ratio along v.
            const dvec2 u(std::cos(direction), std::sin(direction));
            const dvec2 v(-u.y, u.x);
            // Sampling steps are 2π/20000 ≈ 3.1e-4, so an extreme is missed by at most about
            // 4·(1.6e-4)² ≈ 1e-7, well inside the 1e-6 slack.
            const int n = 20000;
            for (int i = 0; i < n; ++i) {
                const double t = 2 * kPi * i / n;
                sampled.Extend(e.centre + 4 * std::cos(t) * u + 4 * ratio * std::sin(t) * v);
            }
            const double slack = 1e-6; // sampled extremes lie just inside the true ones
            // The computed box must contain every sample, up to rounding, and must also lie within
            // the slack of them, so it is both safe and tight.
            EXPECT_LE(box.min.x, sampled.min.x + 1e-12);
            EXPECT_LE(box.min.y, sampled.min.y + 1e-12);
            EXPECT_GE(box.max.x, sampled.max.x - 1e-12);
            EXPECT_GE(box.max.y, sampled.max.y - 1e-12);
            EXPECT_NEAR(box.min.x, sampled.min.x, slack);
            EXPECT_NEAR(box.min.y, sampled.min.y, slack);
            EXPECT_NEAR(box.max.x, sampled.max.x, slack);
            EXPECT_NEAR(box.max.y, sampled.max.y, slack);
        }
    }
}

TEST(ElementBounds, ElementsOwnBoundsAreTheEmptyBoxAndItsTransformDoesNothing) {
    // BareElement inherits Element's defaults, so its bounds stay the empty box even after a
    // translation.
    auto bare = std::make_shared<BareElement>();
    EXPECT_EQ(bare->Bounds(), Box::Identity());
    bare->ApplyTransform(Translation(1, 1));
    EXPECT_EQ(bare->GetType(), ElementType::Line);
    // The CRTP accessor must return the same object, not a copy.
    EXPECT_EQ(&bare->derived(), bare.get());
    AABB<double, 2> united = bare->Bounds();
    // Adding a box to the empty box gives that box unchanged, so empty bounds never widen a union.
    united += AABB<double, 2>::FromPoints(dvec2(1, 2));
    EXPECT_EQ(united, Box::FromPoints(dvec2(1, 2)));
}

TEST(ElementBounds, EmptyGeometryGivesTheEmptyBox) {
    // Default-constructed shapes and curves have no vertices, so their bounds must be the empty
    // box rather than a box around the origin.
    EXPECT_EQ(PolyLineElement().Bounds(), Box::Identity());
    EXPECT_EQ(HatchElement().Bounds(), Box::Identity());
    EXPECT_EQ(ZoneElement().Bounds(), Box::Identity());
}

// ---- Transforms ----

TEST(ElementTransform, TranslationMovesPointsAndCentresAndKeepsRadiiAndAngles) {
    // A translation is a similarity, so circular parts are accepted. Only positions move, and
    // radii, angles and sweeps stay the same.
    const glm::dmat3 m = Translation(5, -2);

    LineElement line;
    line.segment = {1, 1, 2, 3};
    line.ApplyTransform(m);
    EXPECT_VEC_NEAR(line.segment.start, 6, -1);
    EXPECT_VEC_NEAR(line.segment.end, 7, 1);

    ArcElement arc;
    arc.arc = CircularArc2<double>(1, 2, 3, 0.25, -1.5);
    arc.axisDirection = 0.75;
    arc.ApplyTransform(m);
    // (1, 2) + (5, -2) = (6, 0).
    EXPECT_VEC_NEAR(arc.arc.center, 6, 0);
    EXPECT_DOUBLE_EQ(arc.arc.radius, 3);
    EXPECT_NEAR(arc.arc.startAngle, 0.25, kNear);
    EXPECT_DOUBLE_EQ(arc.arc.sweep, -1.5);
    EXPECT_NEAR(arc.axisDirection, 0.75, kNear);

    CircleOrEllipseElement circle;
    circle.centre = {-1, -1};
    circle.radius = 2;
    circle.axisDirection = 0.5;
    circle.axisRatio = 0.25;
    circle.ApplyTransform(m);
    EXPECT_VEC_NEAR(circle.centre, 4, -3);
    EXPECT_DOUBLE_EQ(circle.radius, 2);
    EXPECT_NEAR(circle.axisDirection, 0.5, kNear);
    EXPECT_DOUBLE_EQ(circle.axisRatio, 0.25);

    HatchElement hatch;
    hatch.shape = Shape2<double>(HalfDisc(), {Polygon({{0.1, 0}, {0.5, 0}, {0.5, 0.5}})});
    hatch.ApplyTransform(m);
    const auto& outer = hatch.shape.OuterLoop();
    // Vertex 0, (0, 1), moves to (5, -1), and vertex 1, (0, -1), moves to (5, -3). The arc centre
    // moves from the origin to (5, -2).
    EXPECT_VEC_NEAR(outer.GetVertexAt(0), 5, -1);
    EXPECT_VEC_NEAR(outer.GetVertexAt(1), 5, -3);
    ASSERT_EQ(outer.Arcs().size(), 1u);
    EXPECT_VEC_NEAR(outer.Arcs()[0].center, 5, -2);
    EXPECT_DOUBLE_EQ(outer.Arcs()[0].radius, 1);
    // Inner loop vertex 2, (0.5, 0.5), moves to (5.5, -1.5), so holes move along with the outer
    // loop.
    EXPECT_VEC_NEAR(hatch.shape.GetInnerLoop(0).GetVertexAt(2), 5.5, -1.5);

    HotspotElement hotspot;
    hotspot.position = {0, 0};
    hotspot.ApplyTransform(m);
    EXPECT_VEC_NEAR(hotspot.position, 5, -2);
}

TEST(ElementTransform, RotationWithScaleTurnsAnglesAndScalesRadii) {
    // A quarter turn counter-clockwise and a scale of 2 about the origin, then a shift.
    const glm::dmat3 m = Linear({0, 2}, {-2, 0}, {1, 1});

    ArcElement arc;
    arc.arc = CircularArc2<double>(1, 0, 1, 0.2, 1.0);
    arc.axisDirection = 0.3;
    const CircularArc2<double> before = arc.arc;
    arc.ApplyTransform(m);
    // Centre (1, 0) maps to 1·(0, 2) + (1, 1) = (1, 3). The radius doubles. The sweep keeps its
    // sign because a rotation keeps orientation.
    EXPECT_VEC_NEAR(arc.arc.center, 1, 3);
    EXPECT_DOUBLE_EQ(arc.arc.radius, 2);
    EXPECT_DOUBLE_EQ(arc.arc.sweep, 1.0);
    EXPECT_NEAR(arc.axisDirection, 0.3 + kPi / 2, kNear);
    // The arc still runs between the images of its old end points.
    EXPECT_VEC_NEAR(arc.arc.Start(), Apply(m, before.Start()).x, Apply(m, before.Start()).y);
    EXPECT_VEC_NEAR(arc.arc.End(), Apply(m, before.End()).x, Apply(m, before.End()).y);

    CircleOrEllipseElement ellipse;
    ellipse.centre = {1, 0};
    ellipse.radius = 1.5;
    ellipse.axisDirection = 0.3;
    ellipse.axisRatio = 0.5;
    const dvec2 axisEnd = ellipse.centre + 1.5 * dvec2(std::cos(0.3), std::sin(0.3));
    ellipse.ApplyTransform(m);
    EXPECT_VEC_NEAR(ellipse.centre, 1, 3);
    EXPECT_DOUBLE_EQ(ellipse.radius, 3);
    // Uniform scaling changes both semi-axes by the same factor, so only the radius changes and
    // the ratio stays the same.
    EXPECT_DOUBLE_EQ(ellipse.axisRatio, 0.5);
    // Rebuilds the tip of the major axis from the new centre, radius and direction, and checks it
    // against the mapped old tip.
    const dvec2 movedAxisEnd = ellipse.centre + 3.0 * dvec2(std::cos(ellipse.axisDirection),
                                                            std::sin(ellipse.axisDirection));
    EXPECT_VEC_NEAR(movedAxisEnd, Apply(m, axisEnd).x, Apply(m, axisEnd).y);
}

TEST(ElementTransform, ReflectionMirrorsAnglesAndNegatesSweeps) {
    const glm::dmat3 mirrorX = Linear({-1, 0}, {0, 1}); // x becomes -x

    ArcElement arc;
    arc.arc = CircularArc2<double>(2, 1, 1, 0.2, 1.0);
    arc.axisDirection = 0.4;
    const CircularArc2<double> before = arc.arc;
    arc.ApplyTransform(mirrorX);
    EXPECT_VEC_NEAR(arc.arc.center, -2, 1);
    // A mirror reverses orientation, so the sweep changes sign. A direction θ maps to π − θ
    // because its cosine changes sign.
    EXPECT_DOUBLE_EQ(arc.arc.sweep, -1.0);
    EXPECT_NEAR(arc.axisDirection, kPi - 0.4, kNear);
    EXPECT_VEC_NEAR(arc.arc.Start(), -before.Start().x, before.Start().y);
    EXPECT_VEC_NEAR(arc.arc.End(), -before.End().x, before.End().y);

    CircleOrEllipseElement circle;
    circle.centre = {3, -1};
    circle.radius = 1;
    circle.axisDirection = 0.4;
    circle.ApplyTransform(mirrorX);
    EXPECT_VEC_NEAR(circle.centre, -3, -1);
    EXPECT_DOUBLE_EQ(circle.radius, 1);
    EXPECT_NEAR(circle.axisDirection, kPi - 0.4, kNear);
}

TEST(ElementTransform, ZoneStampMovesWithItsShape) {
    // One pure translation and one quarter turn with a shift, so the stamp has to follow rotation
    // as well as translation.
    const glm::dmat3 moves[] = {Translation(3, 4), Linear({0, 1}, {-1, 0}, {2, 0})};
    for (const glm::dmat3& m : moves) {
        ZoneElement zone;
        zone.shape = Shape2<double>(Polygon({{0, 0}, {4, 0}, {4, 3}, {0, 3}}));
        zone.stampPosition = {2, 1.5};
        zone.ApplyTransform(m);
        EXPECT_VEC_NEAR(zone.stampPosition, Apply(m, {2, 1.5}).x, Apply(m, {2, 1.5}).y);
        EXPECT_VEC_NEAR(zone.shape.OuterLoop().GetVertexAt(2), Apply(m, {4, 3}).x,
                        Apply(m, {4, 3}).y);
    }
}

TEST(ElementTransform, PointElementsFollowProjectiveMatricesWithDivision) {
    glm::dmat3 m(1.0);
    // m[0][2] is row 2 of the first column, so w = x + 1. This makes the matrix projective.
    m[0][2] = 1.0; // w = x + 1
    m[2][0] = 2.0; // x' = x + 2
    TextElement text;
    text.position = {1, 4};
    text.angle = 0.7;
    text.pen = 3;
    text.text = "abc";
    text.ApplyTransform(m);
    // (1, 4) maps to x' = 3, y' = 4 and w = 2. Angle, pen and text are not changed by the
    // transform.
    EXPECT_VEC_NEAR(text.position, 1.5, 2); // (3, 4) / 2
    EXPECT_DOUBLE_EQ(text.angle, 0.7);
    EXPECT_EQ(text.pen, 3);
    EXPECT_EQ(text.text, "abc");

    HotspotElement hotspot;
    hotspot.position = {3, 0};
    hotspot.ApplyTransform(m);
    EXPECT_VEC_NEAR(hotspot.position, 1.25, 0); // (5, 0) / 4

    LineElement line;
    line.segment = {0, 0, 1, 1};
    line.ApplyTransform(m);
    // (0, 0) has w = 1 and maps to (2, 0). (1, 1) maps to (3, 1) with w = 2, giving (1.5, 0.5).
    EXPECT_VEC_NEAR(line.segment.start, 2, 0);
    EXPECT_VEC_NEAR(line.segment.end, 1.5, 0.5);
}

TEST(ElementTransform, CircularGeometryRefusesTransformsThatAreNotSimilaritiesAndStaysPut) {
    const glm::dmat3 refused[] = {
        Linear({2, 0}, {0, 1}),                  // stretch along x
        Linear({1, 0}, {0.5, 1}),                // shear
        glm::dmat3(1, 0, 0.1, 0, 1, 0, 0, 0, 1), // perspective
    };
    for (const glm::dmat3& m : refused) {
        // These three entries differ between the stretch, the shear and the perspective matrix, so
        // the trace identifies the failing matrix.
        SCOPED_TRACE(testing::Message()
                     << "matrix " << m[0][0] << "," << m[1][0] << "," << m[0][2]);
        ArcElement arc;
        arc.arc = CircularArc2<double>(1, 2, 3, 0.5, 1);
        arc.axisDirection = 0.25;
        EXPECT_THAT([&] { arc.ApplyTransform(m); },
                    ThrowsMessage<GeometryException>(StrEq(kNotSimilarity)));
        // After the throw, the arc and its axis direction still hold their old values, so a
        // refused transform leaves no partial change.
        EXPECT_EQ(arc.arc, CircularArc2<double>(1, 2, 3, 0.5, 1));
        EXPECT_EQ(arc.axisDirection, 0.25);

        CircleOrEllipseElement circle;
        circle.centre = {1, 2};
        circle.radius = 3;
        circle.axisDirection = 0.25;
        EXPECT_THAT([&] { circle.ApplyTransform(m); },
                    ThrowsMessage<GeometryException>(StrEq(kNotSimilarity)));
        EXPECT_EQ(circle.centre, dvec2(1, 2));
        EXPECT_EQ(circle.radius, 3);
        EXPECT_EQ(circle.axisDirection, 0.25);

        ZoneElement zone;
        // The outer loop has only straight edges, but the hole contains an arc. The whole zone is
        // refused, and its stamp and outer vertices stay where they were.
        zone.shape = Shape2<double>(Polygon({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}), {HalfDisc()});
        zone.stampPosition = {1, 1};
        EXPECT_THAT([&] { zone.ApplyTransform(m); },
                    ThrowsMessage<GeometryException>(StrEq(kNotSimilarity)));
        EXPECT_EQ(zone.stampPosition, dvec2(1, 1));
        EXPECT_EQ(zone.shape.OuterLoop().GetVertexAt(1), dvec2(2, -2));

        PolyLineElement polyline;
        PolyBuilder2<double> builder;
        builder.AppendSegment(CircularArc2<double>(0, 0, 1, 0, kPi / 2));
        polyline.curve = PolyCurve2<double>(std::move(builder));
        EXPECT_THAT([&] { polyline.ApplyTransform(m); },
                    ThrowsMessage<GeometryException>(StrEq(kNotSimilarity)));
        // Vertex 0 is the arc's start at angle 0 on the unit circle, (1, 0), and it must not have
        // moved.
        EXPECT_VEC_NEAR(polyline.curve.GetVertexAt(0), 1, 0);
    }
}

TEST(ElementTransform, StraightShapesFollowAnyMatrix) {
    HatchElement hatch;
    hatch.shape = Shape2<double>(Polygon({{0, 0}, {1, 0}, {1, 1}}));
    // Loops without arcs accept a shear. (1, 1) maps to 1·(2, 0) + 1·(0.5, 1) = (2.5, 1).
    hatch.ApplyTransform(Linear({2, 0}, {0.5, 1}));
    EXPECT_VEC_NEAR(hatch.shape.OuterLoop().GetVertexAt(2), 2.5, 1);
}
