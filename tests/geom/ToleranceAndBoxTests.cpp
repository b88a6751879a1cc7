// Tolerances, bounding boxes, geometry kinds and exceptions.
#include "GeomTestSupport.hpp"
#include "lumvex/Exceptions.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gmock/gmock.h>
#include <limits>

using namespace lumvex::geom;
using namespace geomtest;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

// Copies the double's object representation into an integer with memcpy so the tests can compare
// exact bit patterns. Value equality would hide last-bit differences, and it treats +0 and -0 as
// equal.
std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
// The float overload returns the 32-bit pattern. For positive finite floats, neighbouring values
// have neighbouring patterns, so subtracting 1 from the integer gives the next smaller float.
std::uint32_t Bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Pins every bit of the double defaults, so any change in how they are computed fails here, even a
// rounding change in the last place. The negative fields must be exact negations.
TEST(ApproximateComparer, DoubleDefaultsHaveTheirExactBits) {
    const ApproximateComparer<double>& apx = ApproximateComparer<double>::DefaultComparer();
    EXPECT_EQ(Bits(apx.eps1), 0x3EE4F8B588E368F1u);
    EXPECT_EQ(Bits(apx.eps2), 0x3DDB7CDFD9D7BDBCu);
    EXPECT_EQ(Bits(apx.eps3), 0x3E60FA3389D6EB41u);
    EXPECT_EQ(apx.negEps1, -apx.eps1);
    EXPECT_EQ(apx.negEps2, -apx.eps2);
    EXPECT_EQ(apx.negEps3, -apx.eps3);
    // e2 is the product, not the literal.
    EXPECT_EQ(apx.eps2, 1e-5 * 1e-5);
    // Multiplying 1e-5 by itself rounds to a different double than the literal 1e-10. So this
    // inequality proves eps2 is derived by multiplication.
    EXPECT_NE(apx.eps2, 1e-10);
}

TEST(ApproximateComparer, FloatDefaultsHaveTheirExactBits) {
    const ApproximateComparer<float>& apx = ApproximateComparer<float>::DefaultComparer();
    EXPECT_EQ(Bits(apx.eps1), 0x3727C5ACu);
    EXPECT_EQ(Bits(apx.eps2), 0x2EDBE6FEu);
    EXPECT_EQ(Bits(apx.eps3), 0x3307D19Cu);
    EXPECT_EQ(apx.negEps1, -apx.eps1);
    EXPECT_EQ(apx.negEps2, -apx.eps2);
    EXPECT_EQ(apx.negEps3, -apx.eps3);
    EXPECT_EQ(Bits(apx.eps2), Bits(1e-10f) - 1); // one unit below float 1e-10
}

// The constructor takes eps1, eps2 and eps3 in that order and keeps them unchanged. This eps2
// therefore equals the literal 1e-10, unlike the default, while negEps2 is still derived as its
// negation.
TEST(ApproximateComparer, ExplicitTolerancesAreStoredAsGiven) {
    const ApproximateComparer<double> apx(1e-5, 1e-10, 3.16227766016838e-08);
    EXPECT_EQ(apx.eps2, 1e-10);
    EXPECT_EQ(apx.negEps2, -1e-10);
    EXPECT_EQ(apx.eps3, 3.16227766016838e-08);
}

TEST(ApproximateComparer, EveryClassDefaultHasTheSameValues) {
    // Each class's DefaultApx is compared with DefaultComparer by field values, not by address.
    // The classes may therefore hold separate objects, provided all three tolerances match.
    const ApproximateComparer<double>* defaults[] = {
        &AABB<double, 2>::DefaultApx(),       &AABB<double, 3>::DefaultApx(),
        &Line2<double>::DefaultApx(),         &LineSegment<double, 2>::DefaultApx(),
        &Circle2<double>::DefaultApx(),       &CircularArc2<double>::DefaultApx(),
        &VariantCurve2<double>::DefaultApx(), &VariantCurvePtr2<double>::DefaultApx(),
        &PolyBuilder2<double>::DefaultApx(),  &AddSegment2PolyBuilderVisitor<double>::DefaultApx(),
        &PolyCurve2<double>::DefaultApx(),    &Loop2<double>::DefaultApx(),
        &Shape2<double>::DefaultApx(),
    };
    const ApproximateComparer<double>& reference = ApproximateComparer<double>::DefaultComparer();
    for (const ApproximateComparer<double>* apx : defaults) {
        EXPECT_EQ(apx->eps1, reference.eps1);
        EXPECT_EQ(apx->eps2, reference.eps2);
        EXPECT_EQ(apx->eps3, reference.eps3);
    }
}

