// Poly-curve storage, the builder's joins, loops and their copies.
#include "GeomTestSupport.hpp"

#include <gmock/gmock.h>
#include <memory>
#include <type_traits>
#include <vector>

using namespace lumvex::geom;
using namespace geomtest;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

using Builder = PolyBuilder2<double>;
using Curve = PolyCurve2<double>;
using Loop = Loop2<double>;
using Shape = Shape2<double>;

// The exact text that PolyBuildException carries when an appended curve meets the builder's last
// vertex at neither end; StrEq compares it character for character, so it must match the library's
// message exactly.
const char* kMismatch = "Segment point mismatch!";
// The exact text GeometryException carries when InplaceTransform gets a matrix that is not a
// similarity while the curve holds arcs; it is compared character for character like kMismatch.
const char* kNotSimilarity = "Circular arcs can only be transformed by a similarity!";

// Every edge points into the curve's own storage: straight edge k at vertex k, the j-th circular
// edge at arc j.
template <typename C> void ExpectEdgesPointIntoOwnStorage(const C& curve) {
    // The check compares addresses, not values, so an edge that still points into a source
    // object's storage after a copy or move fails here even when the values it reads are equal.
    const auto& vertices = curve.Vertices();
    const auto& arcs = curve.Arcs();
    // A curve with edges has one vertex more than it has edges; the assertion stops the helper
    // before vertices[k] is read for a mismatched curve.
    ASSERT_EQ(curve.EdgeCount() + 1, curve.VertexCount());
    std::size_t arc = 0;
    for (std::size_t k = 0; k < curve.EdgeCount(); ++k) {
        SCOPED_TRACE(::testing::Message() << "edge " << k);
        const auto& edge = curve.Edges()[k];
        // Alternative 0 of the edge variant is the straight edge; every other edge is taken as an
        // arc, and arcs are consumed in edge order, so the j-th arc edge must point at arcs[j].
        if (edge.Variant().which() == 0) {
            EXPECT_EQ(boost::get<const Segment*>(edge), Segment::Cast(&vertices[k]));
        } else {
            // Stops before indexing past the arc storage when more edges are arcs than arcs are
            // stored.
            ASSERT_LT(arc, arcs.size());
            EXPECT_EQ(boost::get<const Arc*>(edge), &arcs[arc]);
            ++arc;
        }
    }
    // Every stored arc must be used by exactly one edge, so a leftover arc in storage fails here.
    EXPECT_EQ(arc, arcs.size());
}

// Every arc edge runs from vertex k to vertex k + 1.
template <typename C> void ExpectArcsFollowTheirVertices(const C& curve, double tolerance) {
    // TryGetEdge gives null for straight edges, so only arc edges are checked; the template
    // keyword is needed because the curve type is a dependent type.
    for (std::size_t k = 0; k < curve.EdgeCount(); ++k) {
        if (const Arc* arc = curve.template TryGetEdge<Arc>(k)) {
            SCOPED_TRACE(::testing::Message() << "arc edge " << k);
            // The arc ends are computed from centre, radius and angles through trigonometry, so
            // they are compared within a tolerance rather than exactly.
            EXPECT_TRUE(Near(arc->Start(), curve.Vertices()[k], tolerance));
            EXPECT_TRUE(Near(arc->End(), curve.Vertices()[k + 1], tolerance));
        }
    }
}

// Each consecutive pair of points becomes a straight edge: three points give two edges, and one
// point gives none.
Builder Points(std::vector<V2> points) { return Builder(std::move(points)); }

// Square (0, 0)-(2, 2) whose right side bulges out to x = 3 (a half circle, counter-clockwise).
Loop RoundedLoop() {
    Builder b;
    b.AppendSegment(Segment(0, 0, 2, 0));
    // Centre (2, 1), radius 1, start angle -pi/2, sweep pi: the arc runs (2, 0) -> (3, 1) -> (2,
    // 2), so it joins the first segment's end and the third segment's start.
    b.AppendSegment(Arc(2, 1, 1, -kPi / 2, kPi));
    b.AppendSegment(Segment(2, 2, 0, 2));
    // The loop adds the closing edge (0, 2) -> (0, 0), giving 5 vertices and 4 edges, of which
    // only edge 1 is an arc.
    return Loop(std::move(b));
}

