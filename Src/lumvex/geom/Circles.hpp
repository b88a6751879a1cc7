// Circles.hpp: full circles, circular arcs and the similarity transforms that move arcs.
#pragma once

#include "lumvex/Exceptions.hpp"
#include "lumvex/geom/Lines.hpp"

#include <cmath>
#include <ostream>

namespace lumvex {
namespace geom {

namespace detail {
template <typename T> struct AngleConstants {
    static constexpr T kTwoPi = T(6.283185307179586);
    static constexpr T kPi = T(3.141592653589793);
    static constexpr T kHalfPi = T(1.5707963267948966);
    static constexpr T kDegreesPerRadian = T(57.29577951308232);
};

// x = fmod(angle, 2*pi) mapped into (0, 2*pi]: an angle of 0 reads as 2*pi.
template <typename T> T NormalizedAngle(T angle) {
    const T x = std::fmod(angle, AngleConstants<T>::kTwoPi);
    return x > 0 ? x : x + AngleConstants<T>::kTwoPi;
}

// Relative tolerance within which a matrix's linear part must be a similarity to move arcs.
// float matrices carry about seven digits, so their rotations need a wider band than double's.
template <typename T> struct SimilarityTolerance;
template <> struct SimilarityTolerance<double> { static constexpr double value = 1e-9; };
template <> struct SimilarityTolerance<float> { static constexpr float value = 1e-5f; };
} // namespace detail

// Common part of circles and arcs: centre and radius. Kind is the derived type's GeometryFlags.
template <typename Derived, typename T, GeometryFlags Kind> class CircleBase2 {
public:
    using value_type = T;
    using Vec = Vec2<T>;

    Vec center;
    T radius;

    CircleBase2() : center(T(0)), radius(0) {}
    CircleBase2(const Vec& c, T r) : center(c), radius(r) {}

    // "C: (x,y) r: radius" in the stream's current number format.
    std::ostream& PrintImpl(std::ostream& os) const {
        return os << "C: "
                  << "(" << center.x << "," << center.y << ")"
                  << " r: " << radius;
    }
};

template <typename T> class CircularArc2;

template <typename T> class Circle2 : public CircleBase2<Circle2<T>, T, GeometryFlags::Circle> {
    using Base = CircleBase2<Circle2<T>, T, GeometryFlags::Circle>;

public:
    using Vec = Vec2<T>;

    Circle2() = default;
    Circle2(const Vec& c, T r) : Base(c, r) {}
    Circle2(T x, T y, T r) : Base(Vec(x, y), r) {}
    explicit Circle2(const CircularArc2<T>& arc) : Base(arc.center, arc.radius) {}

    // The circle through three points. Throws ZeroDirectionVectorException when p1 = p2 or
    // p2 = p3 within e1, boost::bad_get when the points are collinear or p1 = p3.
    static Circle2 FromPoints(const Vec& p1, const Vec& p2, const Vec& p3);

    // Not provided: throws lumvex::NotImplementedException.
    bool CurveContainsPoint(const Vec& /*p*/, const ApproximateComparer<T>& /*apx*/) const {
        throw NotImplementedException("Circle2::CurveContainsPoint()");
    }

    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
};

// A planar transform without shear or perspective: uniform scale, rotation, optional reflection
// and translation. Arcs can only follow their end points under such a transform.
template <typename T> class SimilarityTransform2 {
public:
    using Vec = Vec2<T>;
    static constexpr const char* kNotSimilarity =
        "Circular arcs can only be transformed by a similarity!";

    // Throws GeometryException when the homogeneous row is not (0, 0, w) with w != 0, or the
    // linear part is not a uniform scale times a rotation or reflection (relative tolerance).
    static SimilarityTransform2 FromMatrix(const Mat3<T>& m) {
        const T tol = detail::SimilarityTolerance<T>::value;
        const T w = m[2][2];
        if (!(std::abs(w) > 0) || !std::isfinite(w) || std::abs(m[0][2]) > tol * std::abs(w) ||
            std::abs(m[1][2]) > tol * std::abs(w))
            throw GeometryException(kNotSimilarity);
        const Vec c0 = Vec(m[0][0], m[0][1]) / w;
        const Vec c1 = Vec(m[1][0], m[1][1]) / w;
        const T n0 = c0.x * c0.x + c0.y * c0.y;
        const T n1 = c1.x * c1.x + c1.y * c1.y;
        const T scale2 = (n0 + n1) / 2;
        if (!(scale2 > 0) || !std::isfinite(scale2) || std::abs(n0 - n1) > tol * scale2 ||
            std::abs(c0.x * c1.x + c0.y * c1.y) > tol * scale2)
            throw GeometryException(kNotSimilarity);
        SimilarityTransform2 s;
        s.matrix = m;
        s.scale = std::sqrt(scale2);
        s.rotation = std::atan2(c0.y, c0.x);
        s.reflection = c0.x * c1.y - c0.y * c1.x < 0;
        return s;
    }

    Vec Apply(const Vec& p) const { return LineSegment<T, 2>::TransformPoint(matrix, p); }

    Mat3<T> matrix{T(1)};
    T scale = T(1);
    // Angle of the image of the x axis direction.
    T rotation = T(0);
    // The linear part reverses orientation: angles are mirrored and sweeps negated.
    bool reflection = false;
};

template <typename T>
class CircularArc2 : public CircleBase2<CircularArc2<T>, T, GeometryFlags::CircularArc> {
    using Base = CircleBase2<CircularArc2<T>, T, GeometryFlags::CircularArc>;

public:
    using Vec = Vec2<T>;

