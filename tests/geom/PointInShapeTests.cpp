// Point in shape and 3D polygon projection.
#include "GeomTestSupport.hpp"

#include <algorithm>
#include <vector>

using namespace lumvex::geom;
using namespace geomtest;

namespace {

using Builder = PolyBuilder2<double>;
using Loop = Loop2<double>;
using Shape = Shape2<double>;
using Projector = Polygon3DProjector<V3, V2>;

// Polygon builds a closed loop from a point list. Reversed feeds the same points in the opposite
// order, giving the opposite winding.
Loop Polygon(std::vector<V2> points) { return Loop(Builder(std::move(points))); }
Loop Reversed(std::vector<V2> points) {
    std::reverse(points.begin(), points.end());
    return Polygon(std::move(points));
}
Shape Region(Loop outer, std::vector<Loop> holes = {}) {
    return Shape(std::move(outer), std::move(holes));
}

const std::vector<V2> kUnitSquare = {V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1)};

struct PointCase {
    const char* name;
    V2 p;
    bool inside;
};

// IsPointInside gives the same answer for windings of +1 and -1, so only whether the winding is
// non-zero matters. The y boundary fits the point being raised by e1 before counting: on y = 1 the
// raised point is above the top edge, while at 1 - 2e-5 it stays below. The x boundary has no such
// margin, since 1 - 1e-9 already counts as inside the right edge.
TEST(PointInShape, UnitSquareInBothWindings) {
    const PointCase cases[] = {
        {"centre", V2(0.5, 0.5), true},
        {"right of it", V2(2, 0.5), false},
        {"left of it", V2(-1, 0.5), false},
        {"above it", V2(0.5, 2), false},
        {"below it", V2(0.5, -1), false},
        // On the boundary: lower and left edges count as inside, upper and right as outside.
        {"right edge", V2(1, 0.5), false},
        {"left edge", V2(0, 0.5), true},
        {"bottom edge", V2(0.5, 0), true},
        {"top edge", V2(0.5, 1), false},
        {"just inside the top edge", V2(0.5, 1 - 2e-5), true},
        {"just inside the right edge", V2(1 - 1e-9, 0.5), true},
    };
    const Shape ccw = Region(Polygon(kUnitSquare));
    const Shape cw = Region(Reversed(kUnitSquare));
    EXPECT_EQ(Shape::Winding(ccw.OuterLoop(), V2(0.5, 0.5)), 1);
    EXPECT_EQ(Shape::Winding(cw.OuterLoop(), V2(0.5, 0.5)), -1);
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ccw.IsPointInside(c.p), c.inside) << "counter-clockwise";
        EXPECT_EQ(cw.IsPointInside(c.p), c.inside) << "clockwise";
    }
}

TEST(PointInShape, NoCrossingIsLostNearTheTolerance) {
    // e1 is read from the comparer, so the vertex below sits exactly at p.y + e1 whatever the
    // default is.
    const double e1 = ApproximateComparer<double>::DefaultComparer().eps1;
    const V2 p(0.5, 0.5);
    // A vertex exactly at the lifted height of the point, on the right side.
    const std::vector<V2> splitSide = {V2(0, 0), V2(1, 0), V2(1, p.y + e1), V2(1, 1), V2(0, 1)};
    // A short square: the point is 0.5 mm from its right edge.
    const std::vector<V2> small = {V2(0, 0), V2(0.01, 0), V2(0.01, 0.01), V2(0, 0.01)};
    // The point is half a unit left of a nearly flat edge whose line passes very close to it.
    const std::vector<V2> flatEdge = {V2(0.5, -0.000001), V2(1.5, 0.000015), V2(1.5, 5),
                                      V2(-5, 5),          V2(-5, -5),        V2(0.5, -5)};
    const struct {
        const char* name;
        std::vector<V2> loop;
        V2 p;
        bool inside;
    } cases[] = {
        {"vertex at the lifted height", splitSide, p, true},
        {"0.5 mm inside a short edge", small, V2(0.0095, 0.005), true},
        {"0.5 mm outside a short edge", small, V2(0.0105, 0.005), false},
        {"near the line of a flat edge", flatEdge, V2(0, 0), true},
        {"beyond the flat edge", flatEdge, V2(2, 0), false},
    };
    // The split side puts a vertex exactly on the raised point's height, and the result must still
    // be inside. The 0.01-wide square checks that a margin of 0.0005, fifty times e1, is decided
    // by position. The flat edge's line at x = 0 passes about 9e-6 below the origin (-0.000001 -
    // 0.5·0.000016), within e1, although the edge itself starts at x = 0.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Region(Polygon(c.loop)).IsPointInside(c.p), c.inside) << "counter-clockwise";
        EXPECT_EQ(Region(Reversed(c.loop)).IsPointInside(c.p), c.inside) << "clockwise";
    }
}

