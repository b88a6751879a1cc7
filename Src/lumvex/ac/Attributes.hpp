// Attributes.hpp: the model's host attributes (fills, line types, surface and building
// materials, composites, layers, zone categories).
#pragma once

#include "lumvex/ac/PlanObject.hpp"

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace lumvex {
namespace ac {

// The host's attribute type ids (the same numbers as the host's, in every generation).
enum class AttributeType : std::int32_t {
    Layer = 2,
    Line = 3,
    Fill = 4,
    Composite = 5,
    SurfaceMaterial = 6,
    ZoneCategory = 9,
    BuildingMaterial = 17,
};

// An RGB colour, each component from 0 to 1.
struct RGBColor {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

// An attribute of the project, known there by its name.
class Attribute : public PlanObject {
public:
    // Writes "Name: " and "Guid: " lines.
    std::ostream& PrintImpl(std::ostream& os) const override;
    virtual AttributeType GetType() const = 0;

    std::u16string name;
    // Host attribute index; set by a read-back, 0 in a new object. A surface material's
    // write takes its fill's host index from here.
    std::int16_t index = 0;
};

// Gives an attribute class its type id.
template <class T, AttributeType N> class AttributeBase : public Attribute {
public:
    AttributeType GetType() const override { return N; }
};

// ---- Fills ----

// A host fill: its bit pattern and hatch values. Subtype classes below.
class FillAttribute : public AttributeBase<FillAttribute, AttributeType::Fill> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
    // The Attribute lines, then "Pattern: ", "Spacing X: ", "Spacing Y: ", "Angle: ".
    std::ostream& PrintImpl(std::ostream& os) const override;

    std::array<unsigned char, 8> pattern{}; // the host fill's bit pattern
    std::int32_t flags = 0;                 // the host header's 16-bit flags word
    double spacingX = 0.0;
    double spacingY = 0.0;
    double angle = 0.0;      // radians
    double extraValue = 0.0; // exchanged unchanged with the host fill record; not printed
};

// A solid fill (host fill subtype 2).
class SolidFillAttribute : public FillAttribute {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
};

// One hatch line of a vector fill; the two part lists have equal length (one entry per
// dash and gap pair).
struct FillLineItem {
    glm::dvec2 origin{0.0, 0.0};
    double angle = 0.0;
    glm::dvec2 offset{0.0, 0.0};
    std::vector<double> dashes;
    std::vector<double> gaps;
};

// A vector fill (host fill subtype 0).
class VectorFillAttribute : public FillAttribute {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;

    std::vector<FillLineItem> lines;
    // Exchanged with the two 16-byte fields after the host record's line count.
    glm::dvec2 fillOffset{0.0, 0.0};
    glm::dvec2 fillExtent{0.0, 0.0};
};

// One symbol item of a symbol fill.
struct SymbolFillItem {
    glm::dvec2 offset{0.0, 0.0};
    glm::dvec2 extent{0.0, 0.0};
};

// A symbol fill (host fill subtype 1).
class SymbolFillAttribute : public FillAttribute {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;

    std::vector<SymbolFillItem> items;
    glm::dvec2 fillOffset{0.0, 0.0};
    glm::dvec2 fillExtent{0.0, 0.0};
};

// An image fill (host fill subtype 6).
class ImageFillAttribute : public FillAttribute {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;

    glm::dvec2 fillOffset{0.0, 0.0};
    glm::dvec2 fillExtent{0.0, 0.0};
    std::u16string textureName; // at most 256 UTF-16 units can be written
    std::int16_t textureStatus = 0;
    double textureAngle = 0.0;
    glm::dvec2 textureSize{0.0, 0.0};
};

// ---- Line types (no resource writes or reads them) ----

class LineAttribute : public AttributeBase<LineAttribute, AttributeType::Line> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
};

class SolidLineAttribute : public LineAttribute {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
};

class DashedLineAttribute : public LineAttribute {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
};

// ---- Surface and building materials ----

// A surface material: the paint variations become these.
class SurfaceMaterialAttribute
    : public AttributeBase<SurfaceMaterialAttribute, AttributeType::SurfaceMaterial> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
    // The Attribute lines, then colours (surface, emission, specular), reflections,
    // transparency, shine, attenuations, the fill's name when set, the fill colour and the
    // texture.
    std::ostream& PrintImpl(std::ostream& os) const override;

    std::int16_t materialType = 0;
    std::int16_t ambientReflection = 0;
    std::int16_t diffuseReflection = 0;
    std::int16_t specularReflection = 0;
    std::int16_t transparency = 0;
    std::int16_t shine = 0;
    std::int16_t transparencyAttenuation = 0;
    std::int16_t emissionAttenuation = 0;
    RGBColor surfaceColor;
    RGBColor specularColor;
    RGBColor emissionColor;
    // The fill the material refers to; its `index` is written as the material's fill index.
    std::shared_ptr<FillAttribute> fill;
    std::int16_t fillColorIndex = 0; // a host pen index
    std::int16_t textureStatus = 0;
    double textureSizeX = 0.0;
    double textureSizeY = 0.0;
    double textureAngle = 0.0;
    std::u16string textureName; // at most 256 UTF-16 units can be written
};

// A building material. The numeric values are exchanged unchanged with the host record.
class BuildingMaterialAttribute
    : public AttributeBase<BuildingMaterialAttribute, AttributeType::BuildingMaterial> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;

    std::u16string id;
    std::u16string manufacturer;
    std::u16string description;
    std::int64_t priority = 0; // exchanged with a 32-bit host field
    std::shared_ptr<FillAttribute> fill;
    std::int16_t fillPen = 0;
    std::int16_t fillBackgroundPen = 0;
    std::shared_ptr<SurfaceMaterialAttribute> surfaceMaterial;
    std::int32_t options = 0;
    std::array<double, 3> physicalValues{};
    glm::dvec2 offset{0.0, 0.0};
    bool firstFlag = false;
    bool secondFlag = false;
};

// ---- Composite structures ----

struct CompositeSkin {
    std::shared_ptr<BuildingMaterialAttribute> buildingMaterial;
    double thickness = 0.0;
    std::int16_t pen = 0;
    std::int16_t flags = 0;
};

struct CompositeLineComponent {
    std::int32_t lineType = 0;
    std::int16_t pen = 0;
};

// A composite structure: skins and the lines between and around them. There must be one
// line component more than skins when it is written.
class CompositeAttribute : public AttributeBase<CompositeAttribute, AttributeType::Composite> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;

    std::vector<CompositeLineComponent>& LineComponents() { return lineComponents; }
    const std::vector<CompositeLineComponent>& LineComponents() const { return lineComponents; }

    std::vector<CompositeSkin> skins;
    std::vector<CompositeLineComponent> lineComponents;
    std::int16_t flags = 0;      // the host header's 16-bit flags word
    double totalThickness = 0.0; // the first value of the host composite record
};

// ---- Layers and zone categories ----

class LayerAttribute : public AttributeBase<LayerAttribute, AttributeType::Layer> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;
};

class ZoneCategoryAttribute
    : public AttributeBase<ZoneCategoryAttribute, AttributeType::ZoneCategory> {
public:
    void Accept(PlanObjectVisitor& v) override;
    std::string DisplayName() const override;

    std::u16string code;      // at most 256 UTF-16 units can be written
    std::u16string stampName; // name of the zone-stamp library part, at most 256 units
    RGBColor color;
    // Index of the stamp library part; set by the write and read-back from the host's
    // library-part search.
    std::int16_t libPartIndex = 0;
};

} // namespace ac
} // namespace lumvex