// One IsZero case: the value under test and the results expected from IsZero1 and IsZero2.
struct ZeroCase {
    const char* name;
    double v;
    bool nearZero1;
    bool nearZero2;
};
// The cases sit just inside and exactly on each bound. 1e-5 * 1e-5 is far inside eps1 but equals
// eps2, so only IsZero2 rejects it. NaN fails both, because every ordered comparison with NaN is
// false.
const ZeroCase kZeroCases[] = {
    {"zero", 0.0, true, true},
    {"just inside e1", 0.9e-5, true, false},
    {"on the e1 bound", 1e-5, false, false}, // strict: (-e, e)
    {"on the negative e1 bound", -1e-5, false, false},
    {"just inside e2", -0.9e-10, true, true},
    {"on the e2 bound", 1e-5 * 1e-5, true, false},
    {"not a number", std::nan(""), false, false},
};

// Both checks use the open interval (-eps, eps). SCOPED_TRACE labels a failure with the case name.
TEST(ApproximateComparer, NearZeroIsStrict) {
    const ApproximateComparer<double>& apx = ApproximateComparer<double>::DefaultComparer();
    for (const ZeroCase& c : kZeroCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(apx.IsZero1(c.v), c.nearZero1);
        EXPECT_EQ(apx.IsZero2(c.v), c.nearZero2);
    }
}

TEST(ApproximateComparer, PointsAreComparedPerCoordinate) {
    const ApproximateComparer<double>& apx = ApproximateComparer<double>::DefaultComparer();
    // Both differences just below e1: further apart than e1, still equal.
    EXPECT_TRUE(apx.Equal1(V2(0, 0), V2(0.9e-5, 0.9e-5)));
    // Each coordinate is tested against eps1 on its own, not the Euclidean distance. (0.9e-5,
    // 0.9e-5) lies about 1.27e-5 from the origin yet is equal, while a y difference of exactly
    // 1e-5 is not, because the bound is strict.
    EXPECT_FALSE(apx.Equal1(V2(0, 0), V2(0, 1e-5)));
    EXPECT_FALSE(apx.Equal1(V2(0, 0), V2(std::nan(""), 0)));
}

// Boxes

TEST(AABB, IdentityIsReplacedByAnyUnion) {
    const Box2 b(V2(-1, 2), V2(3, 4));
    // Identity has min at +infinity and max at -infinity, being the negation of Infinite. A union
    // with it therefore returns the other box unchanged, and the union of two identities stays the
    // identity.
    Box2 acc = Box2::Identity();
    acc += b;
    EXPECT_EQ(acc, b);
    EXPECT_EQ(Box2::Union(Box2::Identity(), b), b);
    EXPECT_EQ(Box2::Union(Box2::Identity(), Box2::Identity()), Box2::Identity());
    EXPECT_EQ(-Box2::Infinite(), Box2::Identity());
    EXPECT_EQ(Box2::Identity().min, V2(std::numeric_limits<double>::infinity()));
}

// Union takes the per-axis minimum of the mins and maximum of the maxes. x: min(0,-2)=-2,
// max(1,0.5)=1; y: min(5,7)=5, max(6,9)=9.
TEST(AABB, UnionTakesPerAxisExtremes) {
    const Box2 a(V2(0, 5), V2(1, 6));
    const Box2 b(V2(-2, 7), V2(0.5, 9));
    EXPECT_EQ(Box2::Union(a, b), Box2(V2(-2, 5), V2(1, 9)));
    Box2 c(a);
    // operator+= returns a reference to the box itself, so it can be chained.
    EXPECT_EQ(&(c += b), &c);
    EXPECT_EQ(c, Box2::Union(a, b));
}

