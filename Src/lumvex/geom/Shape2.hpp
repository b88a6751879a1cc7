// Shape2.hpp: a region bounded by an outer loop, with holes.
#pragma once

#include "lumvex/geom/PointInPolygon.hpp"
#include "lumvex/geom/PolyCurve2.hpp"

#include <stdexcept>
#include <utility>
#include <vector>

namespace lumvex {
namespace geom {

template <typename T> class Shape2 {
public:
    using Vec = Vec2<T>;

    Loop2<T> outer;
    std::vector<Loop2<T>> inner;

    Shape2() = default;
    explicit Shape2(Loop2<T> outerLoop, std::vector<Loop2<T>> holes = {})
        : outer(std::move(outerLoop)), inner(std::move(holes)) {}
    Shape2(const Shape2&) = default;
    Shape2(Shape2&&) noexcept = default;
    Shape2& operator=(const Shape2& other) {
        outer = other.outer;
        if (this != &other)
            inner = other.inner;
        return *this;
    }
    Shape2& operator=(Shape2&&) noexcept = default;
    ~Shape2() = default;

    const Loop2<T>& OuterLoop() const { return outer; }
    const std::vector<Loop2<T>>& InnerLoops() const { return inner; }
    // Throws std::out_of_range for a missing hole.
    const Loop2<T>& GetInnerLoop(std::size_t i) const {
        if (i >= inner.size())
            throw std::out_of_range(detail::IndexMessage("GetInnerLoop", i, inner.size()));
        return inner[i];
    }

    // The outer loop's bounds (the holes lie inside it).
    AABB<T, 2> Bounds() const { return outer.Bounds(); }
    // The outer loop's vertex mean.
    Vec Centroid() const { return outer.Centroid(); }

    // Moves the outer loop and every hole. When any loop holds arcs the matrix must be a
    // similarity; that is checked before anything moves (GeometryException).
    void InplaceTransform(const Mat3<T>& m) {
        bool hasArcs = outer.ArcCount() > 0;
        for (const Loop2<T>& hole : inner)
            hasArcs = hasArcs || hole.ArcCount() > 0;
        if (hasArcs) {
            const SimilarityTransform2<T> s = SimilarityTransform2<T>::FromMatrix(m);
            outer.InplaceTransform(s);
            for (Loop2<T>& hole : inner)
                hole.InplaceTransform(s);
            return;
        }
        outer.InplaceTransform(m);
        for (Loop2<T>& hole : inner)
            hole.InplaceTransform(m);
    }

    // Inside when the outer loop winds around p and no hole does, whichever way each is wound.
    bool IsPointInside(const Vec& p) const {
        if (Winding(outer, p) == 0)
            return false;
        for (const Loop2<T>& hole : inner)
            if (Winding(hole, p) != 0)
                return false;
        return true;
    }

    // Winding number of a loop around p (see PointInPolygonEdgeVisitor).
    static int Winding(const Loop2<T>& loop, const Vec& p) {
        PointInPolygonEdgeVisitor<Vec> visitor(p);
        const auto& vertices = loop.Vertices();
        const auto& edges = loop.Edges();
        for (std::size_t k = 0; k < edges.size(); ++k) {
            const CircularArc2<T>* arc = detail::HeldCurve<CircularArc2<T>>(edges[k]);
            if (arc)
                visitor.AddArcEdge(*arc, vertices[k], vertices[k + 1]);
            else
                visitor.AddStraightEdge(vertices[k], vertices[k + 1]);
        }
        // A loop that ends within the tolerance of its first vertex is kept as it is; the
        // short gap back to the first vertex still bounds it.
        if (vertices.size() > 1 && vertices.back() != vertices.front())
            visitor.AddStraightEdge(vertices.back(), vertices.front());
        return visitor.winding;
    }

    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
};

extern template class Shape2<double>;

} // namespace geom
} // namespace lumvex