TEST(PolyCurveData2, AppendedPointsMakeStraightEdges) {
    Builder b;
    // The first point makes a vertex but no edge; every later point adds one straight edge from
    // the previous vertex.
    b.AppendPoint(V2(0, 0), Builder::DefaultApx());
    EXPECT_EQ(b.EdgeCount(), 0u);
    b.AppendPoint(1, 0);
    b.AppendPoint(V2(1, 1));
    EXPECT_EQ(b.VertexCount(), 3u);
    EXPECT_EQ(b.EdgeCount(), 2u);
    EXPECT_EQ(b.GetEdge<Segment>(1), Segment(1, 0, 1, 1));
    // Equal consecutive points are kept.
    b.AppendPoint(V2(1, 1));
    EXPECT_EQ(b.VertexCount(), 4u);
    EXPECT_EQ(b.GetEdge<Segment>(2), Segment(1, 1, 1, 1));
    ExpectEdgesPointIntoOwnStorage(b);
}

// A hundred appends force the vertex and arc vectors to reallocate several times, and after each
// reallocation every edge must be re-pointed at the new storage.
TEST(PolyCurveData2, EdgesFollowTheStorageWhenItGrows) {
    Builder b;
    for (int i = 0; i < 100; ++i) {
        // Steps 2, 5, ..., 98 append an arc through three points that starts at the current last
        // vertex, giving 33 arcs; every other step appends a plain point.
        if (i % 3 == 2)
            b.AppendSegment(Arc::FromPoints(b.LastVertex(), b.LastVertex() + V2(0.5, 0.3),
                                            b.LastVertex() + V2(1, 0), Builder::DefaultApx()));
        else
            b.AppendPoint(V2(i, i % 2));
    }
    EXPECT_GT(b.ArcCount(), 30u);
    ExpectEdgesPointIntoOwnStorage(b);
    ExpectArcsFollowTheirVertices(b, 1e-9);
    // Straight edges must read the current vertex values, not stale copies.
    for (std::size_t k = 0; k < b.EdgeCount(); ++k)
        if (const Segment* s = b.TryGetEdge<Segment>(k)) {
            EXPECT_EQ(s->start, b.GetVertexAt(k));
            EXPECT_EQ(s->end, b.GetVertexAt(k + 1));
        }
}

TEST(PolyCurveData2, ReadyContainersAndCounts) {
    // Three zero vertices and two default arcs are allocated, but no edge exists until one is set
    // explicitly.
    const PolyCurveData2<double, std::vector<V2>> sized(3, 2);
    EXPECT_EQ(sized.VertexCount(), 3u);
    EXPECT_EQ(sized.ArcCount(), 2u);
    EXPECT_EQ(sized.EdgeCount(), 0u);
    EXPECT_EQ(sized.GetVertexAt(2), V2(0, 0));
    const Builder fromPoints = Points({V2(0, 0), V2(1, 0), V2(1, 1)});
    EXPECT_EQ(fromPoints.EdgeCount(), 2u);
    EXPECT_EQ(Points({V2(4, 4)}).EdgeCount(), 0u);
    // A vertex container alone makes no edges; SetStraightEdge on the iterator to vertex 0 creates
    // edge 0 from vertices 0 and 1.
    PolyCurveData2<double, std::vector<V2>> plain(std::vector<V2>{V2(0, 0), V2(2, 0)});
    EXPECT_EQ(plain.EdgeCount(), 0u);
    plain.SetStraightEdge(plain.Vertices().begin());
    EXPECT_EQ(plain.GetEdge<Segment>(0), Segment(0, 0, 2, 0));
}

struct JoinCase {
    const char* name;
    std::vector<Segment> segments;
    std::vector<V2> vertices;
};