TEST(AABB, CornersCentreAndNegation) {
    // A default-constructed box has both corners at the origin.
    const Box2 zero;
    EXPECT_EQ(zero.Min(), V2(0, 0));
    EXPECT_EQ(zero.Max(), V2(0, 0));
    EXPECT_EQ(zero.Center(), V2(0, 0));
    const Box2 b(V2(1, 2), V2(5, 3));
    // Center is the corner midpoint: ((1+5)/2, (2+3)/2) = (3, 2.5). Negation swaps min and max
    // rather than negating coordinates.
    EXPECT_EQ(b.Center(), V2(3, 2.5));
    EXPECT_EQ(-b, Box2(V2(5, 3), V2(1, 2)));
    // The corner constructor does not order the corners.
    EXPECT_EQ(Box2(V2(5, 3), V2(1, 2)).Min(), V2(5, 3));
}

struct ValidCase {
    const char* name;
    Box2 box;
    bool valid;
};

// IsValid tolerates an axis reversed by less than eps1 (0.000005) but not by more (0.00002).
// Identity fails because its min exceeds its max. Infinite passes, and any NaN coordinate fails.
TEST(AABB, ValidityIn2D) {
    const double nan = std::nan("");
    const ValidCase cases[] = {
        {"point box", Box2(V2(0, 0), V2(0, 0)), true},
        {"x reversed beyond e1", Box2(V2(0, 0), V2(-0.00002, 5)), false},
        {"y reversed within e1", Box2(V2(0, 0), V2(5, -0.000005)), true},
        {"y reversed beyond e1", Box2(V2(0, 0), V2(5, -0.00002)), false},
        {"identity", Box2::Identity(), false},
        {"infinite", Box2::Infinite(), true},
        {"not a number", Box2(V2(0, nan), V2(1, 1)), false},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.box.IsValid(Box2::DefaultApx()), c.valid);
    }
}

