// Elements.hpp: the model's plan elements (lines, arcs, circles and ellipses, polylines,
// hatches, texts, zones, hotspots).
#pragma once

#include "APITypeIds.hpp"
#include "lumvex/ac/Attributes.hpp"
#include "lumvex/ac/GDLParameter.hpp"
#include "lumvex/ac/PlanObject.hpp"
#include "lumvex/geom/AABB.hpp"
#include "lumvex/geom/Circles.hpp"
#include "lumvex/geom/Lines.hpp"
#include "lumvex/geom/PolyCurve2.hpp"
#include "lumvex/geom/Shape2.hpp"

#include <boost/optional.hpp>
#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace lumvex {
namespace ac {

// The host's element type ids of the element kinds (the same numbers in every generation).
enum class ElementType : std::int32_t {
    Text = API_ElemType_Text,
    Zone = API_ElemType_Zone,
    Hatch = API_ElemType_Hatch,
    Line = API_ElemType_Line,
    PolyLine = API_ElemType_PolyLine,
    CircleOrEllipse = API_ElemType_CircleOrEllipse,
    Hotspot = API_ElemType_Hotspot,
    Arc = API_ElemType_Arc,
};

// A drawing element of the floor plan. Lengths are in the host's model units, angles in
// radians counter-clockwise. Transforms are 3x3 matrices applied to (x, y, 1) with division
// by the third component; elements with circular geometry accept only similarity transforms
// (geom::GeometryException otherwise) and are then left unchanged.
class Element : public PlanObject {
public:
    // The element's 2D bounding box; a plain Element gives the empty box.
    virtual geom::AABB<double, 2> Bounds() const;
    // Moves the element's geometry by m; a plain Element does nothing.
    virtual void ApplyTransform(const glm::dmat3& m);
    virtual ElementType GetType() const = 0;

    // The host element's draw-order byte when set.
    boost::optional<std::uint8_t> drawOrder;
    // The layer the element is put on; the synchronisation context must know it.
    std::shared_ptr<LayerAttribute> layer;
};

// Gives an element class its type id.
template <class T, ElementType N> class ElementBase : public Element {
public:
    ElementType GetType() const override { return N; }
    T& derived() { return static_cast<T&>(*this); }
    const T& derived() const { return static_cast<const T&>(*this); }
};

// Values of the host line-family record that the element resources copy together.
struct LineRecordBlock {
    std::int32_t number = 0;
    std::uint8_t firstFlag = 0;
    std::uint8_t secondFlag = 0;
    std::int16_t unusedPen = 0; // no operation reads it
    double value = 0.0;
};

// Common properties of lines, arcs, circles and polylines; the values other than `pen` are
// copied unchanged to the host line-family record.
template <class T, ElementType N> class LineElementBase : public ElementBase<T, N> {
public:
    std::int16_t pen = 0;
    double lineScale = 0.0;
    std::uint8_t lineFlag = 0;
    LineRecordBlock block;
    std::int16_t lineType = 0;
};

class LineElement : public LineElementBase<LineElement, ElementType::Line> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
    geom::AABB<double, 2> Bounds() const override;
    void ApplyTransform(const glm::dmat3& m) override;

    // From the start point to the end point.
    geom::LineSegment<double, 2> segment;
};

// A circular arc, or an arc of an ellipse whose main axis points along `axisDirection` and
// whose other semi-axis is `axisRatio` times the arc's radius.
class ArcElement : public LineElementBase<ArcElement, ElementType::Arc> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
    // A circular arc's box is the geometry library's arc bounds; an elliptic arc's is the box
    // of its whole ellipse.
    geom::AABB<double, 2> Bounds() const override;
    // The arc as the geometry library transforms arcs; `axisDirection` turns with it.
    void ApplyTransform(const glm::dmat3& m) override;

    geom::CircularArc2<double> arc;
    double axisDirection = 0.0;
    double axisRatio = 1.0; // 1: a circular arc
};

// A circle of radius `radius`, or an ellipse with main semi-axis `radius` along
// `axisDirection` and the other semi-axis `axisRatio` times `radius`.
class CircleOrEllipseElement
    : public LineElementBase<CircleOrEllipseElement, ElementType::CircleOrEllipse> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
    // The axis-aligned box of the (rotated) ellipse; centre plus or minus radius for a circle.
    geom::AABB<double, 2> Bounds() const override;
    // Centre moved, radius scaled, axis direction turned (mirrored under a reflection).
    void ApplyTransform(const glm::dmat3& m) override;

    glm::dvec2 unusedPoint{0.0, 0.0}; // no operation reads it
    glm::dvec2 centre{0.0, 0.0};
    double radius = 0.0;
    double axisDirection = 0.0;
    double axisRatio = 1.0; // 1: a circle
};

// An open chain of straight and circular edges.
class PolyLineElement : public LineElementBase<PolyLineElement, ElementType::PolyLine> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
    geom::AABB<double, 2> Bounds() const override;
    void ApplyTransform(const glm::dmat3& m) override;

    geom::PolyCurve2<double> curve;
};

class HatchElement : public ElementBase<HatchElement, ElementType::Hatch> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
    geom::AABB<double, 2> Bounds() const override;
    void ApplyTransform(const glm::dmat3& m) override;

    geom::Shape2<double> shape; // the outer loop and its holes
    std::int16_t firstPen = 0;
    std::int16_t secondPen = 0;
};

// A text; the values other than `position`, `pen` and `text` are copied unchanged to the host
// text record.
class TextElement : public ElementBase<TextElement, ElementType::Text> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
    // The zero-size box at `position`.
    geom::AABB<double, 2> Bounds() const override;
    // Moves `position`; nothing else changes.
    void ApplyTransform(const glm::dmat3& m) override;

    glm::dvec2 position{0.0, 0.0}; // the text's anchor point
    std::uint8_t anchor = 0;
    double angle = 0.0;
    std::int16_t pen = 0;
    std::int16_t font = 0;
    double size = 0.0;
    std::string text; // UTF-8
};

// A zone: its shape, its category (whose library part is the stamp) and the stamp's values.
// The four record values are copied unchanged to the host zone record.
class ZoneElement : public ElementBase<ZoneElement, ElementType::Zone> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
    geom::AABB<double, 2> Bounds() const override;
    // Moves the shape and the stamp position with it.
    void ApplyTransform(const glm::dmat3& m) override;

    std::shared_ptr<ZoneCategoryAttribute> category;
    std::int16_t pen = 0;
    std::int16_t recordValue2 = 0;
    std::int16_t recordValue3 = 0;
    std::uint8_t recordFlag = 0;
    double recordNumber = 0.0;
    geom::Shape2<double> shape;
    glm::dvec2 stampPosition{0.0, 0.0};   // the stamp's reference point
    std::u16string zoneName;              // at most 256 UTF-16 units can be written
    std::u16string zoneNumber;            // at most 32 UTF-16 units can be written
    std::vector<GDLParameter> parameters; // values for the stamp's GDL parameters
};

class HotspotElement : public ElementBase<HotspotElement, ElementType::Hotspot> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
    // The zero-size box at `position`.
    geom::AABB<double, 2> Bounds() const override;
    void ApplyTransform(const glm::dmat3& m) override;

    glm::dvec2 position{0.0, 0.0};
    double height = 0.0;
    std::int16_t pen = 0;
};

} // namespace ac
} // namespace lumvex