// A segment whose end, rather than its start, meets the last vertex is appended reversed. In the
// "second reversed" case, (1, 1)-(1, 0) ends at (1, 0), so only (1, 1) is added. The offsets 5e-6
// and 9e-6 fall within e1, and the existing vertex (1, 0) is kept.
TEST(PolyBuilder2, SegmentsJoinByEitherEnd) {
    const JoinCase cases[] = {
        {"in order", {Segment(0, 0, 1, 0), Segment(1, 0, 1, 1)}, {V2(0, 0), V2(1, 0), V2(1, 1)}},
        {"second reversed",
         {Segment(0, 0, 1, 0), Segment(1, 1, 1, 0), Segment(1, 1, 0, 0)},
         {V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 0)}},
        // The existing vertex stays as it is when the curve's end differs within e1.
        {"start within e1",
         {Segment(0, 0, 1, 0), Segment(1.000005, 0, 5, 5)},
         {V2(0, 0), V2(1, 0), V2(5, 5)}},
        {"end within e1",
         {Segment(0, 0, 1, 0), Segment(5, 5, 1, -0.000009)},
         {V2(0, 0), V2(1, 0), V2(5, 5)}},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        Builder b;
        for (const Segment& s : c.segments)
            b.AppendSegment(s, Builder::DefaultApx());
        // The vertices must be exactly equal, so an end that lies near the last vertex snaps to it
        // instead of adding a vertex.
        EXPECT_EQ(b.Vertices(), c.vertices);
        for (std::size_t k = 0; k < b.EdgeCount(); ++k)
            EXPECT_EQ(b.GetEdge<Segment>(k), Segment(c.vertices[k], c.vertices[k + 1]));
    }
}

// Each case starts from a builder holding the single edge (0, 0)-(1, 0). The offsets 2e-5 and 1e-5
// fall beyond e1. After the throw, all three counts must be unchanged, so a rejected curve leaves
// no partial vertex or arc behind.
TEST(PolyBuilder2, MismatchedCurvesAreRejectedWithoutChange) {
    const struct {
        const char* name;
        VariantCurve2<double> curve;
    } cases[] = {
        {"segment apart", Segment(2, 0, 3, 0)},
        {"segment beyond e1", Segment(1.00002, 0, 5, 5)},
        {"segment end beyond e1", Segment(5, 5, 1, 0.00001)},
        {"arc apart", Arc(5, 5, 1, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Builder b;
        b.AppendSegment(Segment(0, 0, 1, 0));
        EXPECT_THAT([&] { b.AppendSegment(c.curve); },
                    ThrowsMessage<PolyBuildException>(StrEq(kMismatch)));
        EXPECT_EQ(b.VertexCount(), 2u);
        EXPECT_EQ(b.EdgeCount(), 1u);
        EXPECT_EQ(b.ArcCount(), 0u);
    }
}

TEST(PolyBuilder2, ArcsAreStoredInTheEdgeOrder) {
    const Arc quarter(0, 0, 1, 0, kPi / 2); // (1, 0) to (0, 1)
    {
        SCOPED_TRACE("joined by its start");
        Builder b;
        // The segment ends at (1, 0), which is the quarter's start, so the arc is stored as given
        // and its end (0, 1) becomes the last vertex.
        b.AppendSegment(Segment(2, 0, 1, 0));
        b.AppendSegment(quarter);
        EXPECT_EQ(b.LastVertex(), quarter.End());
        EXPECT_EQ(b.GetEdge<Arc>(1), quarter);
    }
    {
        SCOPED_TRACE("joined by its end");
        Builder b;
        // The segment ends at (0, 1), which is the quarter's end, so the arc is stored reversed:
        // it runs (0, 1) -> (1, 0) with its sweep negated to -pi/2.
        b.AppendSegment(Segment(0, 2, 0, 1));
        b.AppendSegment(quarter);
        EXPECT_EQ(b.LastVertex(), quarter.Start());
        const Arc stored = b.GetEdge<Arc>(1);
        EXPECT_TRUE(Near(stored.Start(), V2(0, 1), 1e-12));
        EXPECT_TRUE(Near(stored.End(), V2(1, 0), 1e-12));
        EXPECT_DOUBLE_EQ(stored.sweep, -kPi / 2);
        ExpectArcsFollowTheirVertices(b, 1e-12);
    }
    {
        SCOPED_TRACE("first curve");
        Builder b;
        // In an empty builder, the first curve supplies both of its ends as the first two
        // vertices, whichever overload takes it.
        b.AppendSegment(VariantCurvePtr2<double>(&quarter));
        EXPECT_EQ(b.Vertices(), (std::vector<V2>{quarter.Start(), quarter.End()}));
        EXPECT_EQ(b.GetEdge<Arc>(0), quarter);
    }
}

// Copy construction, move construction, copy assignment and move assignment must each re-point the
// edges into the receiving object.
TEST(PolyBuilder2, CopiesAndMovesKeepEdgesInTheirOwnStorage) {
    Builder b;
    b.AppendSegment(Segment(0, 0, 2, 0));
    b.AppendSegment(Arc(2, 1, 1, -kPi / 2, kPi));
    Builder copy(b);
    ExpectEdgesPointIntoOwnStorage(copy);
    Builder moved(std::move(copy));
    ExpectEdgesPointIntoOwnStorage(moved);
    Builder assigned;
    assigned = moved;
    ExpectEdgesPointIntoOwnStorage(assigned);
    EXPECT_EQ(assigned.Vertices(), b.Vertices());
    assigned = std::move(moved);
    ExpectEdgesPointIntoOwnStorage(assigned);
}

// The open triangle gains a closing vertex equal to its first, making 4. With an offset of 1e-6,
// the last point counts as the first and nothing is added. With 2e-5, a fifth vertex is added. A
// single point gets no edges.
TEST(Loop2, ClosesUnlessTheEndsMeetWithinE1) {
    const struct {
        const char* name;
        std::vector<V2> points;
        std::size_t vertices;
    } cases[] = {
        {"open triangle", {V2(0, 0), V2(1, 0), V2(1, 1)}, 4},
        {"closed within e1", {V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 0.000001)}, 4},
        {"closed beyond e1", {V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 0.00002)}, 5},
        {"single point", {V2(3, 3)}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Loop loop(Points(c.points));
        EXPECT_EQ(loop.VertexCount(), c.vertices);
        EXPECT_EQ(loop.EdgeCount(), c.vertices - 1);
        // The last vertex is exactly equal to the first only when a closing vertex was added; in
        // the "closed within e1" case the last vertex stays (0, 1e-6).
        if (c.vertices > c.points.size()) {
            EXPECT_EQ(loop.LastVertex(), loop.FirstVertex());
        }
        ExpectEdgesPointIntoOwnStorage(loop);
    }
    // A coarser comparer closes less.
    const Loop coarse(Points({V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 0.01)}),
                      ApproximateComparer<double>(0.1));
    EXPECT_EQ(coarse.VertexCount(), 4u);
}

