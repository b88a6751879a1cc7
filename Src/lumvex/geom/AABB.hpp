// AABB.hpp: axis-aligned bounding boxes in two and three dimensions.
#pragma once

#include "lumvex/geom/ApproximateComparer.hpp"

#include <algorithm>
#include <limits>

namespace lumvex {
namespace geom {

namespace detail {
template <typename V> struct GetInfinite {
    // +infinity in every coordinate.
    static const V& Value() {
        static const V val(std::numeric_limits<typename V::value_type>::infinity());
        return val;
    }
};
} // namespace detail

// A box given by its two corners. Boxes built from points have min <= max on every axis; the
// corner constructor stores what it is given, and Identity() (the empty box) has min > max.
template <typename T, glm::length_t N> class AABB {
    static_assert(N == 2 || N == 3, "boxes are 2D or 3D");

public:
    using value_type = T;
    using Vec = glm::vec<N, T, glm::defaultp>;

    Vec min;
    Vec max;

    AABB() : min(T(0)), max(T(0)) {}
    AABB(const Vec& minCorner, const Vec& maxCorner) : min(minCorner), max(maxCorner) {}

    const Vec& Min() const { return min; }
    const Vec& Max() const { return max; }
    Vec Center() const { return (min + max) * T(0.5); }

    // The corners swapped.
    AABB operator-() const { return AABB(max, min); }

    static AABB Union(const AABB& a, const AABB& b) {
        AABB r(a);
        r += b;
        return r;
    }
    AABB& operator+=(const AABB& other) {
        for (glm::length_t i = 0; i < N; ++i) {
            min[i] = std::min(min[i], other.min[i]);
            max[i] = std::max(max[i], other.max[i]);
        }
        return *this;
    }

    // {-inf, +inf} on every axis.
    static const AABB& Infinite() {
        static const AABB val(-detail::GetInfinite<Vec>::Value(),
                              detail::GetInfinite<Vec>::Value());
        return val;
    }
    // The empty box {+inf, -inf}: any union replaces it.
    static const AABB& Identity() {
        static const AABB value = -Infinite();
        return value;
    }

    // True when max > min - e1 on every axis (strict); NaN coordinates make it false.
    bool IsValid(const ApproximateComparer<T>& apx) const {
        for (glm::length_t i = 0; i < N; ++i)
            if (!(max[i] > min[i] + apx.negEps1))
                return false;
        return true;
    }

    static AABB FromPoints(const Vec& p) { return AABB(p, p); }
    static AABB FromPoints(const Vec& p, const Vec& q) {
        AABB r(p, p);
        r.Extend(q);
        return r;
    }
    static AABB FromPoints(const Vec& p, const Vec& q, const Vec& r) {
        AABB box(p, p);
        box.Extend(q);
        box.Extend(r);
        return box;
    }

    // Grows the box to hold p.
    AABB& Extend(const Vec& p) {
        for (glm::length_t i = 0; i < N; ++i) {
            min[i] = std::min(min[i], p[i]);
            max[i] = std::max(max[i], p[i]);
        }
        return *this;
    }

    // Exact comparison of both corners.
    bool operator==(const AABB& other) const { return min == other.min && max == other.max; }
    bool operator!=(const AABB& other) const { return !(*this == other); }

    static const ApproximateComparer<T>& DefaultApx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
};

template <typename T> using AABB2 = AABB<T, 2>;
template <typename T> using AABB3 = AABB<T, 3>;

extern template class AABB<float, 2>;
extern template class AABB<double, 2>;
extern template class AABB<float, 3>;
extern template class AABB<double, 3>;

} // namespace geom
} // namespace lumvex
