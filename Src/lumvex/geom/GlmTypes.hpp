// GlmTypes.hpp: the vector and matrix types the geometry library is written on.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace lumvex {
namespace geom {

// GLM leaves default-constructed vectors and matrices uninitialised: always give values.
template <typename T> using Vec2 = glm::tvec2<T>;
template <typename T> using Vec3 = glm::tvec3<T>;
// Column-major 3x3 matrix; 2D points are transformed as m * (x, y, 1) and divided by the third
// component.
template <typename T> using Mat3 = glm::tmat3x3<T>;

} // namespace geom
} // namespace lumvex