TEST(Loop2, BuiltFromEveryKindOfSource) {
    Builder b = Points({V2(0, 0), V2(1, 0), V2(1, 1)});
    // Building from a copied builder leaves the source with its 3 vertices, while building from a
    // moved builder empties it; all three loops close the triangle to 4 vertices.
    const Loop fromCopiedBuilder(b);
    EXPECT_EQ(b.VertexCount(), 3u);
    const Curve open(b);
    const Loop fromCurve(open);
    EXPECT_EQ(open.VertexCount(), 3u);
    const Loop fromMovedBuilder(std::move(b));
    EXPECT_EQ(b.VertexCount(), 0u); // NOLINT(bugprone-use-after-move): a moved builder is empty
    EXPECT_EQ(b.EdgeCount(), 0u);   // NOLINT(bugprone-use-after-move)
    for (const Loop* loop : {&fromCopiedBuilder, &fromCurve, &fromMovedBuilder}) {
        EXPECT_EQ(loop->VertexCount(), 4u);
        ExpectEdgesPointIntoOwnStorage(*loop);
    }
}

// The source is destroyed before any check, so an edge still pointing into its storage would read
// freed memory; the pointer check and the edge values together catch that.
TEST(PolyCurve2, CopiesReadTheirOwnEdgesAfterTheSourceIsGone) {
    auto source = std::make_unique<Loop>(RoundedLoop());
    const Loop copy(*source);
    Curve curveCopy(*source);
    Loop assigned;
    assigned = *source;
    source.reset();
    const Curve* const curves[] = {&copy, &curveCopy, &assigned};
    for (const Curve* c : curves) {
        ExpectEdgesPointIntoOwnStorage(*c);
        EXPECT_EQ(c->GetEdge<Segment>(0), Segment(0, 0, 2, 0));
        EXPECT_EQ(c->GetEdge<Arc>(1), Arc(2, 1, 1, -kPi / 2, kPi));
        // Edge 3 is the closing segment that the loop added from (0, 2) back to (0, 0).
        EXPECT_EQ(c->GetEdge<Segment>(3), Segment(0, 2, 0, 0));
    }
}