TEST(PointInShape, LoopEndingNearItsStartKeepsItsClosingGap) {
    // The last vertex lies within e1 of the first, so nothing is appended when the loop is
    // made; the gap between them is still an edge of the loop. The points lie just below the
    // corner at (0, 0), where only that gap separates them from the loop.
    const struct {
        const char* name;
        double lastY;
        V2 p;
        bool inside;
    } cases[] = {
        {"gap of 1e-6, left of the corner", 0.000001, V2(-1, -0.0000095), false},
        {"gap of 1e-9, left of the corner", 1e-9, V2(-1, -0.0000099995), false},
        {"gap of 1e-6, in the square", 0.000001, V2(0.5, 0.5), true},
        {"gap of 1e-6, right of the square", 0.000001, V2(2, 0.5), false},
    };
    // With e1 at 1e-5, the first point is raised to y = 0.0000005, which lies within the gap from
    // (0, 0) to (0, 0.000001). The ray to the right crosses both that gap and the right side, two
    // crossings, so the point is outside; without the gap edge it would meet only the right side.
    // The 1e-9 row repeats this with a raised y of 5e-10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<V2> points = kUnitSquare;
        points.push_back(V2(0, c.lastY));
        const Shape ccw = Region(Polygon(points));
        const Shape cw = Region(Reversed(points));
        // Five vertices means the near-duplicate end is kept as its own vertex and not merged with
        // the first.
        ASSERT_EQ(ccw.OuterLoop().VertexCount(), 5u);
        ASSERT_EQ(cw.OuterLoop().VertexCount(), 5u);
        EXPECT_EQ(ccw.IsPointInside(c.p), c.inside) << "counter-clockwise";
        EXPECT_EQ(cw.IsPointInside(c.p), c.inside) << "clockwise";
    }
}

TEST(PointInShape, HolesExcludeWhicheverWayTheyAreWound) {
    const std::vector<V2> outer = {V2(0, 0), V2(4, 0), V2(4, 4), V2(0, 4)};
    const std::vector<V2> hole = {V2(1, 1), V2(3, 1), V2(3, 3), V2(1, 3)};
    const std::vector<V2> secondHole = {V2(3.2, 3.2), V2(3.8, 3.2), V2(3.8, 3.8), V2(3.2, 3.8)};
    const PointCase cases[] = {
        {"in the hole", V2(2, 2), false},
        {"between outer and hole", V2(0.5, 0.5), true},
        {"in the second hole", V2(3.5, 3.5), false},
        {"outside", V2(5, 2), false},
    };
    // All four pairings of outer and hole winding are tried. The second hole is always wound
    // opposite to the first, so each shape mixes both windings among its holes.
    for (bool outerCcw : {true, false})
        for (bool holeCcw : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "outer " << (outerCcw ? "ccw" : "cw") << ", holes "
                                              << (holeCcw ? "ccw" : "cw"));
            const Shape shape = Region(outerCcw ? Polygon(outer) : Reversed(outer),
                                       {holeCcw ? Polygon(hole) : Reversed(hole),
                                        holeCcw ? Reversed(secondHole) : Polygon(secondHole)});
            for (const PointCase& c : cases) {
                SCOPED_TRACE(c.name);
                EXPECT_EQ(shape.IsPointInside(c.p), c.inside);
            }
        }
    // A shape with no loops contains no point.
    EXPECT_FALSE(Shape().IsPointInside(V2(0, 0)));
}

