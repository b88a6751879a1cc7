// Circles and circular arcs.
#include "GeomTestSupport.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <sstream>

using namespace lumvex::geom;
using namespace geomtest;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

// Used for the angle reduction in PassesThrough and for the expected angles in the cases.
constexpr double kTwoPi = 2 * kPi;

// True when p lies on the arc: on its circle and at an angle its sweep passes.
::testing::AssertionResult PassesThrough(const Arc& arc, const V2& p) {
    const V2 d = p - arc.center;
    // Rejects points whose distance from the centre differs from the radius by more than 1e-9.
    if (std::abs(std::sqrt(d.x * d.x + d.y * d.y) - arc.radius) > 1e-9)
        return ::testing::AssertionFailure() << "off the circle";
    // Measures the angle from the start in the sweep's direction. For start pi/2, sweep -pi/2 and
    // p = (1, 0), atan2 is 0 and travelled = pi/2 - 0, which is exactly the sweep.
    double travelled = std::fmod(arc.sweep >= 0 ? std::atan2(d.y, d.x) - arc.startAngle
                                                : arc.startAngle - std::atan2(d.y, d.x),
                                 kTwoPi);
    // fmod keeps the sign of its first argument, so a negative remainder is moved into [0, 2pi).
    if (travelled < 0)
        travelled += kTwoPi;
    // The 1e-12 allowance lets the end point itself pass.
    if (travelled > std::abs(arc.sweep) + 1e-12)
        return ::testing::AssertionFailure()
               << "outside the sweep by " << travelled - std::abs(arc.sweep);
    return ::testing::AssertionSuccess();
}

// EndAngle reduces start + sweep into (0, 2pi], so a sum of 0 becomes 2pi. For example, pi/2 -
// pi/2 gives 2pi, -1 + 0 gives 2pi - 1, and 0 + 5pi gives pi.
TEST(CircularArc2, EndAngleLiesInZeroExclusiveToTwoPi) {
    const struct {
        double start;
        double sweep;
        double endAngle;
    } cases[] = {
        {0, kTwoPi, kTwoPi},         {kPi / 2, -kPi / 2, kTwoPi}, {3, 1, 4},
        {-1, 0, kTwoPi - 1},         {1, -3, kTwoPi - 2},         {0, 5 * kPi, kPi},
        {kPi, kPi / 2, 3 * kPi / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "start " << c.start << " sweep " << c.sweep);
        const Arc arc(V2(0, 0), 1, c.start, c.sweep);
        EXPECT_NEAR(arc.EndAngle(), c.endAngle, 1e-12);
        EXPECT_EQ(arc.StartAngle(), c.start); // kept as given
    }
    // The full circle's end angle is exactly 2pi as a double, and the same holds for float.
    EXPECT_EQ(Arc(V2(0, 0), 1, 0, kTwoPi).EndAngle(), 6.283185307179586);
    EXPECT_EQ(CircularArc2<float>(Vec2<float>(0, 0), 1, 0, 6.2831855f).EndAngle(), 6.2831855f);
}

TEST(CircularArc2, EndPoints) {
    // Centre (2, 3), radius 2: the start at angle pi/2 is (2, 5), and turning clockwise by pi/2
    // ends at angle 0, which is (4, 3).
    const Arc arc(V2(2, 3), 2, kPi / 2, -kPi / 2);
    EXPECT_TRUE(Near(arc.Start(), V2(2, 5), 1e-12));
    EXPECT_TRUE(Near(arc.End(), V2(4, 3), 1e-12));
    const Arc reversed = arc.Reversed();
    EXPECT_TRUE(Near(reversed.Start(), arc.End(), 1e-12));
    EXPECT_TRUE(Near(reversed.End(), arc.Start(), 1e-12));
    // Reversed negates the sweep exactly, from -pi/2 to pi/2.
    EXPECT_EQ(reversed.sweep, kPi / 2);
    using Traits = detail::FiniteCurveTraitsImpl<Arc, Circle2<double>>;
    EXPECT_EQ(Traits::Start(arc), arc.Start());
    EXPECT_EQ(Traits::End(arc), arc.End());
    const Arc fromParts(
        static_cast<const CircleBase2<Arc, double, GeometryFlags::CircularArc>&>(arc), 1.0, 2.0);
    // The five-number constructor takes centre x, centre y, radius, start and sweep.
    EXPECT_EQ(fromParts, Arc(2, 3, 2, 1.0, 2.0));
    const Arc none;
    // A default arc has zero in every field.
    EXPECT_EQ(none, Arc(0, 0, 0, 0, 0));
}