TEST(PolyCurve2, MovesLeaveEdgesPointingIntoTheNewObject) {
    // std::vector moves its elements on reallocation only when the move constructor is noexcept
    // and otherwise copies them, so these assertions keep the vector test below exercising moves.
    static_assert(std::is_nothrow_move_constructible<Curve>::value, "");
    static_assert(std::is_nothrow_move_assignable<Curve>::value, "");
    static_assert(std::is_nothrow_move_constructible<Loop>::value, "");
    static_assert(std::is_nothrow_move_assignable<Loop>::value, "");
    static_assert(std::is_nothrow_move_constructible<Shape>::value, "");
    static_assert(std::is_nothrow_move_constructible<Builder>::value, "");

    Loop source = RoundedLoop();
    const std::vector<V2> vertices = source.Vertices();
    Loop moved(std::move(source));
    EXPECT_EQ(moved.Vertices(), vertices);
    ExpectEdgesPointIntoOwnStorage(moved);
    EXPECT_EQ(source.VertexCount(), 0u); // NOLINT(bugprone-use-after-move): moved-from state
    EXPECT_EQ(source.EdgeCount(), 0u);   // NOLINT(bugprone-use-after-move)

    Loop target(Points({V2(5, 5), V2(6, 5), V2(6, 6)}));
    target = std::move(moved);
    EXPECT_EQ(target.Vertices(), vertices);
    ExpectEdgesPointIntoOwnStorage(target);
    // Self-assignment must neither clear the storage nor leave edges pointing into a temporary.
    target = target; // self-assignment keeps everything
    EXPECT_EQ(target.Vertices(), vertices);
    ExpectEdgesPointIntoOwnStorage(target);

    // A growing vector of loops moves its elements.
    std::vector<Loop> loops; // not reserved: the reallocations are the point
    for (int i = 0; i < 20; ++i)
        loops.push_back(RoundedLoop());
    for (const Loop& loop : loops)
        ExpectEdgesPointIntoOwnStorage(loop);
    // The originals are cleared before the copies are read, so the copies must own their storage.
    std::vector<Loop> copies(loops);
    loops.clear();
    for (const Loop& loop : copies) {
        ExpectEdgesPointIntoOwnStorage(loop);
        EXPECT_EQ(loop.GetEdge<Arc>(1), Arc(2, 1, 1, -kPi / 2, kPi));
    }
}

TEST(PolyCurve2, EmptyCurvesCheckTheirIndices) {
    Loop empty;
    // Closing an empty loop adds nothing.
    empty.CloseIfOpen();
    EXPECT_EQ(empty.VertexCount(), 0u);
    // Every accessor names itself, the index and the current size in its out_of_range message.
    EXPECT_THAT([&] { empty.FirstVertex(); },
                ThrowsMessage<std::out_of_range>(StrEq("FirstVertex: index 0 out of range (0)")));
    EXPECT_THAT([&] { empty.LastVertex(); },
                ThrowsMessage<std::out_of_range>(StrEq("LastVertex: index 0 out of range (0)")));
    EXPECT_THAT([&] { empty.GetVertexAt(0); },
                ThrowsMessage<std::out_of_range>(StrEq("GetVertexAt: index 0 out of range (0)")));
    EXPECT_THAT([&] { empty.GetEdge<Segment>(0); },
                ThrowsMessage<std::out_of_range>(StrEq("GetEdge: index 0 out of range (0)")));
    // An empty curve has the identity box as its bounds and a NaN centroid, since it has no vertex
    // to average.
    EXPECT_EQ(empty.Bounds(), Box2::Identity());
    EXPECT_TRUE(std::isnan(empty.Centroid().x));

    const Loop loop = RoundedLoop();
    // RoundedLoop has 5 vertices, so index 5 is the first index out of range.
    EXPECT_THAT([&] { loop.GetVertexAt(5); },
                ThrowsMessage<std::out_of_range>(StrEq("GetVertexAt: index 5 out of range (5)")));
    // GetEdge throws boost::bad_get when the edge has the other kind, while TryGetEdge returns
    // null for it.
    EXPECT_THROW(loop.GetEdge<Arc>(0), boost::bad_get);
    EXPECT_EQ(loop.TryGetEdge<Arc>(0), nullptr);
    EXPECT_EQ(loop.TryGetEdge<Arc>(1), &loop.Arcs()[0]);
    // An index equal to EdgeCount gives null from TryGetEdge rather than throwing.
    EXPECT_EQ(loop.TryGetEdge<Arc>(loop.EdgeCount()), nullptr);
    EXPECT_EQ(loop.TryGetEdge<Segment>(loop.EdgeCount()), nullptr);

    const Shape shape;
    EXPECT_THAT([&] { shape.GetInnerLoop(0); },
                ThrowsMessage<std::out_of_range>(StrEq("GetInnerLoop: index 0 out of range (0)")));
}

