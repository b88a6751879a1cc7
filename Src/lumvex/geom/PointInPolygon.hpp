// PointInPolygon.hpp: the winding-number step of a point against one edge.
#pragma once

#include "lumvex/geom/Circles.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

namespace lumvex {
namespace geom {

// Accumulates the winding number of a closed chain of edges around a point. The point is lifted
// to the height h = point.y + e1 (default comparer) once, and every vertex is classified once as
// above (y >= h) or not, so an edge crosses the ray from (point.x, h) to the right exactly when
// its ends are classified differently. An upward crossing right of the lifted point adds 1, a
// downward one subtracts 1; the side is the exact sign of the orientation, without a tolerance.
// Arcs count their bulge: each arc is split at its lowest and highest points into pieces that
// are monotone in y, and each piece crosses the ray at most once.
template <typename V> class PointInPolygonEdgeVisitor {
public:
    using T = typename V::value_type;

    std::int32_t winding;
    V point;

    explicit PointInPolygonEdgeVisitor(const V& p)
        : winding(0), point(p), height(p.y + ApproximateComparer<T>::DefaultComparer().eps1) {}

    void VisitInvariant(const LineSegment<T, 2>& s) { AddStraightEdge(s.start, s.end); }
    // The arc between its own computed end points.
    void VisitInvariant(const CircularArc2<T>& a) { AddArcEdge(a, a.Start(), a.End()); }

    void AddStraightEdge(const V& a, const V& b) {
        const bool aAbove = IsAbove(a);
        const bool bAbove = IsAbove(b);
        if (aAbove == bAbove)
            return;
        // Orientation of the lifted point against the edge a -> b.
        const T side = (b.x - a.x) * (height - a.y) - (point.x - a.x) * (b.y - a.y);
        if (bAbove && side > 0)
            ++winding;
        else if (aAbove && side < 0)
            --winding;
    }

    // An arc edge running from vertex `start` to vertex `end`; the end vertices are classified
    // as given (they are the loop's shared vertices), the interior from the circle.
    void AddArcEdge(const CircularArc2<T>& arc, const V& start, const V& end) {
        using K = detail::AngleConstants<T>;
        const T a0 = arc.startAngle;
        const T a1 = arc.startAngle + arc.sweep;
        const V& c = arc.center;
        const T r = arc.radius;
        // Piece boundaries: the ends and the extremes theta = pi/2 + k*pi strictly inside.
        struct Stop {
            T angle;
            V at;
        };
        std::vector<Stop> stops{{a0, start}};
        const T lo = std::min(a0, a1);
        const T hi = std::max(a0, a1);
        const long long firstK = static_cast<long long>(std::floor((lo - K::kHalfPi) / K::kPi)) + 1;
        std::vector<Stop> extremes;
        for (long long k = firstK;; ++k) {
            const T theta = K::kHalfPi + K::kPi * static_cast<T>(k);
            if (!(theta < hi))
                break;
            if (theta > lo)
                extremes.push_back({theta, V(c.x, k % 2 == 0 ? c.y + r : c.y - r)});
        }
        if (a1 >= a0)
            stops.insert(stops.end(), extremes.begin(), extremes.end());
        else
            stops.insert(stops.end(), extremes.rbegin(), extremes.rend());
        stops.push_back({a1, end});

        for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
            const Stop& u = stops[i];
            const Stop& w = stops[i + 1];
            const bool uAbove = IsAbove(u.at);
            const bool wAbove = IsAbove(w.at);
            if (uAbove == wAbove)
                continue;
            // The piece lies on the right half of the circle when its middle does.
            const T mid = (u.angle + w.angle) / 2;
            const T dy = height - c.y;
            const T dx = std::sqrt(std::max(T(0), r * r - dy * dy));
            const T crossingX = std::cos(mid) >= 0 ? c.x + dx : c.x - dx;
            if (crossingX > point.x)
                winding += wAbove ? 1 : -1;
        }
    }

private:
    bool IsAbove(const V& v) const { return v.y >= height; }

    T height;
};

extern template class PointInPolygonEdgeVisitor<Vec2<double>>;

} // namespace geom
} // namespace lumvex
