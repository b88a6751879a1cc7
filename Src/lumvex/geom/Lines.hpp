// Lines.hpp: the unbounded 2D line and the 2D line segment.
#pragma once

#include "lumvex/geom/AABB.hpp"
#include "lumvex/geom/GeometryExceptions.hpp"
#include "lumvex/geom/GeometryFlags.hpp"

#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace lumvex {
namespace geom {

template <typename T, glm::length_t N> class LineSegment;
template <typename T, glm::length_t N> class Intersection;

// The line a*x + b*y + c = 0. Built from a point and a direction d the coefficients are
// (d.y, -d.x, p.y*d.x - p.x*d.y): not normalised, the normal is d turned clockwise.
template <typename T> class Line2 {
public:
    using value_type = T;
    using Vec = Vec2<T>;

    T a;
    T b;
    T c;

    Line2() : a(0), b(0), c(0) {}
    Line2(T a_, T b_, T c_) : a(a_), b(b_), c(c_) {}
    // Throws ZeroDirectionVectorException when the direction is zero within e1.
    Line2(const Vec& point, const Vec& direction, const ApproximateComparer<T>& apx)
        : a(0), b(0), c(0) {
        Construct(point, direction, apx);
    }
    Line2(const LineSegment<T, 2>& segment, const ApproximateComparer<T>& apx);

    // Throws ZeroDirectionVectorException, leaving the line unchanged, when both coefficients
    // would be approximately zero under e1.
    void Construct(const Vec& point, const Vec& direction, const ApproximateComparer<T>& apx) {
        if (apx.IsZero1(direction.y) && apx.IsZero1(-direction.x))
            throw ZeroDirectionVectorException();
        a = direction.y;
        b = -direction.x;
        c = point.y * direction.x - point.x * direction.y;
    }

    // The squared distance from p to the line lies inside (-e2, e2).
    bool CurveContainsPoint(const Vec& p, const ApproximateComparer<T>& apx) const {
        const T v = a * p.x + b * p.y + c;
        return apx.IsZero2(v * v / (a * a + b * b));
    }

    const AABB<T, 2>& Bounds() const { return AABB<T, 2>::Infinite(); }

    // A point on the line: (-c/a, 0) when b is approximately zero, else (0, -c/b).
    Vec SomePoint(const ApproximateComparer<T>& apx) const {
        if (apx.IsZero1(b))
            return Vec(-c / a, T(0));
        return Vec(T(0), -c / b);
    }

    // Throws ZeroDirectionVectorException when this line's a and b are both approximately zero.
    Intersection<T, 2> Intersect(const Line2& other, const ApproximateComparer<T>& apx) const;
    // Throws ZeroDirectionVectorException for a segment of zero length within e1.
    Intersection<T, 2> Intersect(const LineSegment<T, 2>& segment,
                                 const ApproximateComparer<T>& apx) const;
    // {this line, Line} when hit, else no intersection.
    Intersection<T, 2> LineIsc_IfTrue(bool hit) const;

    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
};

template <typename T, glm::length_t N> class LineSegment;

// A segment is exactly two consecutive vertices (start, end), so a vertex array can be read as a
// chain of segments (Cast).
template <typename T> class LineSegment<T, 2> {
public:
    using value_type = T;
    using Vec = Vec2<T>;

    Vec start;
    Vec end;

    LineSegment() : start(T(0)), end(T(0)) {}
    LineSegment(T x1, T y1, T x2, T y2) : start(x1, y1), end(x2, y2) {}
    LineSegment(const Vec& s, const Vec& e) : start(s), end(e) {}

    const Vec& Start() const { return start; }
    const Vec& End() const { return end; }
    Vec Dir() const { return end - start; }
    T Length() const { return std::sqrt(Length2()); }
    T Length2() const {
        const Vec d = end - start;
        return d.x * d.x + d.y * d.y;
    }

    // Throws ZeroDirectionVectorException when the end points are equal within e1.
    Line2<T> Line() const { return Line2<T>(start, end - start, DefaultApx()); }

    AABB<T, 2> Bounds() const { return AABB<T, 2>::FromPoints(start, end); }

    // Each end point p becomes q.xy / q.z with q = m * (p.x, p.y, 1); w = 0 is not guarded.
    void InplaceTransform(const Mat3<T>& m) {
        start = TransformPoint(m, start);
        end = TransformPoint(m, end);
    }
    static Vec TransformPoint(const Mat3<T>& m, const Vec& p) {
        const Vec3<T> q = m * Vec3<T>(p.x, p.y, T(1));
        return Vec(q.x / q.z, q.y / q.z);
    }

    void Offset(const Vec& d) {
        start += d;
        end += d;
    }
    LineSegment Offseted(const Vec& d) const {
        LineSegment r(*this);
        r.Offset(d);
        return r;
    }
    // Moves along the left-hand unit normal; negative distances move right. A zero-length
    // segment divides by zero.
    void Offset(T distance) {
        const Vec n = Vec(-(end.y - start.y), end.x - start.x) / Length();
        Offset(n * distance);
    }
    LineSegment Offseted(T distance) const {
        LineSegment r(*this);
        r.Offset(distance);
        return r;
    }

    // 0 when the segment extends strictly more along x than along y, else 1.
    std::size_t LongestCoord() const {
        return std::abs(end.x - start.x) > std::abs(end.y - start.y) ? 0 : 1;
    }
    // Swaps the ends so that start[axis] <= end[axis]; axis is 0 or 1.
    void OrderByCoord(std::size_t axis) {
        const auto i = static_cast<glm::length_t>(axis);
        if (start[i] > end[i])
            std::swap(start, end);
    }
    LineSegment OrderedByCoord(std::size_t axis) const {
        LineSegment r(*this);
        r.OrderByCoord(axis);
        return r;
    }

    // Reads p and the vertex after it as a segment.
    static const LineSegment* Cast(const Vec* p) {
        static_assert(std::is_standard_layout<LineSegment>::value, "segment layout");
        static_assert(sizeof(LineSegment) == 2 * sizeof(Vec), "a segment is two vertices");
        static_assert(offsetof(LineSegment, start) == 0, "start comes first");
        static_assert(offsetof(LineSegment, end) == sizeof(Vec), "end follows start");
        return reinterpret_cast<const LineSegment*>(p);
    }
    static const LineSegment& Cast(const Vec& p) { return *Cast(&p); }

    // |AB| - (|PA| + |PB|) inside (-e1, e1): a detour test, not a distance-to-line test.
    bool ContainsPoint(const Vec& p, const ApproximateComparer<T>& apx) const {
        return apx.IsZero1(Distance(start, end) - (Distance(p, start) + Distance(p, end)));
    }
    bool CurveContainsPoint(const Vec& p, const ApproximateComparer<T>& apx) const {
        return ContainsPoint(p, apx);
    }

    Intersection<T, 2> Intersect(const LineSegment& other, const ApproximateComparer<T>& apx) const;
    // Overlap of two segments known to lie on one line.
    static Intersection<T, 2> CommonLineIntersection(const LineSegment& s1, const LineSegment& s2,
                                                     const ApproximateComparer<T>& apx);
    // The line's intersection with this segment.
    Intersection<T, 2> Intersect(const Line2<T>& line, const ApproximateComparer<T>& apx) const;

    bool operator==(const LineSegment& o) const { return start == o.start && end == o.end; }
    bool operator!=(const LineSegment& o) const { return !(*this == o); }

    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }

private:
    static T Distance(const Vec& p, const Vec& q) {
        const Vec d = p - q;
        return std::sqrt(d.x * d.x + d.y * d.y);
    }
};