// The expected start angle lies in (0, 2pi], so p1 at angle zero is expected as 2pi; the sweep's
// sign gives the direction from p1 to p3.
struct ThreePointCase {
    const char* name;
    V2 p1, p2, p3;
    V2 center;
    double radius;
    double start;
    double sweep;
};
// The small arcs span 2 * kSmall = 0.02 radians.
const double kSmall = 0.01;
const ThreePointCase kThreePointCases[] = {
    {"upper half, counter-clockwise", V2(1, 0), V2(0, 1), V2(-1, 0), V2(0, 0), 1, kTwoPi, kPi},
    {"upper half, clockwise", V2(-1, 0), V2(0, 1), V2(1, 0), V2(0, 0), 1, kPi, -kPi},
    {"three quarters, counter-clockwise", V2(0, -1), V2(1, 0), V2(-1, 0), V2(0, 0), 1, 3 * kPi / 2,
     3 * kPi / 2},
    {"quarter, clockwise", V2(0, 1), V2(std::sqrt(0.5), std::sqrt(0.5)), V2(1, 0), V2(0, 0), 1,
     kPi / 2, -kPi / 2},
    {"offset centre", V2(5, 3), V2(3, 5), V2(1, 3), V2(3, 3), 2, kTwoPi, kPi},
    // Small arcs: the orientation term is about 1e-6, below e1 but above e2.
    {"small, clockwise", V2(std::cos(kSmall), std::sin(kSmall)), V2(1, 0),
     V2(std::cos(kSmall), -std::sin(kSmall)), V2(0, 0), 1, kSmall, -2 * kSmall},
    {"small, counter-clockwise", V2(std::cos(kSmall), -std::sin(kSmall)), V2(1, 0),
     V2(std::cos(kSmall), std::sin(kSmall)), V2(0, 0), 1, kTwoPi - kSmall, 2 * kSmall},
};

TEST(CircularArc2, ThroughThreePoints) {
    for (const ThreePointCase& c : kThreePointCases) {
        SCOPED_TRACE(c.name);
        // The arc runs from p1 to p3 and passes through p2, compared with the Apx() comparer.
        const Arc arc = Arc::FromPoints(c.p1, c.p2, c.p3, Apx());
        EXPECT_TRUE(Near(arc.center, c.center, 1e-9));
        EXPECT_NEAR(arc.radius, c.radius, 1e-9);
        EXPECT_NEAR(arc.startAngle, c.start, 1e-9);
        EXPECT_NEAR(arc.sweep, c.sweep, 1e-9);
        EXPECT_TRUE(Near(arc.Start(), c.p1, 1e-9));
        EXPECT_TRUE(Near(arc.End(), c.p3, 1e-9));
        // Checks that p2 lies within the sweep, not only on the circle.
        EXPECT_TRUE(PassesThrough(arc, c.p2));

        // The circle through the same three points must have the same centre and radius as the
        // arc.
        const Circle2<double> circle = Circle2<double>::FromPoints(c.p1, c.p2, c.p3);
        EXPECT_TRUE(Near(circle.center, c.center, 1e-9));
        EXPECT_NEAR(circle.radius, c.radius, 1e-9);
    }
}

TEST(CircularArc2, ThreePointFailures) {
    const char* zeroDirection = "Direction vector of a line can't be zero!";
    // Collinear points throw boost::bad_get, and so does a p3 equal to p1.
    EXPECT_THROW(Arc::FromPoints(V2(0, 0), V2(1, 1), V2(2, 2), Apx()), boost::bad_get);
    EXPECT_THROW(Arc::FromPoints(V2(0, 0), V2(1, 1), V2(0, 0), Apx()), boost::bad_get);
    // p1 and p2 only 1e-6 apart, or p2 equal to p3, throw the zero-direction exception instead.
    EXPECT_THAT([&] { Arc::FromPoints(V2(0, 0), V2(0, 0.000001), V2(2, 0), Apx()); },
                ThrowsMessage<ZeroDirectionVectorException>(StrEq(zeroDirection)));
    EXPECT_THAT([&] { Arc::FromPoints(V2(0, 0), V2(1, 1), V2(1, 1), Apx()); },
                ThrowsMessage<ZeroDirectionVectorException>(StrEq(zeroDirection)));
    EXPECT_THROW(Circle2<double>::FromPoints(V2(0, 0), V2(1, 0), V2(3, 0)), boost::bad_get);
}

