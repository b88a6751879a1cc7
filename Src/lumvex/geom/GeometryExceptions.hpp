// GeometryExceptions.hpp: the geometry library's own failures.
#pragma once

#include <stdexcept>

namespace lumvex {
namespace geom {

// Base of the library's failures; deliberately not a lumvex::LumvexException.
class GeometryException : public std::runtime_error {
public:
    explicit GeometryException(const char* message) : std::runtime_error(message) {}
};

// A curve that neither starts nor ends at the builder's last vertex.
class PolyBuildException : public GeometryException {
public:
    static constexpr const char* kSegmentPointMismatch = "Segment point mismatch!";
    explicit PolyBuildException(const char* message = kSegmentPointMismatch)
        : GeometryException(message) {}
};

// A line asked to run along an (approximately) zero direction.
class ZeroDirectionVectorException : public GeometryException {
public:
    static constexpr const char* kZeroDirection = "Direction vector of a line can't be zero!";
    explicit ZeroDirectionVectorException(const char* message = kZeroDirection)
        : GeometryException(message) {}
};

} // namespace geom
} // namespace lumvex
