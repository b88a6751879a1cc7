// Intersection.hpp: intersections of lines and line segments.
#pragma once

#include "lumvex/geom/Lines.hpp"

#include <boost/variant.hpp>

namespace lumvex {
namespace geom {

// Nothing (int 0), a point, a segment or a line; kind always names the alternative held.
template <typename T, glm::length_t N> class Intersection;

// Two-dimensional case; the four constructors are the only place data and kind are set, so they
// always agree.
template <typename T> class Intersection<T, 2> {
public:
    using Vec = Vec2<T>;
    using Data = boost::variant<int, Vec, LineSegment<T, 2>, Line2<T>>;

    Data data;
    GeometryFlags kind;

    // No intersection: data holds the int 0 placeholder.
    Intersection() : data(0), kind(GeometryFlags::None) {}
    explicit Intersection(const Vec& point) : data(point), kind(GeometryFlags::Point) {}
    explicit Intersection(const LineSegment<T, 2>& segment)
        : data(segment), kind(GeometryFlags::LineSegment) {}
    explicit Intersection(const Line2<T>& line) : data(line), kind(GeometryFlags::Line) {}

    // Throws boost::bad_get unless a point is held.
    const Vec& DataAsVector() const { return boost::get<Vec>(data); }
};

template <typename T>
Intersection<T, 2> Line2<T>::Intersect(const Line2& other,
                                       const ApproximateComparer<T>& apx) const {
    // With a approximately zero this line is b*y + c = 0, so y = -c/b, and substituting into the
    // other line gives other.a*x = other.b*c/b - other.c, which is d.
    if (apx.IsZero1(a)) {
        // This line is horizontal.
        if (apx.IsZero1(b))
            throw ZeroDirectionVectorException();
        const T d = c * other.b / b - other.c;
        // The other line is horizontal too: it is parallel, and it is the same line only when d is
        // approximately zero.
        if (apx.IsZero1(other.a))
            return LineIsc_IfTrue(apx.IsZero1(d));
        return Intersection<T, 2>(Vec(d / other.a, -c / b));
    }
    // Subtracting k times this line from the other removes x, leaving (other.b - k*b)*y = k*c -
    // other.c. Example: x - y = 0 against x + y - 2 = 0 gives k = 1, den = 2, num = 2, so y = 1
    // and x = 1.
    const T k = other.a / a;
    const T den = other.b - k * b;
    const T num = c * k - other.c;
    // A zero den means the lines are parallel; they coincide when num is zero too.
    if (apx.IsZero1(den))
        return LineIsc_IfTrue(apx.IsZero1(num));
    const T y = num / den;
    const T x = -(c + b * y) / a;
    return Intersection<T, 2>(Vec(x, y));
}

template <typename T>
Intersection<T, 2> Line2<T>::Intersect(const LineSegment<T, 2>& segment,
                                       const ApproximateComparer<T>& apx) const {
    // A zero-length segment throws here, before any intersection work.
    const Line2 onSegment = segment.Line();
    Intersection<T, 2> r = Intersect(onSegment, apx);
    if (r.kind == GeometryFlags::Point) {
        const Vec& p = r.DataAsVector();
        if (apx.Equal1(segment.start, p) || apx.Equal1(segment.end, p))
            return r;
        // A point on the segment's line lies between the ends when each of its distances to them,
        // less e1, stays below the length.
        const T length = segment.Length();
        const Vec pa = p - segment.start;
        const Vec pb = p - segment.end;
        if (std::sqrt(pa.x * pa.x + pa.y * pa.y) - apx.eps1 < length &&
            std::sqrt(pb.x * pb.x + pb.y * pb.y) - apx.eps1 < length)
            return r;
        return Intersection<T, 2>();
    }
    // The lines coincide, so the whole segment is the intersection.
    if (r.kind == GeometryFlags::Line)
        return Intersection<T, 2>(segment);
    return Intersection<T, 2>();
}

template <typename T> Intersection<T, 2> Line2<T>::LineIsc_IfTrue(bool hit) const {
    return hit ? Intersection<T, 2>(*this) : Intersection<T, 2>();
}

template <typename T>
Intersection<T, 2> LineSegment<T, 2>::Intersect(const LineSegment& other,
                                                const ApproximateComparer<T>& apx) const {
    // A zero-length segment is a point: it meets the other segment only where that one holds it.
    if (apx.Equal1(start, end))
        return other.ContainsPoint(start, apx) ? Intersection<T, 2>(start) : Intersection<T, 2>();
    if (apx.Equal1(other.start, other.end))
        return ContainsPoint(other.start, apx) ? Intersection<T, 2>(other.start)
                                               : Intersection<T, 2>();

    // den is the cross product of the two directions; a value near zero under e2 means the
    // segments are parallel.
    const Vec ab = start - end;
    const Vec cd = other.start - other.end;
    const T den = ab.x * cd.y - ab.y * cd.x;
    if (apx.IsZero2(den)) {
        const Vec ac = start - other.start;
        const Vec bc = end - other.start;
        // Both of this segment's ends lie on the other segment's line (zero cross product of the
        // vectors from other.start), so only their overlap remains to find.
        if (apx.IsZero2(ac.x * bc.y - ac.y * bc.x))
            return CommonLineIntersection(*this, other, apx);
        return Intersection<T, 2>();
    }
    const T abCross = start.x * end.y - start.y * end.x;
    const T cdCross = other.start.x * other.end.y - other.start.y * other.end.x;
    // The crossing of the two infinite lines by the determinant formula; it must still lie on both
    // segments.
    const Vec p((cd.x * abCross - ab.x * cdCross) / den, (cd.y * abCross - ab.y * cdCross) / den);
    if (ContainsPoint(p, apx) && other.ContainsPoint(p, apx))
        return Intersection<T, 2>(p);
    return Intersection<T, 2>();
}

template <typename T>
Intersection<T, 2> LineSegment<T, 2>::CommonLineIntersection(const LineSegment& s1,
                                                             const LineSegment& s2,
                                                             const ApproximateComparer<T>& apx) {
    // Both segments are ordered along the axis on which s1 spans more; a tie picks y.
    const std::size_t axis = s1.LongestCoord();
    const auto k = static_cast<glm::length_t>(axis);
    const LineSegment o1 = s1.OrderedByCoord(axis);
    const LineSegment o2 = s2.OrderedByCoord(axis);
    // The overlap runs from the later start to the earlier end. Example: (0,0)-(4,0) against
    // (6,0)-(2,0) orders the second to (2,0)-(6,0), giving lo = (2,0) and hi = (4,0).
    const Vec lo = o2.start[k] > o1.start[k] ? o2.start : o1.start;
    const Vec hi = o1.end[k] > o2.end[k] ? o2.end : o1.end;
    if (apx.Exceeds1(lo[k], hi[k]))
        return Intersection<T, 2>();
    // Ends that meet within e1 give a single touching point.
    if (apx.IsZero1(lo[k] - hi[k]))
        return Intersection<T, 2>(lo);
    return Intersection<T, 2>(LineSegment(lo, hi));
}

template <typename T>
Intersection<T, 2> LineSegment<T, 2>::Intersect(const Line2<T>& line,
                                                const ApproximateComparer<T>& apx) const {
    return line.Intersect(*this, apx);
}

// The float and double instances are compiled in Geometry.cpp; other units only declare them.
extern template class Intersection<float, 2>;
extern template class Intersection<double, 2>;

} // namespace geom
} // namespace lumvex