// The box holds both end points plus each axis extreme the sweep passes. Across angle zero, start
// -0.5 with sweep 1 reaches angle 0, so max x is 1. Start 2pi + pi/4 with sweep pi/2 passes pi/2,
// so max y is 1.
TEST(CircularArc2, BoundsIncludeTheExtremesOfTheSweep) {
    const struct {
        const char* name;
        Arc arc;
        Box2 expected;
    } cases[] = {
        {"upper half", Arc(0, 0, 1, 0, kPi), Box2(V2(-1, 0), V2(1, 1))},
        {"upper half, clockwise from the left", Arc(0, 0, 1, kPi, -kPi), Box2(V2(-1, 0), V2(1, 1))},
        {"lower half", Arc(0, 0, 1, kPi, kPi), Box2(V2(-1, -1), V2(1, 0))},
        {"quarter", Arc(0, 0, 1, 0, kPi / 2), Box2(V2(0, 0), V2(1, 1))},
        {"right half, clockwise", Arc(0, 0, 1, kPi / 2, -kPi), Box2(V2(0, -1), V2(1, 1))},
        {"full circle", Arc(0, 0, 1, 0.3, kTwoPi), Box2(V2(-1, -1), V2(1, 1))},
        {"between extremes", Arc(0, 0, 1, 0.1, 0.2),
         Box2(V2(std::cos(0.3), std::sin(0.1)), V2(std::cos(0.1), std::sin(0.3)))},
        {"across angle zero", Arc(0, 0, 1, -0.5, 1),
         Box2(V2(std::cos(0.5), -std::sin(0.5)), V2(1, std::sin(0.5)))},
        {"start beyond 2 pi", Arc(0, 0, 1, kTwoPi + kPi / 4, kPi / 2),
         Box2(V2(-std::sqrt(0.5), std::sqrt(0.5)), V2(std::sqrt(0.5), 1))},
        {"negative start, clockwise", Arc(0, 0, 1, -kPi / 4, -kPi / 2),
         Box2(V2(-std::sqrt(0.5), -1), V2(std::sqrt(0.5), -std::sqrt(0.5)))},
        {"offset centre", Arc(5, 5, 2, 0, kPi), Box2(V2(3, 5), V2(7, 7))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(NearBox(c.arc.Bounds(), c.expected, 1e-12));
    }
}

TEST(Circles, ContainmentIsNotProvided) {
    // Neither circles nor arcs implement CurveContainsPoint; each throws with a message that names
    // its own class.
    EXPECT_THAT([] { Circle2<double>(0, 0, 1).CurveContainsPoint(V2(1, 0), Apx()); },
                ThrowsMessage<lumvex::NotImplementedException>(
                    StrEq("Method not implemented: Circle2::CurveContainsPoint()")));
    EXPECT_THAT([] { Arc(0, 0, 1, 0, 1).CurveContainsPoint(V2(1, 0), Apx()); },
                ThrowsMessage<lumvex::NotImplementedException>(
                    StrEq("Method not implemented: CircularArc2::CurveContainsPoint()")));
    using Traits = detail::CurveTraitsImpl<Circle2<double>, Circle2<double>>;
    // The traits forward to the circle's method, so they throw the same exception.
    EXPECT_THROW(Traits::CurveContainsPoint(Circle2<double>(0, 0, 1), V2(1, 0), Apx()),
                 lumvex::NotImplementedException);
}

TEST(Circles, PrintInTheStreamsFormat) {
    std::ostringstream os;
    // PrintImpl uses the caller's stream settings, here fixed with three decimals.
    os << std::fixed << std::setprecision(3);
    Circle2<double>(1, 2, 3).PrintImpl(os);
    EXPECT_EQ(os.str(), "C: (1.000,2.000) r: 3.000");

    std::ostringstream arcText;
    arcText << std::fixed << std::setprecision(3);
    // The start angle is printed as stored, the end angle normalised.
    Arc(V2(0, 0), 1, -kPi / 2, kPi / 2).PrintImpl(arcText);
    // The start of -pi/2 prints as -90. The end angle, -pi/2 + pi/2 = 0, is normalised to 2pi and
    // prints as 360.
    EXPECT_EQ(arcText.str(),
              "(0.000,-1.000) -> (1.000,0.000) | C: (0.000,0.000) r: 1.000 | -90.000\xC2\xB0 -> "
              "360.000\xC2\xB0");
    // Converting an arc to a circle keeps its centre and radius.
    const Circle2<double> fromArc(Arc(V2(4, 5), 6, 0, 1));
    EXPECT_EQ(fromArc.center, V2(4, 5));
    EXPECT_EQ(fromArc.radius, 6);
}

// Transforms: the arc must keep following the points it passes through.
Mat3<double> Similarity(double angle, double scale, bool reflect, V2 shift, double w = 1) {
    // Builds a rotation by angle, scaled by scale, optionally mirrored, with m[2] holding the
    // shift and a 1. Multiplying by w scales every entry, including that 1.
    Mat3<double> m(0.0);
    const double c = std::cos(angle) * scale;
    const double s = std::sin(angle) * scale;
    m[0] = V3(c, s, 0);
    m[1] = reflect ? V3(s, -c, 0) : V3(-s, c, 0);
    m[2] = V3(shift.x, shift.y, 1);
    // The homogeneous cases expect the arc to follow the points just as without w, so the w factor
    // cancels out.
    return m * w;
}

TEST(CircularArc2, SimilarityTransformsMoveTheWholeArc) {
    const struct {
        const char* name;
        Mat3<double> m;
    } cases[] = {
        {"identity", Mat3<double>(1.0)},
        {"translation", Similarity(0, 1, false, V2(3, -2))},
        {"rotation", Similarity(0.7, 1, false, V2(0, 0))},
        {"uniform scale", Similarity(0, 2.5, false, V2(1, 1))},
        {"reflection", Similarity(0, 1, true, V2(0, 0))},
        {"rotated reflection", Similarity(2.1, 0.5, true, V2(-4, 7))},
        {"homogeneous scale", Similarity(0.3, 1, false, V2(1, 2), 2)},
        {"negative homogeneous", Similarity(-1.2, 3, true, V2(1, 2), -0.5)},
    };
    // The second arc is clockwise and sweeps more than pi.
    const Arc arcs[] = {Arc(1, 2, 3, 0.4, 2.0), Arc(-1, 0, 0.5, -2.0, -4.0)};
    for (const auto& c : cases) {
        for (const Arc& arc : arcs) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << ::testing::PrintToString(arc));
            Arc moved = arc;
            moved.InplaceTransform(c.m);
            // Points are matched at the quarter and the middle as well as at both ends, so a
            // reflection must also reverse the sweep's direction.
            for (double t : {0.0, 0.25, 0.5, 1.0}) {
                const V2 before = arc.PointAt(arc.startAngle + t * arc.sweep);
                const V2 after = moved.PointAt(moved.startAngle + t * moved.sweep);
                // The expected point is the transformed original point, so both the centre and the
                // angles must move correctly.
                EXPECT_TRUE(Near(after, Segment::TransformPoint(c.m, before), 1e-9)) << "at " << t;
            }
        }
    }
}