TEST(PointInShape, ArcEdgesCountTheirBulge) {
    // A half disc: the diameter from (-1, 0) to (1, 0), then the upper half circle back.
    Builder b;
    b.AppendSegment(Segment(-1, 0, 1, 0));
    // The arc arguments are centre x, centre y, radius, start angle and sweep, so this arc starts
    // at (1, 0) and sweeps π counter-clockwise to (-1, 0).
    b.AppendSegment(Arc(0, 0, 1, 0, kPi));
    const Shape halfDisc = Region(Loop(std::move(b)));
    // The same outline run clockwise: the arc is joined by its end.
    Builder r;
    r.AppendSegment(Segment(1, 0, -1, 0));
    r.AppendSegment(Arc(0, 0, 1, 0, kPi));
    const Shape reversed = Region(Loop(std::move(r)));
    // The segment ends at (-1, 0) while the arc starts at (1, 0), giving the vertices (1, 0), (-1,
    // 0) and back to (1, 0).
    ASSERT_EQ(reversed.OuterLoop().Vertices(), (std::vector<V2>{V2(1, 0), V2(-1, 0), V2(1, 0)}));
    // "beside the bulge" (0.9, 0.5) is outside because 0.81 + 0.25 = 1.06 > 1, even though it lies
    // within the diameter's x range and below the top.
    const PointCase cases[] = {
        {"under the top", V2(0, 0.5), true},          {"near the right end", V2(0.9, 0.3), true},
        {"near the left end", V2(-0.9, 0.3), true},   {"beyond the bulge", V2(0, 1.1), false},
        {"beside the bulge", V2(0.9, 0.5), false},    {"below the diameter", V2(0, -0.5), false},
        {"right of the circle", V2(1.5, 0.5), false},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(halfDisc.IsPointInside(c.p), c.inside);
        EXPECT_EQ(reversed.IsPointInside(c.p), c.inside);
    }
}

TEST(PointInPolygonEdgeVisitor, VisitsEdgesThroughTheCurveProtocol) {
    // The arc's own end points are used when it is visited alone.
    PointInPolygonEdgeVisitor<V2> visitor(V2(0, 0.5));
    visitor.VisitInvariant(Segment(-1, 0, 1, 0));
    visitor.VisitInvariant(Arc(0, 0, 1, 0, kPi));
    EXPECT_EQ(visitor.winding, 1);
    PointInPolygonEdgeVisitor<V2> outside(V2(0, 1.5));
    const Loop square = Polygon(kUnitSquare);
    // ForEachEdge hands every edge of the loop to the visitor. (0, 1.5) is above the square, so
    // the contributions cancel to 0.
    square.ForEachEdge(outside);
    EXPECT_EQ(outside.winding, 0);
    PointInPolygonEdgeVisitor<V2> inside(V2(0.5, 0.5));
    square.ForEachEdge(inside);
    EXPECT_EQ(inside.winding, 1);
    EXPECT_EQ(inside.point, V2(0.5, 0.5));
}

// Arcs against a finely segmented copy of the same loop.

struct ArcLoop {
    const char* name;
    std::vector<VariantCurve2<double>> curves; // in loop order, each running forwards
};

// A segment is reversed by swapping its ends, and an arc through its own Reversed.
VariantCurve2<double> ReverseCurve(const VariantCurve2<double>& curve) {
    auto reverse = MakeMatchCurveVisitor(
        [](const Segment& s) { return VariantCurve2<double>(Segment(s.end, s.start)); },
        [](const Arc& a) { return VariantCurve2<double>(a.Reversed()); });
    return ApplyCurveVisitor(reverse, curve);
}