    // Radians; the start angle is kept as given, the sweep is signed (positive counter-clockwise).
    T startAngle;
    T sweep;

    CircularArc2() : startAngle(0), sweep(0) {}
    CircularArc2(const Vec& c, T r, T start, T sweepAngle)
        : Base(c, r), startAngle(start), sweep(sweepAngle) {}
    CircularArc2(T x, T y, T r, T start, T sweepAngle)
        : Base(Vec(x, y), r), startAngle(start), sweep(sweepAngle) {}
    CircularArc2(const CircleBase2<CircularArc2<T>, T, GeometryFlags::CircularArc>& circle, T start,
                 T sweepAngle)
        : Base(circle), startAngle(start), sweep(sweepAngle) {}

    Vec Start() const { return PointAt(startAngle); }
    Vec End() const { return PointAt(startAngle + sweep); }
    Vec PointAt(T angle) const {
        return this->center + this->radius * Vec(std::cos(angle), std::sin(angle));
    }

    T StartAngle() const { return startAngle; }
    // start + sweep mapped into (0, 2*pi]; an end at angle 0 reads as 2*pi.
    T EndAngle() const { return detail::NormalizedAngle(startAngle + sweep); }

    // The same arc run the other way: it starts where this one ends.
    CircularArc2 Reversed() const {
        return CircularArc2(this->center, this->radius, startAngle + sweep, -sweep);
    }

    // The end points and every extreme point of the circle (leftmost, rightmost, lowest,
    // highest) that the sweep passes.
    AABB<T, 2> Bounds() const;

    // Centre moved, radius scaled, angles rotated (mirrored and sweep negated under a
    // reflection). Throws GeometryException, leaving the arc unchanged, for a matrix that is not a
    // similarity.
    void InplaceTransform(const Mat3<T>& m) {
        InplaceTransform(SimilarityTransform2<T>::FromMatrix(m));
    }
    void InplaceTransform(const SimilarityTransform2<T>& s) {
        this->center = s.Apply(this->center);
        this->radius *= s.scale;
        if (s.reflection) {
            startAngle = s.rotation - startAngle;
            sweep = -sweep;
        } else {
            startAngle += s.rotation;
        }
    }

    // The arc from p1 through p2 to p3. Clockwise exactly when the orientation term
    // (p2 - p1).y * (p3 - p1).x - (p2 - p1).x * (p3 - p1).y exceeds e2. Throws like
    // Circle2::FromPoints.
    static CircularArc2 FromPoints(const Vec& p1, const Vec& p2, const Vec& p3,
                                   const ApproximateComparer<T>& apx);

    // Not provided: throws lumvex::NotImplementedException.
    bool CurveContainsPoint(const Vec& /*p*/, const ApproximateComparer<T>& /*apx*/) const {
        throw NotImplementedException("CircularArc2::CurveContainsPoint()");
    }

    // "(sx,sy) -> (ex,ey) | C: (cx,cy) r: r | start° -> end°"; the end angle is normalised.
    std::ostream& PrintImpl(std::ostream& os) const {
        const Vec s = Start();
        const Vec e = End();
        os << "(" << s.x << "," << s.y << ")"
           << " -> "
           << "(" << e.x << "," << e.y << ")"
           << " | ";
        Base::PrintImpl(os);
        return os << " | " << startAngle * detail::AngleConstants<T>::kDegreesPerRadian
                  << "\xC2\xB0 -> " << EndAngle() * detail::AngleConstants<T>::kDegreesPerRadian
                  << "\xC2\xB0";
    }

