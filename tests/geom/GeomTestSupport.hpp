// GeomTestSupport.hpp: printers and comparisons shared by the geometry tests.
#pragma once

#include "lumvex/geom/Geometry.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace glm {
// GoogleTest prints the vectors in failure messages through these.
template <length_t N, typename T, qualifier Q>
void PrintTo(const vec<N, T, Q>& v, std::ostream* os) {
    *os << std::setprecision(17) << "(";
    // Components are written at 17 significant digits, enough to tell apart any two distinct
    // doubles, so a failure between nearly equal vectors shows where they differ.
    for (length_t i = 0; i < N; ++i)
        *os << (i ? ", " : "") << v[i];
    *os << ")";
}
} // namespace glm

namespace lumvex {
namespace geom {
template <typename T> void PrintTo(const LineSegment<T, 2>& s, std::ostream* os) {
    *os << std::setprecision(17) << "(" << s.start.x << ", " << s.start.y << ")->(" << s.end.x
        << ", " << s.end.y << ")";
}
template <typename T> void PrintTo(const CircularArc2<T>& a, std::ostream* os) {
    *os << std::setprecision(17) << "arc c(" << a.center.x << ", " << a.center.y << ") r "
        << a.radius << " start " << a.startAngle << " sweep " << a.sweep;
}
template <typename T, glm::length_t N> void PrintTo(const AABB<T, N>& b, std::ostream* os) {
    *os << "{";
    // The box prints as {(min), (max)} through the vector printer, so both corners get the same
    // full precision.
    glm::PrintTo(b.min, os);
    *os << ", ";
    glm::PrintTo(b.max, os);
    *os << "}";
}
} // namespace geom
} // namespace lumvex

namespace geomtest {

using lumvex::geom::Vec2;
using V2 = lumvex::geom::Vec2<double>;
using V3 = lumvex::geom::Vec3<double>;
using Segment = lumvex::geom::LineSegment<double, 2>;
using Arc = lumvex::geom::CircularArc2<double>;
using Box2 = lumvex::geom::AABB<double, 2>;

constexpr double kPi = 3.141592653589793;

// The library's default tolerances for doubles.
inline const lumvex::geom::ApproximateComparer<double>& Apx() {
    // Returns a reference to one shared comparer, so every test measures against the same e1 and
    // other tolerances.
    return lumvex::geom::ApproximateComparer<double>::DefaultComparer();
}

// Each component is checked on its own against an absolute tolerance, so the accepted region is a
// square of side 2·tolerance, not a circle: (1, 2) against (1, 2.5) with tolerance 0.1 fails on
// the second component. The check is written as !(... <= tolerance) so that a NaN component fails
// too, because every comparison with NaN is false.
template <glm::length_t N, typename T>
::testing::AssertionResult Near(const glm::vec<N, T>& actual, const glm::vec<N, T>& expected,
                                double tolerance) {
    for (glm::length_t i = 0; i < N; ++i)
        if (!(std::abs(double(actual[i]) - double(expected[i])) <= tolerance)) {
            std::ostringstream os;
            glm::PrintTo(actual, &os);
            os << " is not within " << tolerance << " of ";
            glm::PrintTo(expected, &os);
            return ::testing::AssertionFailure() << os.str();
        }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult NearBox(const Box2& actual, const Box2& expected,
                                          double tolerance) {
    // The min corner is checked first, so when both corners are off only the min one is reported.
    // The tag on the message says which corner failed.
    auto r = Near(actual.min, expected.min, tolerance);
    if (!r)
        return r << " (min corner)";
    r = Near(actual.max, expected.max, tolerance);
    if (!r)
        return r << " (max corner)";
    return ::testing::AssertionSuccess();
}

// Full-precision text of a point list, for failure messages of the property tests.
inline std::string Describe(const std::vector<V2>& points) {
    std::ostringstream os;
    // The precision is set once on the stream, so every coordinate in the list is written at full
    // precision.
    os << std::setprecision(17);
    for (const V2& p : points)
        os << "(" << p.x << ", " << p.y << ") ";
    return os.str();
}

} // namespace geomtest