TEST(PolyCurve2, BoundsIncludeArcBulgesAndCentroidIsTheVertexMean) {
    Builder half;
    // Centre (0, 0), radius 1, sweep pi from angle 0: the arc runs (1, 0) -> (0, 1) -> (-1, 0),
    // and the loop closes it with one straight edge.
    half.AppendSegment(Arc(0, 0, 1, 0, kPi));
    const Loop halfDisc(std::move(half));
    EXPECT_EQ(halfDisc.EdgeCount(), 2u);
    // The top y = 1 is reached only by the arc's bulge, not by any vertex, so bounds that used
    // only the vertices would stop at y = 0.
    EXPECT_TRUE(NearBox(halfDisc.Bounds(), Box2(V2(-1, 0), V2(1, 1)), 1e-12));
    // Likewise, x = 3 is reached only at the middle of RoundedLoop's arc.
    EXPECT_TRUE(NearBox(RoundedLoop().Bounds(), Box2(V2(0, 0), V2(3, 2)), 1e-12));

    const Loop square(Points({V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1)}));
    EXPECT_EQ(square.VertexCount(), 5u);
    // The centroid averages all 5 vertices, including the repeated (0, 0): x = (0 + 1 + 1 + 0 + 0)
    // / 5 = 0.4, and y works out the same.
    EXPECT_TRUE(Near(square.Centroid(), V2(0.4, 0.4), 1e-15));
    EXPECT_EQ(square.Bounds(), Box2(V2(0, 0), V2(1, 1)));
}

TEST(PolyCurve2, SimilarityTransformsMoveArcsWithTheirVertices) {
    const double c = std::cos(0.6), s = std::sin(0.6);
    // Row 2 holds the translation, and a point is multiplied as the row (x, y, 1), so this rotates
    // by 0.6 radians and then shifts by (4, -3).
    Mat3<double> rotation(1.0);
    rotation[0] = V3(c, s, 0);
    rotation[1] = V3(-s, c, 0);
    rotation[2] = V3(4, -3, 1);
    Mat3<double> reflection(1.0);
    reflection[1][1] = -1;
    Mat3<double> scale(1.0);
    scale[2][2] = 0.25; // a homogeneous row (0, 0, w) scales by 1/w
    Mat3<double> translation(1.0);
    translation[2] = V3(10, 20, 1);
    const struct {
        const char* name;
        Mat3<double> m;
    } cases[] = {{"rotation and shift", rotation},
                 {"reflection", reflection},
                 {"homogeneous scale", scale},
                 {"translation", translation}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Loop loop = RoundedLoop();
        const std::vector<V2> before = loop.Vertices();
        loop.InplaceTransform(tc.m);
        for (std::size_t k = 0; k < before.size(); ++k)
            EXPECT_TRUE(Near(loop.Vertices()[k], Segment::TransformPoint(tc.m, before[k]), 1e-12));
        ExpectArcsFollowTheirVertices(loop, 1e-9);
        ExpectEdgesPointIntoOwnStorage(loop);
    }
    Loop moved = RoundedLoop();
    // The first vertex (0, 0) moves to (-7, 2), and the arcs must follow the shift as well.
    moved.OffsetVertices(V2(-7, 2));
    EXPECT_EQ(moved.Vertices()[0], V2(-7, 2));
    ExpectArcsFollowTheirVertices(moved, 1e-12);
}