template <typename T>
Line2<T>::Line2(const LineSegment<T, 2>& segment, const ApproximateComparer<T>& apx)
    : a(0), b(0), c(0) {
    Construct(segment.start, segment.end - segment.start, apx);
}

template <typename T> using LineSegment2 = LineSegment<T, 2>;

template <typename T> struct GeometryTraits<LineSegment<T, 2>> {
    static constexpr bool IsSegment = true;
    static constexpr int Dim = 2;
};

namespace detail {
template <typename Curve, typename BaseCurve> struct CurveTraitsImpl;
template <typename Curve, typename BaseCurve> struct FiniteCurveTraitsImpl;

template <typename T> struct CurveTraitsImpl<Line2<T>, Line2<T>> {
    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
    static bool CurveContainsPoint(const Line2<T>& line, const Vec2<T>& p,
                                   const ApproximateComparer<T>& apx) {
        return line.CurveContainsPoint(p, apx);
    }
    static Line2<T> GetBaseCurve(const Line2<T>& line) { return line; }
};

template <typename T> struct FiniteCurveTraitsImpl<LineSegment<T, 2>, Line2<T>> {
    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
    static Vec2<T> Start(const LineSegment<T, 2>& s) { return s.start; }
    static Vec2<T> End(const LineSegment<T, 2>& s) { return s.end; }
};
} // namespace detail

extern template class Line2<float>;
extern template class Line2<double>;
extern template class LineSegment<float, 2>;
extern template class LineSegment<double, 2>;

} // namespace geom
} // namespace lumvex

// The intersection routines declared above need both line types complete.
#include "lumvex/geom/Intersection.hpp"