    bool operator==(const CircularArc2& o) const {
        return this->center == o.center && this->radius == o.radius && startAngle == o.startAngle &&
               sweep == o.sweep;
    }
    bool operator!=(const CircularArc2& o) const { return !(*this == o); }

    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
};

namespace detail {
// Centre of the circle through three points: the meeting point of two perpendicular bisectors.
template <typename T>
Vec2<T> CenterFromPoints(const Vec2<T>& p1, const Vec2<T>& p2, const Vec2<T>& p3) {
    const ApproximateComparer<T>& apx = Line2<T>::DefaultApx();
    const Line2<T> l1((p1 + p2) / T(2), Vec2<T>(p2.y - p1.y, p1.x - p2.x), apx);
    const Line2<T> l2((p3 + p2) / T(2), Vec2<T>(p3.y - p2.y, p2.x - p3.x), apx);
    return l1.Intersect(l2, apx).DataAsVector();
}

template <typename T> T Distance(const Vec2<T>& p, const Vec2<T>& q) {
    const Vec2<T> d = p - q;
    return std::sqrt(d.x * d.x + d.y * d.y);
}
} // namespace detail

template <typename T>
Circle2<T> Circle2<T>::FromPoints(const Vec& p1, const Vec& p2, const Vec& p3) {
    const Vec c = detail::CenterFromPoints(p1, p2, p3);
    return Circle2(c, detail::Distance(p1, c));
}

template <typename T>
CircularArc2<T> CircularArc2<T>::FromPoints(const Vec& p1, const Vec& p2, const Vec& p3,
                                            const ApproximateComparer<T>& apx) {
    using K = detail::AngleConstants<T>;
    const Vec c = detail::CenterFromPoints(p1, p2, p3);
    const T r = detail::Distance(p1, c);
    const auto angleOf = [&c](const Vec& q) {
        return detail::NormalizedAngle(std::atan2(q.y - c.y, q.x - c.x));
    };
    const T a1 = angleOf(p1);
    const T a3 = angleOf(p3);
    const Vec d2 = p2 - p1;
    const Vec d3 = p3 - p1;
    const bool clockwise = d2.y * d3.x - d2.x * d3.y > apx.eps2;
    const T w = std::max(a1, a3) - std::min(a1, a3);
    T sweepAngle;
    if (clockwise)
        sweepAngle = a3 > a1 ? w - K::kTwoPi : -w;
    else
        sweepAngle = a3 > a1 ? w : K::kTwoPi - w;
    return CircularArc2(c, r, a1, sweepAngle);
}

template <typename T> AABB<T, 2> CircularArc2<T>::Bounds() const {
    using K = detail::AngleConstants<T>;
    AABB<T, 2> box = AABB<T, 2>::FromPoints(Start(), End());
    const Vec& c = this->center;
    const T r = this->radius;
    // Extreme k sits at angle k * pi/2: right, top, left, bottom.
    const Vec extremes[4] = {Vec(c.x + r, c.y), Vec(c.x, c.y + r), Vec(c.x - r, c.y),
                             Vec(c.x, c.y - r)};
    const T span = std::abs(sweep);
    for (int k = 0; k < 4; ++k) {
        const T theta = K::kHalfPi * T(k);
        // Angle travelled from the start to theta in the sweep's direction, in [0, 2*pi).
        T travelled = std::fmod(sweep >= 0 ? theta - startAngle : startAngle - theta, K::kTwoPi);
        if (travelled < 0)
            travelled += K::kTwoPi;
        if (travelled <= span)
            box.Extend(extremes[k]);
    }
    return box;
}

template <typename T> struct GeometryTraits<CircularArc2<T>> {
    static constexpr bool IsSegment = true;
    static constexpr int Dim = 2;
};

namespace detail {
template <typename Curve, typename BaseCurve> struct CurveTraitsImpl;
template <typename Curve, typename BaseCurve> struct FiniteCurveTraitsImpl;

template <typename T> struct CurveTraitsImpl<Circle2<T>, Circle2<T>> {
    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
    static bool CurveContainsPoint(const Circle2<T>& circle, const Vec2<T>& p,
                                   const ApproximateComparer<T>& apx) {
        return circle.CurveContainsPoint(p, apx);
    }
    static Circle2<T> GetBaseCurve(const Circle2<T>& circle) { return circle; }
};

template <typename T> struct FiniteCurveTraitsImpl<CircularArc2<T>, Circle2<T>> {
    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
    static Vec2<T> Start(const CircularArc2<T>& arc) { return arc.Start(); }
    static Vec2<T> End(const CircularArc2<T>& arc) { return arc.End(); }
};
} // namespace detail

extern template class CircleBase2<Circle2<float>, float, GeometryFlags::Circle>;
extern template class CircleBase2<Circle2<double>, double, GeometryFlags::Circle>;
extern template class CircleBase2<CircularArc2<float>, float, GeometryFlags::CircularArc>;
extern template class CircleBase2<CircularArc2<double>, double, GeometryFlags::CircularArc>;
extern template class Circle2<float>;
extern template class Circle2<double>;
extern template class CircularArc2<float>;
extern template class CircularArc2<double>;
extern template class SimilarityTransform2<float>;
extern template class SimilarityTransform2<double>;

} // namespace geom
} // namespace lumvex
