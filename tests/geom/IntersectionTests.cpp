// Intersections of lines and segments.
#include "GeomTestSupport.hpp"

#include <gmock/gmock.h>

using namespace lumvex::geom;
using namespace geomtest;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

using Line = Line2<double>;
using Isc = Intersection<double, 2>;

// What an intersection is expected to hold; a segment result is compared in either direction.
struct Expected {
    // Which of the two points matter depends on the kind. None ignores both, Point uses only p,
    // and LineSegment uses p and q as the overlap's ends.
    GeometryFlags kind;
    V2 p;
    V2 q;
};
Expected None() { return {GeometryFlags::None, V2(0), V2(0)}; }
Expected Point(double x, double y) { return {GeometryFlags::Point, V2(x, y), V2(0)}; }
Expected Overlap(double x1, double y1, double x2, double y2) {
    return {GeometryFlags::LineSegment, V2(x1, y1), V2(x2, y2)};
}

// ASSERT_EQ returns from this helper on a kind mismatch. That way the switch never reads the
// variant as an alternative it doesn't hold, which would throw boost::bad_get.
void ExpectIntersection(const Isc& r, const Expected& e) {
    ASSERT_EQ(r.kind, e.kind);
    switch (e.kind) {
    case GeometryFlags::None:
        // A miss still carries data: the variant's first alternative, an int holding 0.
        EXPECT_EQ(r.data.which(), 0);
        EXPECT_EQ(boost::get<int>(r.data), 0);
        break;
    case GeometryFlags::Point:
        EXPECT_TRUE(Near(r.DataAsVector(), e.p, 1e-12));
        break;
    case GeometryFlags::LineSegment: {
        const Segment& s = boost::get<Segment>(r.data);
        // The library does not fix which end of an overlap comes first, so both orientations are
        // accepted, each within 1e-12.
        const bool forwards = Near(s.start, e.p, 1e-12) && Near(s.end, e.q, 1e-12);
        const bool backwards = Near(s.start, e.q, 1e-12) && Near(s.end, e.p, 1e-12);
        EXPECT_TRUE(forwards || backwards) << ::testing::PrintToString(s);
        break;
    }
    default:
        // Line results are not handled here; a table entry expecting one would fail with its kind
        // printed.
        FAIL() << "unexpected kind " << e.kind;
    }
}

struct SegmentPairCase {
    const char* name;
    Segment s1;
    Segment s2;
    Expected expected;
};
// Results are computed with Apx(), so an offset like the 0.001 of the near miss is far beyond the
// tolerance. Touching ends give a Point, not a zero-length overlap.
const SegmentPairCase kSegmentPairs[] = {
    {"crossing diagonals", Segment(0, 0, 2, 2), Segment(0, 2, 2, 0), Point(1, 1)},
    {"T junction", Segment(0, 0, 2, 0), Segment(1, 0, 1, 5), Point(1, 0)},
    {"near miss of a T", Segment(0, 0, 2, 0), Segment(1, 0.001, 1, 5), None()},
    {"crossing beyond an end", Segment(0, 0, 2, 0), Segment(3, -1, 3, 1), None()},
    {"overlap", Segment(0, 0, 2, 0), Segment(1, 0, 3, 0), Overlap(1, 0, 2, 0)},
    {"overlap, reversed first", Segment(2, 0, 0, 0), Segment(1, 0, 3, 0), Overlap(1, 0, 2, 0)},
    {"overlap, vertical", Segment(0, 0, 0, 3), Segment(0, 5, 0, 1), Overlap(0, 1, 0, 3)},
    {"overlap, diagonal", Segment(0, 0, 4, 4), Segment(1, 1, 9, 9), Overlap(1, 1, 4, 4)},
    {"containment", Segment(0, 0, 10, 0), Segment(3, 0, 4, 0), Overlap(3, 0, 4, 0)},
    {"touching ends", Segment(0, 0, 1, 0), Segment(1, 0, 2, 0), Point(1, 0)},
    {"collinear, disjoint", Segment(0, 0, 1, 0), Segment(2, 0, 3, 0), None()},
    {"parallel", Segment(0, 0, 1, 0), Segment(0, 1, 1, 1), None()},
    // A zero-length segment is its point.
    {"point on the other", Segment(1, 0, 1, 0), Segment(0, 0, 2, 0), Point(1, 0)},
    {"point on the line beyond the other", Segment(5, 0, 5, 0), Segment(0, 0, 2, 0), None()},
    {"point beside the other", Segment(1, 1, 1, 1), Segment(0, 0, 2, 0), None()},
    {"other is a point on this", Segment(0, 0, 2, 2), Segment(1, 1, 1, 1), Point(1, 1)},
    {"other is a point beside this", Segment(0, 0, 2, 0), Segment(1, 1, 1, 1), None()},
    {"other is a point far on the line", Segment(0, 0, 2, 0), Segment(7, 0, 7, 0), None()},
    {"two equal points", Segment(3, 3, 3, 3), Segment(3, 3, 3, 3), Point(3, 3)},
    {"two distinct points", Segment(3, 3, 3, 3), Segment(3, 4, 3, 4), None()},
};