// Checks the z axis separately. A flat box (equal z corners) is valid, and a small z reversal
// within eps1 is accepted as in 2D.
TEST(AABB, ValidityIn3DTestsEveryAxis) {
    using Box3 = AABB<double, 3>;
    const struct {
        const char* name;
        Box3 box;
        bool valid;
    } cases[] = {
        {"z reversed", Box3(V3(0, 0, 5), V3(1, 1, 0)), false},
        {"flat in z", Box3(V3(0, 0, 1), V3(1, 1, 1)), true},
        {"z reversed within e1", Box3(V3(0, 0, 0), V3(1, 1, -0.000005)), true},
        {"z not a number", Box3(V3(0, 0, std::nan("")), V3(1, 1, 1)), false},
        {"identity", Box3::Identity(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.box.IsValid(Box3::DefaultApx()), c.valid);
    }
}

// Unlike the corner constructor, FromPoints orders its input per axis. For (4,0,9) and (1,2,-3) it
// gives min (1,0,-3) and max (4,2,9). A single point gives a degenerate box.
TEST(AABB, FromPointsCoversEveryAxis) {
    using Box3 = AABB<double, 3>;
    EXPECT_EQ(Box3::FromPoints(V3(1, 2, 3)), Box3(V3(1, 2, 3), V3(1, 2, 3)));
    EXPECT_EQ(Box3::FromPoints(V3(4, 0, 9), V3(1, 2, -3)), Box3(V3(1, 0, -3), V3(4, 2, 9)));
    EXPECT_EQ(Box3::FromPoints(V3(0, 0, 7), V3(1, 1, 7), V3(2, -1, 7)),
              Box3(V3(0, -1, 7), V3(2, 1, 7)));
    EXPECT_EQ(Box3::FromPoints(V3(0, 5, 7), V3(1, 1, -2), V3(-3, 2, 4)),
              Box3(V3(-3, 1, -2), V3(1, 5, 7)));
    EXPECT_EQ(Box2::FromPoints(V2(3, 1), V2(-1, 2), V2(0, -4)), Box2(V2(-1, -4), V2(3, 2)));
}

// The float instantiation orders corners in FromPoints and rejects Identity under its own float
// default tolerances.
TEST(AABB, FloatBoxesBehaveAlike) {
    using BoxF = AABB<float, 2>;
    const BoxF b = BoxF::FromPoints(Vec2<float>(1, 2), Vec2<float>(-1, 0));
    EXPECT_EQ(b, BoxF(Vec2<float>(-1, 0), Vec2<float>(1, 2)));
    EXPECT_TRUE(b.IsValid(BoxF::DefaultApx()));
    EXPECT_FALSE(BoxF::Identity().IsValid(BoxF::DefaultApx()));
}

// Kinds and exceptions

TEST(GeometryFlags, ValuesAndNames) {
    // Each of the four named flags has a fixed integer value and a name. The name table maps both
    // ways and holds exactly these four entries. operator<< prints a flag's name, but None and
    // Point, which are not in the table, print as their integers 0 and 1.
    const struct {
        GeometryFlags flags;
        int value;
        const char* name;
    } cases[] = {
        {GeometryFlags::Line, 70, "Line"},
        {GeometryFlags::LineSegment, 150, "LineSegment"},
        {GeometryFlags::Circle, 266, "Circle"},
        {GeometryFlags::CircularArc, 538, "CircularArc"},
    };
    EXPECT_EQ(detail::GeometryNameTable.valueToName.size(), 4u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(c.flags), c.value);
        EXPECT_EQ(detail::GeometryNameTable.valueToName.at(c.flags), c.name);
        EXPECT_EQ(detail::GeometryNameTable.nameToValue.at(c.name), c.flags);
        std::ostringstream os;
        os << c.flags;
        EXPECT_EQ(os.str(), c.name);
    }
    std::ostringstream os;
    os << GeometryFlags::None << " " << GeometryFlags::Point;
    EXPECT_EQ(os.str(), "0 1");
}

// GeometryException derives from std::runtime_error but not from LumvexException, so a handler for
// LumvexException does not catch it. The two subclasses carry fixed messages; the base class
// carries whatever text it is given.
TEST(GeometryExceptions, DeriveFromTheStandardRuntimeErrorOnly) {
    static_assert(std::is_base_of<std::runtime_error, GeometryException>::value, "");
    static_assert(!std::is_base_of<lumvex::LumvexException, GeometryException>::value, "");
    static_assert(std::is_base_of<GeometryException, PolyBuildException>::value, "");
    static_assert(std::is_base_of<GeometryException, ZeroDirectionVectorException>::value, "");
    EXPECT_STREQ(PolyBuildException().what(), "Segment point mismatch!");
    EXPECT_STREQ(ZeroDirectionVectorException().what(),
                 "Direction vector of a line can't be zero!");
    EXPECT_THAT([] { throw GeometryException("any text"); },
                ThrowsMessage<GeometryException>(StrEq("any text")));
}

TEST(GeometryTraits, SegmentsAreTheBoundedPlaneCurves) {
    // The extra parentheses stop the comma inside LineSegment<double, 2> from splitting the
    // macro's argument. IsSegment is true for the bounded curves and false for Line2 and Circle2.
    EXPECT_TRUE((GeometryTraits<LineSegment<double, 2>>::IsSegment));
    EXPECT_TRUE(GeometryTraits<CircularArc2<float>>::IsSegment);
    EXPECT_TRUE(GeometryTraits<VariantCurvePtr2<double>>::IsSegment);
    EXPECT_EQ(GeometryTraits<VariantCurve2<double>>::Dim, 2);
    EXPECT_EQ(GeometryTraits<CircularArc2<double>>::Dim, 2);
    EXPECT_FALSE(GeometryTraits<Line2<double>>::IsSegment);
    EXPECT_FALSE(GeometryTraits<Circle2<double>>::IsSegment);
}

} // namespace
