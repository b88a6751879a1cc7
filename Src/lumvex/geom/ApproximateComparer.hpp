// ApproximateComparer.hpp: the tolerance object every geometric comparison goes through.
#pragma once

#include "lumvex/geom/GlmTypes.hpp"

#include <cmath>
#include <type_traits>

namespace lumvex {
namespace geom {

// Three tolerance pairs, each stored as the positive value and its negation. A value is
// approximately zero under a pair when it lies strictly inside (-e, e), so NaN never is.
template <typename T> struct ApproximateComparer {
    static_assert(std::is_floating_point<T>::value, "coordinates are float or double");

    // Default first tolerance: coordinates, lengths and plain differences.
    static constexpr T kDefaultEps1 = T(1e-5);

    T eps1; // coordinates, lengths, differences
    T negEps1;
    T eps2; // squared lengths and cross products
    T negEps2;
    T eps3; // kept for callers; no library operation reads it
    T negEps3;

    // e1 = 1e-5, e2 = e1 * e1 and e3 = e1 * sqrt(e1), both products computed in T.
    ApproximateComparer() : ApproximateComparer(kDefaultEps1) {}
    explicit ApproximateComparer(T e1) : ApproximateComparer(e1, e1 * e1, e1 * std::sqrt(e1)) {}
    ApproximateComparer(T e1, T e2, T e3)
        : eps1(e1), negEps1(-e1), eps2(e2), negEps2(-e2), eps3(e3), negEps3(-e3) {}

    static const ApproximateComparer& DefaultComparer() {
        static const ApproximateComparer cmp;
        return cmp;
    }

    // v inside (-e1, e1).
    bool IsZero1(T v) const { return negEps1 < v && v < eps1; }
    // v inside (-e2, e2).
    bool IsZero2(T v) const { return negEps2 < v && v < eps2; }
    // a - b inside (-e1, e1) on every coordinate (a box test, not a distance test).
    template <glm::length_t N, glm::qualifier Q>
    bool Equal1(const glm::vec<N, T, Q>& a, const glm::vec<N, T, Q>& b) const {
        for (glm::length_t i = 0; i < N; ++i)
            if (!IsZero1(a[i] - b[i]))
                return false;
        return true;
    }
    // a exceeds b by more than e1.
    bool Exceeds1(T a, T b) const { return a > b + eps1; }
};

extern template struct ApproximateComparer<float>;
extern template struct ApproximateComparer<double>;

} // namespace geom
} // namespace lumvex