TEST(CircularArc2, OtherTransformsAreRejectedWithoutChange) {
    Mat3<double> stretch(1.0);
    stretch[0][0] = 2;
    Mat3<double> shear(1.0);
    shear[1][0] = 0.5;
    Mat3<double> perspective(1.0);
    perspective[0][2] = 0.1;
    Mat3<double> noW(1.0);
    noW[2][2] = 0;
    Mat3<double> nearlyRotation = Similarity(0.7, 1, false, V2(0, 0));
    // A relative change of 1e-7 in one entry is enough for the arc to reject the matrix.
    nearlyRotation[0][0] *= 1 + 1e-7;
    const struct {
        const char* name;
        Mat3<double> m;
    } cases[] = {
        {"stretch", stretch},
        {"shear", shear},
        {"perspective", perspective},
        {"zero w", noW},
        {"singular", Mat3<double>(0.0)},
        {"rotation off by 1e-7", nearlyRotation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arc arc(1, 2, 3, 0.4, 2.0);
        EXPECT_THAT([&] { arc.InplaceTransform(c.m); },
                    ThrowsMessage<GeometryException>(
                        StrEq("Circular arcs can only be transformed by a similarity!")));
        // A rejected transform leaves the arc exactly as it was.
        EXPECT_EQ(arc, Arc(1, 2, 3, 0.4, 2.0));
    }
    // Rounding of a computed rotation stays well within the tolerance.
    Arc arc(1, 2, 3, 0.4, 2.0);
    // A rotation built from cos and sin of 1e-3 is accepted, so the check accepts rounding errors
    // that small but rejects the 1e-7 change above.
    EXPECT_NO_THROW(arc.InplaceTransform(Similarity(1e-3, 1, false, V2(0, 0))));
}

TEST(CircularArc2, FloatArcsBehaveAlike) {
    using ArcF = CircularArc2<float>;
    const ApproximateComparer<float>& apx = ApproximateComparer<float>::DefaultComparer();
    // The float arc from left through top to right turns clockwise, so its sweep is about -pi.
    const ArcF arc =
        ArcF::FromPoints(Vec2<float>(-1, 0), Vec2<float>(0, 1), Vec2<float>(1, 0), apx);
    EXPECT_NEAR(arc.sweep, -3.1415927f, 1e-5);
    EXPECT_TRUE(
        NearBox(Box2(V2(arc.Bounds().min), V2(arc.Bounds().max)), Box2(V2(-1, 0), V2(1, 1)), 1e-6));
    ArcF rotated = arc;
    Mat3<float> quarter(0.0f);
    // The columns map (x, y) to (-y, x), so the start (-1, 0) moves to (0, -1).
    quarter[0] = Vec3<float>(0, 1, 0);
    quarter[1] = Vec3<float>(-1, 0, 0);
    quarter[2] = Vec3<float>(0, 0, 1);
    rotated.InplaceTransform(quarter);
    EXPECT_TRUE(Near(rotated.Start(), Vec2<float>(0, -1), 1e-6));
}

} // namespace