TEST(SegmentIntersection, Cases) {
    for (const SegmentPairCase& c : kSegmentPairs) {
        // All cases run in one test, so the trace names the case that failed.
        SCOPED_TRACE(c.name);
        ExpectIntersection(c.s1.Intersect(c.s2, Apx()), c.expected);
    }
}

// For Segment(0, 4, 0, 0) and Segment(0, 2, 0, 7) the y spans are 0..4 and 2..7, giving the
// overlap 2..4 whatever the segments' directions. In the touching case below, the reported point
// is the second segment's start, 1.000009, not the first segment's end at 1.
TEST(SegmentIntersection, CommonLineOverlapComparesTheLongestAxisOnly) {
    // Collinear along y: ordering happens on y, where s1 extends most.
    ExpectIntersection(
        Segment::CommonLineIntersection(Segment(0, 4, 0, 0), Segment(0, 2, 0, 7), Apx()),
        Overlap(0, 2, 0, 4));
    // A gap just within e1 still touches; a gap beyond it does not.
    ExpectIntersection(
        Segment::CommonLineIntersection(Segment(0, 0, 1, 0), Segment(1.000009, 0, 2, 0), Apx()),
        Point(1.000009, 0));
    // A gap of 0.00002 is twice e1, so the segments are apart.
    ExpectIntersection(
        Segment::CommonLineIntersection(Segment(0, 0, 1, 0), Segment(1.00002, 0, 2, 0), Apx()),
        None());
}

struct LineSegmentCase {
    const char* name;
    Segment s;
    Expected expected;
};

TEST(LineIntersection, WithSegments) {
    const Line xAxis(0, -1, 0); // y = 0
    // Each row is run in both argument orders below. The end at 0.000005 is within e1 of y = 0,
    // and the reported point lies on the line at (2, 0), not at the segment's end.
    const LineSegmentCase cases[] = {
        {"crossing", Segment(0, -1, 0, 1), Point(0, 0)},
        {"crossing elsewhere", Segment(3, -2, 5, 2), Point(4, 0)},
        {"above", Segment(0, 1, 0, 2), None()},
        {"ending on the line", Segment(2, 0, 2, 3), Point(2, 0)},
        {"ending just above the line", Segment(2, 0.000005, 2, 3), Point(2, 0)},
        {"on the line", Segment(5, 0, 6, 0), Overlap(5, 0, 6, 0)},
    };
    for (const LineSegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectIntersection(xAxis.Intersect(c.s, Apx()), c.expected);
        ExpectIntersection(c.s.Intersect(xAxis, Apx()), c.expected);
    }
}

// A segment that throws here is one that can't give a direction: length 0, or length 0.000001,
// which is below e1. The check is therefore against the tolerance, not against exact zero.
TEST(LineIntersection, ZeroLengthSegmentIsRejected) {
    const Line xAxis(0, -1, 0);
    EXPECT_THAT([&] { xAxis.Intersect(Segment(1, 0, 1, 0), Apx()); },
                ThrowsMessage<ZeroDirectionVectorException>(
                    StrEq("Direction vector of a line can't be zero!")));
    EXPECT_THROW(Segment(1, 0, 1.000001, 0).Intersect(xAxis, Apx()), ZeroDirectionVectorException);
}

