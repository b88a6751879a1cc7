// Lines and line segments.
#include "GeomTestSupport.hpp"

#include <gmock/gmock.h>

using namespace lumvex::geom;
using namespace geomtest;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

using Line = Line2<double>;

// a, b and c are the expected coefficients of a·x + b·y + c = 0, and somePoint is the expected
// SomePoint result.
struct LineCase {
    const char* name;
    V2 point;
    V2 direction;
    double a, b, c;
    V2 somePoint;
};
// The expected values follow a = d.y, b = -d.x and c = -(a·p.x + b·p.y), with p the point and d
// the unnormalised direction. For example, horizontal gives a = 0, b = -3 and c = -(0·1 - 3·2) =
// 6, and the short direction keeps its 0.00002 scale in b. In every row somePoint is the point of
// the line nearest the origin.
const LineCase kLineCases[] = {
    {"horizontal", V2(1, 2), V2(3, 0), 0, -3, 6, V2(0, 2)},
    {"vertical", V2(4, 0), V2(0, 1), 1, 0, -4, V2(4, 0)},
    {"diagonal", V2(1, 1), V2(2, 2), 2, -2, 0, V2(0, 0)},
    {"short direction", V2(0, 3), V2(0.00002, 0), 0, -0.00002, 0.00006, V2(0, 3)},
};

TEST(Line2, CoefficientsFromPointAndDirection) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        const Line l(c.point, c.direction, Apx());
        EXPECT_DOUBLE_EQ(l.a, c.a);
        EXPECT_DOUBLE_EQ(l.b, c.b);
        EXPECT_DOUBLE_EQ(l.c, c.c);
        EXPECT_TRUE(Near(l.SomePoint(Apx()), c.somePoint, 1e-12));
        EXPECT_TRUE(l.CurveContainsPoint(c.point, Apx()));
        EXPECT_TRUE(l.CurveContainsPoint(c.point + c.direction * 5.0, Apx()));
        // A segment from p to p + d yields the same coefficients bit for bit. These values allow
        // exact equality because p + d - p equals d exactly for them.
        const Line fromSegment(Segment(c.point, c.point + c.direction), Apx());
        EXPECT_EQ(fromSegment.a, l.a);
        EXPECT_EQ(fromSegment.b, l.b);
        EXPECT_EQ(fromSegment.c, l.c);
    }
}

