// Property tests against an independent reference implementation (Boost.Geometry).
#include "GeomTestSupport.hpp"

// Boost.Geometry's envelope strategy trips GCC's maybe-uninitialized analysis on its box state.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <algorithm>
#include <boost/geometry.hpp>
#include <cmath>
#include <iomanip>
#include <random>
#include <sstream>
#include <vector>

using namespace lumvex::geom;
using namespace geomtest;

namespace {

namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgPolygon = bg::model::polygon<BgPoint>;
using BgSegment = bg::model::segment<BgPoint>;
using BgBox = bg::model::box<BgPoint>;
using Rng = std::mt19937_64;
using Builder = PolyBuilder2<double>;
using Loop = Loop2<double>;
using Shape = Shape2<double>;

// Real in [lo, hi); UniformInt below includes both ends.
double Uniform(Rng& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}
int UniformInt(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// A star-shaped, hence simple, polygon around a centre.
std::vector<V2> StarPolygon(Rng& rng, V2 centre, double rMin, double rMax, int n) {
    // Sorting the random angles orders the vertices counter-clockwise around the centre, each at
    // its own random radius.
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(Uniform(rng, 0, 2 * kPi));
    std::sort(angles.begin(), angles.end());
    std::vector<V2> points;
    for (double a : angles) {
        const double r = Uniform(rng, rMin, rMax);
        points.push_back(centre + r * V2(std::cos(a), std::sin(a)));
    }
    return points;
}

// An outer ring with up to two holes; every ring randomly wound either way.
struct RandomShape {
    std::vector<std::vector<V2>> rings; // outer first
    // The outer ring's largest radius; it also sets the scale of the probe box.
    double scale;

    std::string Describe() const {
        std::ostringstream os;
        for (std::size_t i = 0; i < rings.size(); ++i)
            os << (i ? "\n  hole: " : "\n  outer: ") << geomtest::Describe(rings[i]);
        return os.str();
    }
};

RandomShape MakeShape(Rng& rng) {
    RandomShape s;
    // Log-uniform between 0.5 and 1000, so every decade of size is about equally likely.
    s.scale = std::exp(Uniform(rng, std::log(0.5), std::log(1000.0)));
    const V2 centre(Uniform(rng, -1000, 1000), Uniform(rng, -1000, 1000));
    const double r = s.scale;
    // The outer radius lies in [0.6 r, r]. A hole centred 0.3 r away with a radius of at most 0.25
    // r reaches at most 0.55 r, which is still inside; the two hole centres are 0.6 r apart, which
    // is more than 0.5 r.
    s.rings.push_back(StarPolygon(rng, centre, 0.6 * r, r, UniformInt(rng, 3, 12)));
    const int holes = UniformInt(rng, 0, 2);
    for (int h = 0; h < holes; ++h) {
        // Holes of radius up to 0.25 r at +-0.3 r: inside the outer ring, apart from each other.
        const V2 at = centre + V2(h == 0 ? 0.3 * r : -0.3 * r, 0);
        s.rings.push_back(StarPolygon(rng, at, 0.08 * r, 0.25 * r, UniformInt(rng, 3, 8)));
    }
    // Reversing rings at random feeds both windings to the shape code, while bg::correct
    // re-orients the reference copy.
    for (auto& ring : s.rings)
        if (UniformInt(rng, 0, 1))
            std::reverse(ring.begin(), ring.end());
    return s;
}

BgPolygon ToBoost(const RandomShape& s) {
    BgPolygon poly;
    for (const V2& p : s.rings[0])
        bg::append(poly.outer(), BgPoint(p.x, p.y));
    // One inner ring for every ring after the outer one.
    poly.inners().resize(s.rings.size() - 1);
    for (std::size_t i = 1; i < s.rings.size(); ++i)
        for (const V2& p : s.rings[i])
            bg::append(poly.inners()[i - 1], BgPoint(p.x, p.y));
    bg::correct(poly); // closes and orients the rings as the polygon type wants
    return poly;
}

// Each ring becomes a builder with straight edges, and Loop closes it; the vectors are copied
// because the builder takes ownership of its points.
Shape ToShape(const std::vector<std::vector<V2>>& rings) {
    std::vector<Loop> holes;
    for (std::size_t i = 1; i < rings.size(); ++i)
        holes.emplace_back(Builder(std::vector<V2>(rings[i])));
    return Shape(Loop(Builder(std::vector<V2>(rings[0]))), std::move(holes));
}

// Distance to the rings as lines (the distance to an areal ring is 0 inside it).
double DistanceToBoundary(const BgPolygon& poly, const V2& p) {
    // bg::correct has closed the ring by repeating its first point, so the linestring also
    // contains the closing edge.
    const auto toRing = [&p](const BgPolygon::ring_type& ring) {
        const bg::model::linestring<BgPoint> line(ring.begin(), ring.end());
        return bg::distance(BgPoint(p.x, p.y), line);
    };
    double d = toRing(poly.outer());
    for (const auto& inner : poly.inners())
        d = std::min(d, toRing(inner));
    return d;
}

// The seed of the first test. Failure messages print seeds in hex, so a failing run can be
// reproduced.
constexpr std::uint64_t kShapeSeed = 0x5EED0001;
constexpr int kShapes = 300;
constexpr int kPointsPerShape = 40;
// An absolute distance: probes nearer the boundary than this are skipped, because tolerance-based
// inside tests may disagree there.
constexpr double kBoundaryMargin = 1e-3;

std::string Where(std::uint64_t seed, int shape, const V2& p) {
    std::ostringstream os;
    // With 17 significant digits, the printed point reads back as the same double.
    os << std::setprecision(17) << "seed " << std::hex << seed << std::dec << ", shape " << shape
       << ", point (" << p.x << ", " << p.y << ")";
    return os.str();
}

// A point drawn around the shape and whether the reference holds it inside; false when it lies
// too near the boundary to compare.
bool DrawProbe(Rng& rng, const RandomShape& rs, const BgPolygon& reference, V2& p, bool& inside) {
    // Every outer vertex lies within r of the star centre, so the whole shape lies within 2r of
    // this vertex; the ±2.2 scale box therefore covers the shape with some margin to spare.
    const V2 centre = rs.rings[0][0];
    p = centre + rs.scale * V2(Uniform(rng, -2.2, 2.2), Uniform(rng, -2.2, 2.2));
    if (DistanceToBoundary(reference, p) < kBoundaryMargin)
        return false;
    inside = bg::within(BgPoint(p.x, p.y), reference);
    return true;
}

TEST(ReferenceProperty, PointInShapeAgreesWithWithin) {
    Rng rng(kShapeSeed);
    int compared = 0;
    int inside = 0;
    for (int i = 0; i < kShapes; ++i) {
        const RandomShape rs = MakeShape(rng);
        const BgPolygon reference = ToBoost(rs);
        const Shape shape = ToShape(rs.rings);
        for (int k = 0; k < kPointsPerShape; ++k) {
            V2 p;
            bool expected = false;
            if (!DrawProbe(rng, rs, reference, p, expected))
                continue;
            ++compared;
            inside += expected;
            if (shape.IsPointInside(p) != expected) {
                ADD_FAILURE() << Where(kShapeSeed, i, p) << ": expected "
                              << (expected ? "inside" : "outside") << rs.Describe();
                return;
            }
        }
    }
    // At least half of all draws must have been compared, and at least one compared probe in
    // twenty must lie inside, so the test cannot pass with few or only outside probes.
    EXPECT_GT(compared, kShapes * kPointsPerShape / 2);
    EXPECT_GT(inside, compared / 20);
}

// A unit normal drawn uniformly from the sphere, and two unit vectors spanning its plane.
void RandomPlane(Rng& rng, V3& n, V3& u, V3& v) {
    // A normalised Gaussian vector is uniform on the sphere; near-zero draws are redrawn before
    // normalising.
    std::normal_distribution<double> gauss;
    do {
        n = V3(gauss(rng), gauss(rng), gauss(rng));
    } while (glm::length(n) < 1e-3);
    n = glm::normalize(n);
    // Picks an axis far from parallel to n. When |n.x| >= 0.6, then |n.y| <= 0.8, so the cross
    // product does not vanish, and u, v and n form an orthonormal set.
    const V3 other = std::abs(n.x) < 0.6 ? V3(1, 0, 0) : V3(0, 1, 0);
    u = glm::normalize(glm::cross(n, other));
    v = glm::cross(n, u);
}

// Each ring is lifted into a random plane in 3D and projected back to 2D. The projected shape must
// classify the lifted and projected probes the same way the reference classifies the original 2D
// probes.
TEST(ReferenceProperty, ProjectedPlanarPolygonsAgreeWithWithin) {
    constexpr std::uint64_t seed = 0x5EED0002;
    Rng rng(seed);
    int compared = 0;
    for (int i = 0; i < kShapes; ++i) {
        const RandomShape rs = MakeShape(rng);
        const BgPolygon reference = ToBoost(rs);
        V3 n, u, v;
        RandomPlane(rng, n, u, v);
        const V3 origin(Uniform(rng, -500, 500), Uniform(rng, -500, 500), Uniform(rng, -500, 500));
        const auto lift = [&](const V2& p) { return origin + p.x * u + p.y * v; };
        // The projector is handed an unnormalised normal of either sign.
        const double factor = std::exp(Uniform(rng, std::log(1e-3), std::log(1e3))) *
                              (UniformInt(rng, 0, 1) ? 1 : -1);
        const Polygon3DProjector<V3, V2> projector(n * factor);
        std::vector<std::vector<V2>> projected;
        for (const auto& ring : rs.rings) {
            projected.emplace_back();
            for (const V2& p : ring)
                projected.back().push_back(projector.Project(lift(p)));
        }
        const Shape shape = ToShape(projected);
        for (int k = 0; k < kPointsPerShape; ++k) {
            V2 p;
            bool expected = false;
            if (!DrawProbe(rng, rs, reference, p, expected))
                continue;
            ++compared;
            if (shape.IsPointInside(projector.Project(lift(p))) != expected) {
                std::ostringstream plane;
                plane << std::setprecision(17) << "normal (" << n.x << ", " << n.y << ", " << n.z
                      << ") x " << factor << ", origin (" << origin.x << ", " << origin.y << ", "
                      << origin.z << "), plane " << projector.plane;
                ADD_FAILURE() << Where(seed, i, p) << ": expected "
                              << (expected ? "inside" : "outside") << "; " << plane.str()
                              << rs.Describe();
                return;
            }
        }
    }
    EXPECT_GT(compared, kShapes * kPointsPerShape / 2);
}

double DistancePointSegment(const V2& p, const Segment& s) {
    return bg::distance(BgPoint(p.x, p.y),
                        BgSegment(BgPoint(s.start.x, s.start.y), BgPoint(s.end.x, s.end.y)));
}

std::string DescribePair(std::uint64_t seed, int i, const Segment& a, const Segment& b) {
    std::ostringstream os;
    os << "seed " << std::hex << seed << std::dec << ", pair " << i << ": "
       << ::testing::PrintToString(a) << " and " << ::testing::PrintToString(b);
    return os.str();
}

// 20000 pairs of segments with random ends in [-100, 100] squared.
TEST(ReferenceProperty, SegmentIntersectionsAgreeWithIntersection) {
    constexpr std::uint64_t seed = 0x5EED0003;
    Rng rng(seed);
    const ApproximateComparer<double>& apx = ApproximateComparer<double>::DefaultComparer();
    int points = 0;
    int misses = 0;
    for (int i = 0; i < 20000; ++i) {
        const auto randomPoint = [&] {
            return V2(Uniform(rng, -100, 100), Uniform(rng, -100, 100));
        };
        const Segment a(randomPoint(), randomPoint());
        const Segment b(randomPoint(), randomPoint());
        // Away from the tolerance band: no end point near the other segment, not near parallel.
        const V2 da = a.Dir() / a.Length();
        const V2 db = b.Dir() / b.Length();
        // The cross product of unit directions is the sine of the angle between them; pairs below
        // 1e-3, or with an end within 1e-3 of the other segment, are skipped as falling in the
        // tolerance band.
        if (std::abs(da.x * db.y - da.y * db.x) < 1e-3 || DistancePointSegment(a.start, b) < 1e-3 ||
            DistancePointSegment(a.end, b) < 1e-3 || DistancePointSegment(b.start, a) < 1e-3 ||
            DistancePointSegment(b.end, a) < 1e-3)
            continue;
        std::vector<BgPoint> expected;
        bg::intersection(BgSegment(BgPoint(a.start.x, a.start.y), BgPoint(a.end.x, a.end.y)),
                         BgSegment(BgPoint(b.start.x, b.start.y), BgPoint(b.end.x, b.end.y)),
                         expected);
        const Intersection<double, 2> actual = a.Intersect(b, apx);
        // The reference found no point, so the library must report no intersection at all.
        if (expected.empty()) {
            ++misses;
            if (actual.kind != GeometryFlags::None) {
                ADD_FAILURE() << DescribePair(seed, i, a, b) << ": expected no intersection";
                return;
            }
            continue;
        }
        ++points;
        const V2 e(expected[0].x(), expected[0].y());
        // A crossing must give exactly one reference point and a Point result within 1e-9 of it.
        if (expected.size() != 1 || actual.kind != GeometryFlags::Point ||
            !Near(actual.DataAsVector(), e, 1e-9)) {
            ADD_FAILURE() << DescribePair(seed, i, a, b) << ": expected the point "
                          << ::testing::PrintToString(e);
            return;
        }
    }
    // Both counts must be large, so both the crossing and the missing branches are exercised.
    EXPECT_GT(points, 1000);
    EXPECT_GT(misses, 1000);
}

TEST(ReferenceProperty, CollinearOverlapsAgreeWithIntersection) {
    constexpr std::uint64_t seed = 0x5EED0004;
    Rng rng(seed);
    const ApproximateComparer<double>& apx = ApproximateComparer<double>::DefaultComparer();
    int overlaps = 0, touches = 0, apart = 0;
    for (int i = 0; i < 3000; ++i) {
        // Integer points on a lattice line: exact for both implementations.
        V2 d;
        do {
            // The direction is a non-zero integer step with components in [-3, 3].
            d = V2(UniformInt(rng, -3, 3), UniformInt(rng, -3, 3));
        } while (d == V2(0, 0));
        const V2 base(UniformInt(rng, -50, 50), UniformInt(rng, -50, 50));
        const auto randomSegment = [&] {
            // Distinct parameters keep each segment non-degenerate, and all coordinates stay
            // integers.
            const int t1 = UniformInt(rng, -10, 10);
            int t2;
            do {
                t2 = UniformInt(rng, -10, 10);
            } while (t2 == t1);
            return Segment(base + double(t1) * d, base + double(t2) * d);
        };
        const Segment a = randomSegment();
        const Segment b = randomSegment();
        std::vector<BgPoint> expected;
        bg::intersection(BgSegment(BgPoint(a.start.x, a.start.y), BgPoint(a.end.x, a.end.y)),
                         BgSegment(BgPoint(b.start.x, b.start.y), BgPoint(b.end.x, b.end.y)),
                         expected);
        const Intersection<double, 2> actual = a.Intersect(b, apx);
        bool agrees;
        if (expected.empty()) {
            ++apart;
            agrees = actual.kind == GeometryFlags::None;
        } else if (expected.size() == 1) {
            ++touches;
            agrees = actual.kind == GeometryFlags::Point &&
                     actual.DataAsVector() == V2(expected[0].x(), expected[0].y());
        } else {
            ++overlaps;
            const V2 e0(expected[0].x(), expected[0].y());
            const V2 e1(expected[1].x(), expected[1].y());
            agrees = actual.kind == GeometryFlags::LineSegment;
            if (agrees) {
                const Segment& s = boost::get<Segment>(actual.data);
                // The reference gives the overlap's two ends in its own order, so either order is
                // accepted.
                agrees = (s.start == e0 && s.end == e1) || (s.start == e1 && s.end == e0);
            }
        }
        if (!agrees) {
            ADD_FAILURE() << DescribePair(seed, i, a, b) << ": Boost.Geometry found "
                          << expected.size() << " points, got kind " << actual.kind;
            return;
        }
    }
    EXPECT_GT(overlaps, 300);
    EXPECT_GT(touches, 30);
    EXPECT_GT(apart, 300);
}

// With straight edges only, Bounds must equal the envelope exactly, so the boxes are compared with
// !=.
TEST(ReferenceProperty, StraightEdgedBoundsAgreeWithEnvelope) {
    constexpr std::uint64_t seed = 0x5EED0005;
    Rng rng(seed);
    for (int i = 0; i < kShapes; ++i) {
        const RandomShape rs = MakeShape(rng);
        BgBox expected;
        bg::envelope(ToBoost(rs), expected);
        const Box2 reference(V2(expected.min_corner().x(), expected.min_corner().y()),
                             V2(expected.max_corner().x(), expected.max_corner().y()));
        const Box2 actual = ToShape(rs.rings).Bounds();
        if (actual != reference) {
            ADD_FAILURE() << "seed " << std::hex << seed << std::dec << ", shape " << i << ": "
                          << ::testing::PrintToString(actual) << " instead of "
                          << ::testing::PrintToString(reference) << rs.Describe();
            return;
        }
        // An open chain through the outer ring's points.
        bg::model::linestring<BgPoint> line;
        for (const V2& p : rs.rings[0])
            bg::append(line, BgPoint(p.x, p.y));
        BgBox lineBox;
        bg::envelope(line, lineBox);
        // The same points are built as an open chain without a closing edge; its box must equal
        // the envelope of the linestring through those points.
        const PolyCurve2<double> chain(Builder(std::vector<V2>(rs.rings[0])));
        EXPECT_EQ(chain.Bounds(), Box2(V2(lineBox.min_corner().x(), lineBox.min_corner().y()),
                                       V2(lineBox.max_corner().x(), lineBox.max_corner().y())))
            << "seed " << std::hex << seed << std::dec << ", shape " << i;
    }
}

} // namespace