TEST(LineIntersection, WithLines) {
    const Line horizontal(0, -1, 2); // y = 2
    const Line vertical(1, 0, -3);   // x = 3
    // Line through the origin along (1, 1).
    const Line diagonal(V2(0, 0), V2(1, 1), Apx());
    const struct {
        const char* name;
        Line l1;
        Line l2;
        GeometryFlags kind;
        V2 p;
    } cases[] = {
        {"horizontal with vertical", horizontal, vertical, GeometryFlags::Point, V2(3, 2)},
        {"vertical with horizontal", vertical, horizontal, GeometryFlags::Point, V2(3, 2)},
        {"diagonal with horizontal", diagonal, horizontal, GeometryFlags::Point, V2(2, 2)},
        {"horizontal with diagonal", horizontal, diagonal, GeometryFlags::Point, V2(2, 2)},
        {"same horizontal, scaled", horizontal, Line(0, -2, 4), GeometryFlags::Line, V2(0)},
        {"parallel horizontals", horizontal, Line(0, -1, 3), GeometryFlags::None, V2(0)},
        {"same diagonal", diagonal, Line(V2(5, 5), V2(-2, -2), Apx()), GeometryFlags::Line, V2(0)},
        {"parallel diagonals", diagonal, Line(V2(0, 1), V2(1, 1), Apx()), GeometryFlags::None,
         V2(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the "same horizontal, scaled" row, Line(0, -2, 4) is y = 2 with every coefficient
        // doubled, and it is still recognised as the same line.
        const Isc r = c.l1.Intersect(c.l2, Apx());
        ASSERT_EQ(r.kind, c.kind);
        if (c.kind == GeometryFlags::Point) {
            EXPECT_TRUE(Near(r.DataAsVector(), c.p, 1e-12));
        }
        if (c.kind == GeometryFlags::Line) {
            // The result is this line itself.
            const Line& l = boost::get<Line>(r.data);
            EXPECT_EQ(l.a, c.l1.a);
            EXPECT_EQ(l.b, c.l1.b);
            EXPECT_EQ(l.c, c.l1.c);
        }
    }
    // The constructor accepts coefficients with a = b = 0; the exception comes only when Intersect
    // needs the line's direction.
    EXPECT_THAT([&] { Line(0, 0, 5).Intersect(horizontal, Apx()); },
                ThrowsMessage<ZeroDirectionVectorException>(
                    StrEq("Direction vector of a line can't be zero!")));
}

TEST(Intersection, ResultKinds) {
    const Line l(0, -1, 0);
    // LineIsc_IfTrue builds either a miss holding int 0 or a Line result whose variant index is 3.
    // Neither holds a vector, so DataAsVector throws boost::bad_get on both.
    const Isc miss = l.LineIsc_IfTrue(false);
    EXPECT_EQ(miss.kind, GeometryFlags::None);
    EXPECT_EQ(boost::get<int>(miss.data), 0);
    EXPECT_THROW(miss.DataAsVector(), boost::bad_get);
    const Isc hit = l.LineIsc_IfTrue(true);
    EXPECT_EQ(hit.kind, GeometryFlags::Line);
    EXPECT_EQ(hit.data.which(), 3);
    EXPECT_THROW(hit.DataAsVector(), boost::bad_get);
    // A result built from a point has kind Point, and copying it keeps both the kind and the
    // point.
    const Isc copy(Isc(V2(1, 2)));
    EXPECT_EQ(copy.kind, GeometryFlags::Point);
    EXPECT_EQ(copy.DataAsVector(), V2(1, 2));
}

TEST(SegmentIntersection, FloatSegmentsBehaveAlike) {
    using SegmentF = LineSegment<float, 2>;
    const ApproximateComparer<float>& apx = ApproximateComparer<float>::DefaultComparer();
    const auto r = SegmentF(0, 0, 2, 2).Intersect(SegmentF(0, 2, 2, 0), apx);
    ASSERT_EQ(r.kind, GeometryFlags::Point);
    // The tolerance is 1e-6 instead of 1e-12 because a float result carries only about seven
    // significant digits.
    EXPECT_TRUE(Near(r.DataAsVector(), Vec2<float>(1, 1), 1e-6));
    EXPECT_EQ(SegmentF(0, 0, 1, 0).Intersect(SegmentF(0, 1, 1, 1), apx).kind, GeometryFlags::None);
}

} // namespace