// The rows bracket the bound at 1e-5: a direction of 0.99e-5 throws and 1e-5 does not, on either
// axis and with either sign.
TEST(Line2, ZeroDirectionIsRejectedWithinE1) {
    const struct {
        const char* name;
        V2 direction;
        bool throws;
    } cases[] = {
        {"tiny", V2(0.000001, 0.000001), true},
        {"zero", V2(0, 0), true},
        {"just below e1 on x", V2(0.99e-5, 0), true},
        {"e1 on x", V2(1e-5, 0), false}, // strict bound
        {"e1 on y", V2(0, -1e-5), false},
        {"twice e1", V2(0.00002, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.throws)
            EXPECT_THAT([&] { Line(V2(1, 1), c.direction, Apx()); },
                        ThrowsMessage<ZeroDirectionVectorException>(
                            StrEq("Direction vector of a line can't be zero!")));
        else
            EXPECT_NO_THROW(Line(V2(1, 1), c.direction, Apx()));
    }
    // A line is built directly from coefficients and then reconstructed with a zero direction.
    Line l(0, -1, 0);
    // Construct checks the direction before writing any coefficient, so the old b survives the
    // throw.
    EXPECT_THROW(l.Construct(V2(5, 5), V2(0, 0), Apx()), ZeroDirectionVectorException);
    EXPECT_EQ(l.b, -1); // unchanged
    // A segment 0.000001 long gives the same exception when its line is asked for.
    EXPECT_THAT([] { Segment(V2(1, 1), V2(1.000001, 1)).Line(); },
                ThrowsMessage<ZeroDirectionVectorException>(
                    StrEq("Direction vector of a line can't be zero!")));
}

// Containment uses the distance to the line, not the raw residual a·x + b·y + c. For direction
// (1000, 1000) the coefficients are ±1000, so a point 0.9e-5 away has a residual near 0.9e-5·1414
// ≈ 0.0127 and still counts as on the line.
TEST(Line2, ContainsPointsCloserThanE1WhateverTheScale) {
    const struct {
        const char* name;
        Line line;
        V2 p;
        bool contains;
    } cases[] = {
        {"on the line", Line(V2(1, 2), V2(3, 0), Apx()), V2(10, 2), true},
        {"0.9e-5 away", Line(V2(1, 2), V2(3, 0), Apx()), V2(10, 2.000009), true},
        {"1.1e-5 away", Line(V2(1, 2), V2(3, 0), Apx()), V2(10, 2.000011), false},
        {"long direction, 0.9e-5 away", Line(V2(0, 0), V2(1000, 1000), Apx()),
         V2(5 + 0.9e-5 / std::sqrt(2.0), 5 - 0.9e-5 / std::sqrt(2.0)), true},
        {"long direction, 1.1e-5 away", Line(V2(0, 0), V2(1000, 1000), Apx()),
         V2(5 + 1.1e-5 / std::sqrt(2.0), 5 - 1.1e-5 / std::sqrt(2.0)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line.CurveContainsPoint(c.p, Apx()), c.contains);
        // The traits entry point gives the same answer as the member.
        EXPECT_EQ((detail::CurveTraitsImpl<Line, Line>::CurveContainsPoint(c.line, c.p, Apx())),
                  c.contains);
    }
}

TEST(Line2, IsUnbounded) {
    const Line l(V2(0, 0), V2(1, 0), Apx());
    // A line has no finite extent, and the base curve of a line is the line itself.
    EXPECT_EQ(l.Bounds(), Box2::Infinite());
    const Line base = detail::CurveTraitsImpl<Line, Line>::GetBaseCurve(l);
    EXPECT_EQ(base.b, l.b);
}

TEST(LineSegment, Measures) {
    const Segment s(V2(4, 5), V2(1, 1));
    EXPECT_EQ(s.Start(), V2(4, 5));
    EXPECT_EQ(s.End(), V2(1, 1));
    // Dir is end minus start, (1 - 4, 1 - 5). Length2 is its squared length, 9 + 16 = 25.
    EXPECT_EQ(s.Dir(), V2(-3, -4));
    EXPECT_DOUBLE_EQ(s.Length(), 5);
    EXPECT_DOUBLE_EQ(s.Length2(), 25);
    // Bounds sorts the coordinates per axis, so a segment running down and left still gives min
    // (1, 1) and max (4, 5).
    EXPECT_EQ(s.Bounds(), Box2(V2(1, 1), V2(4, 5)));
    EXPECT_EQ(Segment(1, 2, 3, 4), Segment(V2(1, 2), V2(3, 4)));
    EXPECT_EQ(Segment(), Segment(V2(0, 0), V2(0, 0)));
    using Traits = detail::FiniteCurveTraitsImpl<Segment, Line>;
    EXPECT_EQ(Traits::Start(s), s.start);
    EXPECT_EQ(Traits::End(s), s.end);
}

TEST(LineSegment, ContainsPointByDetourLength) {
    const struct {
        const char* name;
        Segment s;
        V2 p;
        bool contains;
    } cases[] = {
        {"midpoint", Segment(0, 0, 2, 2), V2(1, 1), true},
        {"start", Segment(0, 0, 2, 2), V2(0, 0), true},
        {"end", Segment(0, 0, 2, 2), V2(2, 2), true},
        {"0.001 beyond the end", Segment(0, 0, 2, 0), V2(2.001, 0), false},
        {"0.000004 beyond the end", Segment(0, 0, 2, 0), V2(2.000004, 0), true},
        // In the middle of a long segment the detour stays below e1 for lateral offsets up to
        // about 0.007.
        {"0.005 beside the middle", Segment(0, 0, 10, 0), V2(5, 0.005), true},
        {"0.01 beside the middle", Segment(0, 0, 10, 0), V2(5, 0.01), false},
        {"beside an end", Segment(0, 0, 10, 0), V2(0, 0.000004), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.s.ContainsPoint(c.p, Apx()), c.contains);
        EXPECT_EQ(c.s.CurveContainsPoint(c.p, Apx()), c.contains);
    }
}

// LongestCoord is the axis with the larger absolute direction component, so (0, 0, 1, -3) gives y
// from |-3|. A tie, including the zero segment, also gives y.
TEST(LineSegment, LongestCoordAndOrdering) {
    const struct {
        Segment s;
        std::size_t longest;
    } cases[] = {
        {Segment(0, 0, 2, 2), 1}, // a tie gives y
        {Segment(0, 0, 3, 1), 0},  {Segment(3, 0, 0, 1), 0},
        {Segment(0, 0, 1, -3), 1}, {Segment(0, 0, 0, 0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.s));
        EXPECT_EQ(c.s.LongestCoord(), c.longest);
    }

    // OrderedByCoord(k) returns the segment turned so that its start has the smaller coordinate k.
    // On x, 5 > 1 so the ends swap; on y, 0 < 1 so the segment is returned as is. OrderByCoord
    // does the same in place, so ordering by y afterwards swaps it back.
    Segment s(V2(5, 0), V2(1, 1));
    EXPECT_EQ(s.OrderedByCoord(0), Segment(V2(1, 1), V2(5, 0)));
    EXPECT_EQ(s.OrderedByCoord(1), s);
    s.OrderByCoord(0);
    EXPECT_EQ(s, Segment(V2(1, 1), V2(5, 0)));
    s.OrderByCoord(1);
    EXPECT_EQ(s, Segment(V2(5, 0), V2(1, 1)));
    // Equal coordinates keep the order.
    EXPECT_EQ(Segment(3, 1, 3, 0).OrderedByCoord(0), Segment(3, 1, 3, 0));
}

// The offset is distance times the unit left normal (-d.y, d.x)/|d|. For (0, 0)->(3, 4) that is
// 5·(-4, 3)/5 = (-4, 3), which moves the ends to (-4, 3) and (-1, 7). A negative distance moves
// the segment to the right.
TEST(LineSegment, OffsetAlongTheLeftNormal) {
    const struct {
        const char* name;
        Segment s;
        double distance;
        Segment expected;
    } cases[] = {
        {"left of rightwards", Segment(0, 0, 2, 0), 1, Segment(0, 1, 2, 1)},
        {"right of rightwards", Segment(0, 0, 2, 0), -2, Segment(0, -2, 2, -2)},
        {"left of upwards", Segment(0, 0, 0, 5), 1, Segment(-1, 0, -1, 5)},
        {"diagonal", Segment(0, 0, 3, 4), 5, Segment(-4, 3, -1, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Segment moved = c.s.Offseted(c.distance);
        EXPECT_TRUE(Near(moved.start, c.expected.start, 1e-12));
        EXPECT_TRUE(Near(moved.end, c.expected.end, 1e-12));
        Segment inPlace = c.s;
        inPlace.Offset(c.distance);
        // This is exact equality: the in-place and copying forms must produce the same bits.
        EXPECT_EQ(inPlace, moved);
    }
    const Segment s(0, 0, 1, 1);
    // The vector overload translates both ends and leaves the source untouched.
    EXPECT_EQ(s.Offseted(V2(2, -1)), Segment(2, -1, 3, 0));
    EXPECT_EQ(s, Segment(0, 0, 1, 1));
}

// Each end is taken as (x, y, 1), multiplied by the matrix and divided by the resulting w. glm
// indexes matrices by column, so translation[2] sets the third column, adding (3, -1). Likewise
// perspective[0][2] makes w = x + 1, so the end (-4, 6) gets w = -3.
TEST(LineSegment, ProjectiveTransformOfEndPoints) {
    const Mat3<double> identity(1.0);
    Mat3<double> halving(1.0);
    halving[2][2] = 2; // third row (0, 0, 2)
    Mat3<double> translation(1.0);
    translation[2] = V3(3, -1, 1);
    Mat3<double> quarterTurn(0.0);
    quarterTurn[0] = V3(0, 1, 0);
    quarterTurn[1] = V3(-1, 0, 0);
    quarterTurn[2] = V3(0, 0, 1);
    Mat3<double> perspective(1.0);
    perspective[0][2] = 1; // w = x + 1
    const struct {
        const char* name;
        Mat3<double> m;
        Segment expected;
    } cases[] = {
        {"identity", identity, Segment(1, 2, -4, 6)},
        {"homogeneous 2", halving, Segment(0.5, 1, -2, 3)},
        {"translation", translation, Segment(4, 1, -1, 5)},
        {"quarter turn", quarterTurn, Segment(-2, 1, -6, -4)},
        {"perspective", perspective, Segment(0.5, 1, -4.0 / -3, 6.0 / -3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Segment s(1, 2, -4, 6);
        s.InplaceTransform(c.m);
        EXPECT_TRUE(Near(s.start, c.expected.start, 1e-12));
        EXPECT_TRUE(Near(s.end, c.expected.end, 1e-12));
    }
}

// Cast reads two consecutive vertices as one segment starting at the given address, so at least
// one vertex must follow it. The reference form points at the same place as the pointer form.
TEST(LineSegment, CastReadsConsecutiveVertices) {
    const std::vector<V2> vertices = {V2(0, 0), V2(1, 0), V2(1, 1)};
    const Segment* s = Segment::Cast(&vertices[1]);
    EXPECT_EQ(s->start, V2(1, 0));
    EXPECT_EQ(s->end, V2(1, 1));
    EXPECT_EQ(&Segment::Cast(vertices[0]), Segment::Cast(vertices.data()));
    EXPECT_EQ(Segment::Cast(vertices[0]).end, V2(1, 0));
}

TEST(LineSegment, FloatSegmentsBehaveAlike) {
    using SegmentF = LineSegment<float, 2>;
    const ApproximateComparer<float>& apx = ApproximateComparer<float>::DefaultComparer();
    const SegmentF s(0, 0, 2, 0);
    EXPECT_TRUE(s.ContainsPoint(Vec2<float>(1, 0), apx));
    // 2.001 lies 0.001 past the end, a detour of 0.002, which is far beyond the float e1.
    EXPECT_FALSE(s.ContainsPoint(Vec2<float>(2.001f, 0), apx));
    // b is minus the x component of the direction (2, 0).
    EXPECT_EQ(s.Line().b, -2.0f);
    EXPECT_EQ(s.Offseted(1.0f), SegmentF(0, 1, 2, 1));
}

} // namespace