// The curves joined in order, or in reverse order: the first one turned round, every later one
// joined by its end.
Loop Build(const std::vector<VariantCurve2<double>>& curves, bool backwards) {
    Builder b;
    if (backwards) {
        // curves must not be empty: back() is the first curve of the reversed walk, and rbegin() +
        // 1 starts after it.
        b.AppendSegment(ReverseCurve(curves.back()));
        for (auto it = curves.rbegin() + 1; it != curves.rend(); ++it)
            b.AppendSegment(*it);
    } else
        for (const auto& c : curves)
            b.AppendSegment(c);
    return Loop(std::move(b));
}

// Every arc edge replaced by n chords, walked along the stored arc.
Loop Segmented(const Loop& loop, int n) {
    std::vector<V2> points;
    for (std::size_t k = 0; k < loop.EdgeCount(); ++k) {
        points.push_back(loop.Vertices()[k]);
        if (const Arc* arc = loop.TryGetEdge<Arc>(k))
            for (int i = 1; i < n; ++i)
                points.push_back(arc->PointAt(arc->startAngle + arc->sweep * i / n));
    }
    points.push_back(loop.LastVertex());
    return Loop(Builder(std::move(points)));
}

double DistanceToOutline(const Loop& segmented, const V2& p) {
    // 1e300 exceeds any distance in these tests, so the first chord always replaces it.
    double best = 1e300;
    for (std::size_t k = 0; k + 1 < segmented.VertexCount(); ++k) {
        const V2 a = segmented.Vertices()[k];
        const V2 d = segmented.Vertices()[k + 1] - a;
        const double len2 = d.x * d.x + d.y * d.y;
        // t is the projection of p onto the chord, clamped to [0, 1] so that the nearest point
        // stays on the chord. A zero-length chord uses its start.
        double t = len2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2 : 0;
        t = std::min(1.0, std::max(0.0, t));
        const V2 q = a + d * t - p;
        best = std::min(best, std::sqrt(q.x * q.x + q.y * q.y));
    }
    return best;
}

TEST(PointInShape, ArcWindingMatchesASegmentedCopy) {
    // With s = √0.5, the keyhole's slot sides end at (±s, -s) on the unit circle, where the arc
    // starts and ends.
    const double s = std::sqrt(0.5);
    const std::vector<ArcLoop> loops = {
        {"rounded square",
         {Segment(1, 0, 3, 0), Arc(3, 1, 1, -kPi / 2, kPi / 2), Segment(4, 1, 4, 3),
          Arc(3, 3, 1, 0, kPi / 2), Segment(3, 4, 1, 4), Arc(1, 3, 1, kPi / 2, kPi / 2),
          Segment(0, 3, 0, 1), Arc(1, 1, 1, kPi, kPi / 2)}},
        {"bite taken out (concave arc)",
         {Segment(0, 0, 4, 0), Segment(4, 0, 4, 4), Arc(2, 4, 2, 0, -kPi), Segment(0, 4, 0, 0)}},
        {"keyhole (major arc)",
         {Segment(-s, -3, s, -3), Segment(s, -3, s, -s), Arc(0, 0, 1, -kPi / 4, 3 * kPi / 2),
          Segment(-s, -s, -s, -3)}},
        {"clockwise lens",
         {Arc(0, -1, 2, 5 * kPi / 6, -2 * kPi / 3), Arc(0, 1, 2, -kPi / 6, -2 * kPi / 3)}},
        {"full turn of a spiral-like arc",
         {Segment(0, 0, 2, 0), Arc(1, 0, 1, 0, 2 * kPi), Segment(2, 0, 2, -1),
          Segment(2, -1, 0, -1), Segment(0, -1, 0, 0)}},
    };
    const double step = 0.125;
    for (const ArcLoop& l : loops) {
        for (bool backwards : {false, true}) {
            SCOPED_TRACE(::testing::Message() << l.name << (backwards ? ", reversed" : ""));
            const Loop loop = Build(l.curves, backwards);
            ASSERT_GT(loop.ArcCount(), 0u);
            // With 256 chords per arc, a chord strays from its arc by at most r·θ²/8 for the
            // per-chord angle θ. The worst case here, the full turn, gives 1·(2π/256)²/8 ≈ 7.5e-5,
            // well inside the 1e-3 band skipped below, so the fine copy's winding serves as the
            // reference.
            const Loop fine = Segmented(loop, 256);
            const Box2 box = fine.Bounds();
            int compared = 0;
            int inside = 0;
            // The grid spans the bounds widened by 0.5 on each side, in steps of 0.125.
            const int columns = static_cast<int>((box.max.x - box.min.x + 1) / step);
            const int rows = static_cast<int>((box.max.y - box.min.y + 1) / step);
            for (int i = 0; i <= columns; ++i)
                for (int j = 0; j <= rows; ++j) {
                    // A grid offset so that no point falls on the axis-aligned edges.
                    const V2 p(box.min.x - 0.5 + i * step + 0.013,
                               box.min.y - 0.5 + j * step + 0.007);
                    // Points this close to the outline could fall on different sides of an arc and
                    // its chords, so they are not compared.
                    if (DistanceToOutline(fine, p) < 1e-3)
                        continue;
                    ++compared;
                    const int expected = Shape::Winding(fine, p);
                    inside += expected != 0;
                    ASSERT_EQ(Shape::Winding(loop, p), expected)
                        << "at (" << p.x << ", " << p.y << ")";
                }
            // These floors catch a grid that misses the loop or lands mostly outside it.
            EXPECT_GT(compared, 100);
            EXPECT_GT(inside, 10);
        }
    }
}