TEST(PolyCurve2, NonSimilarTransformsAreRejectedWhenArcsAreHeld) {
    Mat3<double> stretch(1.0);
    // Scaling x by 3 while leaving y alone is not a similarity, so a circular arc cannot stay
    // circular under it.
    stretch[0][0] = 3;
    Loop loop = RoundedLoop();
    const Loop original = RoundedLoop();
    EXPECT_THAT([&] { loop.InplaceTransform(stretch); },
                ThrowsMessage<GeometryException>(StrEq(kNotSimilarity)));
    // After the throw, both the vertices and the arcs equal an untouched RoundedLoop, so nothing
    // was moved before the check.
    EXPECT_EQ(loop.Vertices(), original.Vertices());
    EXPECT_EQ(loop.Arcs(), original.Arcs());

    // Without arcs any projective matrix moves the vertices.
    Loop square(Points({V2(0, 0), V2(1, 0), V2(1, 1)}));
    square.InplaceTransform(stretch);
    // (1, 0) maps to (3, 0).
    EXPECT_EQ(square.Vertices()[1], V2(3, 0));
}

TEST(Shape2, TransformIsCheckedBeforeAnyLoopMoves) {
    Mat3<double> shear(1.0);
    // Rows taken as x' = x + y and y' = y: a shear, which is not a similarity.
    shear[1][0] = 1;
    const Loop outer(Points({V2(-5, -5), V2(5, -5), V2(5, 5), V2(-5, 5)}));
    Shape shape(outer, {RoundedLoop()});
    // The outer loop holds no arcs but the inner RoundedLoop does; the outer loop must still be
    // unchanged afterwards, so the matrix is checked before any loop moves.
    EXPECT_THAT([&] { shape.InplaceTransform(shear); },
                ThrowsMessage<GeometryException>(StrEq(kNotSimilarity)));
    EXPECT_EQ(shape.OuterLoop().Vertices(), outer.Vertices());

    Mat3<double> shift(1.0);
    // A translation by (1, 1): (-5, -5) goes to (-4, -4), and the inner loop's first vertex (0, 0)
    // goes to (1, 1).
    shift[2] = V3(1, 1, 1);
    shape.InplaceTransform(shift);
    EXPECT_EQ(shape.OuterLoop().FirstVertex(), V2(-4, -4));
    EXPECT_EQ(shape.GetInnerLoop(0).FirstVertex(), V2(1, 1));
    ExpectArcsFollowTheirVertices(shape.GetInnerLoop(0), 1e-12);

    Shape plain(outer, {Loop(Points({V2(0, 0), V2(1, 0), V2(1, 1)}))});
    // With no arcs in any loop, the shear is applied: (-5, -5) goes to (-10, -5), and (1, 1) goes
    // to (2, 1).
    plain.InplaceTransform(shear);
    EXPECT_EQ(plain.OuterLoop().FirstVertex(), V2(-10, -5));
    EXPECT_EQ(plain.GetInnerLoop(0).Vertices()[2], V2(2, 1));
}

TEST(Shape2, CopiesOwnTheirLoops) {
    // The inner loop has the same geometry as the outer loop, so the shape's bounds equal
    // RoundedLoop's box (0, 0)-(3, 2).
    auto source = std::make_unique<Shape>(RoundedLoop(), std::vector<Loop>{RoundedLoop()});
    Shape copy(*source);
    Shape assigned;
    assigned = *source;
    source.reset();
    for (const Shape* s : {&copy, &assigned}) {
        ExpectEdgesPointIntoOwnStorage(s->OuterLoop());
        ASSERT_EQ(s->InnerLoops().size(), 1u);
        ExpectEdgesPointIntoOwnStorage(s->GetInnerLoop(0));
        EXPECT_TRUE(NearBox(s->Bounds(), Box2(V2(0, 0), V2(3, 2)), 1e-12));
        // Tolerance 0: the shape's centroid must be exactly the outer loop's centroid.
        EXPECT_TRUE(Near(s->Centroid(), s->OuterLoop().Centroid(), 0));
    }
    Shape moved(std::move(copy));
    ExpectEdgesPointIntoOwnStorage(moved.GetInnerLoop(0));
    // Self-assignment must keep the single inner loop.
    assigned = assigned;
    EXPECT_EQ(assigned.InnerLoops().size(), 1u);
}

} // namespace
