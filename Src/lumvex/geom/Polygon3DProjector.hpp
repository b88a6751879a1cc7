// Polygon3DProjector.hpp: projects a planar 3D polygon onto the coordinate plane that suits it.
#pragma once

#include "lumvex/geom/ApproximateComparer.hpp"

#include <cmath>
#include <cstdint>

namespace lumvex {
namespace geom {

template <typename V3, typename V2> class Polygon3DProjector;

// Drops the coordinate of the normal's dominant axis: x is dropped when its component exceeds
// both others by more than e1, y when it is not beaten by x that way and exceeds z by more than
// e1, z otherwise (ties included). The normal is normalised first unless it is zero.
template <typename T> class Polygon3DProjector<Vec3<T>, Vec2<T>> {
public:
    enum : std::int32_t { DropZ = 0, DropY = 1, DropX = 2 };

    // 0: onto x-y; 1: onto x-z; 2: onto y-z.
    std::int32_t plane;

    explicit Polygon3DProjector(const Vec3<T>& normal) : plane(DropZ) {
        const ApproximateComparer<T>& apx = _apx();
        Vec3<T> n = normal;
        const T length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length > 0)
            n /= length;
        const T ax = std::abs(n.x);
        const T ay = std::abs(n.y);
        const T az = std::abs(n.z);
        if (apx.Exceeds1(ax, ay))
            plane = apx.Exceeds1(ax, az) ? DropX : DropZ;
        else
            plane = apx.Exceeds1(ay, az) ? DropY : DropZ;
    }

    Vec2<T> Project(const Vec3<T>& p) const {
        switch (plane) {
        case DropZ:
            return Vec2<T>(p.x, p.y);
        case DropY:
            return Vec2<T>(p.x, p.z);
        case DropX:
            return Vec2<T>(p.y, p.z);
        default:
            return Vec2<T>(T(0), T(0));
        }
    }

private:
    static const ApproximateComparer<T>& _apx() {
        static const ApproximateComparer<T> cmp;
        return cmp;
    }
};

extern template class Polygon3DProjector<Vec3<double>, Vec2<double>>;

} // namespace geom
} // namespace lumvex