// Projection

TEST(Polygon3DProjector, DropsTheDominantAxisOfTheNormalisedNormal) {
    // plane names the kept pair of axes: 0 keeps x and y, 1 keeps x and z, and 2 keeps y and z. It
    // drops the axis where the normalised normal's absolute value is largest, and ties go to the
    // later axis: (1, 1, 0) gives 1, while (1, 0, 1) and (0, 1, 1) give 0. Components within e1
    // after normalising count as a tie. For example, (0.6, 0.3, 0.599995) has length 0.9, so x and
    // z differ by about 5.6e-6 and z wins.
    const struct {
        V3 normal;
        int plane;
    } cases[] = {
        {V3(1, 0, 0), 2},
        {V3(0, 1, 0), 1},
        {V3(0, 0, 1), 0},
        {V3(1, 1, 0), 1},
        {V3(1, 0, 1), 0},
        {V3(0, 1, 1), 0},
        {V3(0.6, 0.3, 0.599995), 0},
        {V3(-3, 1, 1), 2},
        {V3(0, -2, 1), 1},
        {V3(0, 0, 0), 0},
        // Normalised first: a tiny normal still has a dominant axis, and a long one's
        // difference shrinks below e1.
        {V3(1e-6, 0, 0), 2},
        {V3(0, 1e-7, 0), 1},
        {V3(1000, 999.995, 0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.normal));
        // Signs are ignored, so (-3, 1, 1) drops x. The zero normal gives plane 0.
        EXPECT_EQ(Projector(c.normal).plane, c.plane);
    }
}

TEST(Polygon3DProjector, ProjectsOntoTheChosenPlane) {
    const struct {
        V3 normal;
        V2 projected;
    } cases[] = {
        {V3(0, 0, 1), V2(1, 2)},
        {V3(0, 1, 0), V2(1, 3)},
        {V3(1, 0, 0), V2(2, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.normal));
        EXPECT_EQ(Projector(c.normal).Project(V3(1, 2, 3)), c.projected);
    }
    // Plane 7 matches none of the three and projects to (0, 0).
    Projector unknown(V3(0, 0, 1));
    unknown.plane = 7;
    EXPECT_EQ(unknown.Project(V3(1, 2, 3)), V2(0, 0));
}

} // namespace
