// Attributes.cpp: dispatch, names and printed form of the attribute classes.
#include "lumvex/ac/Attributes.hpp"

#include "APITypeIds.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/PlanObjectVisitor.hpp"

#include <algorithm>
#include <boost/uuid/uuid_io.hpp>
#include <ostream>

namespace lumvex {
namespace ac {

// Each enumerator must equal the host's API_AttrType constant, so a value casts directly between
// AttributeType and the host id. A mismatch stops the build.
static_assert(static_cast<int>(AttributeType::Layer) == API_AttrType_Layer, "host id");
static_assert(static_cast<int>(AttributeType::Line) == API_AttrType_Line, "host id");
static_assert(static_cast<int>(AttributeType::Fill) == API_AttrType_Fill, "host id");
static_assert(static_cast<int>(AttributeType::Composite) == API_AttrType_Composite, "host id");
static_assert(static_cast<int>(AttributeType::SurfaceMaterial) == API_AttrType_SurfaceMaterial,
              "host id");
static_assert(static_cast<int>(AttributeType::ZoneCategory) == API_AttrType_ZoneCategory,
              "host id");
static_assert(static_cast<int>(AttributeType::BuildingMaterial) == API_AttrType_BuildingMaterial,
              "host id");

namespace {

// The label carries its own ": ", so "SurfaceColor RGB: " with colour (1, 0.5, 0) prints
// "SurfaceColor RGB: (1,0.5,0)". Components use the stream's default formatting, and endl flushes
// after each line.
std::ostream& PrintColor(std::ostream& os, const char* label, const RGBColor& c) {
    return os << label << "(" << c.red << "," << c.green << "," << c.blue << ")" << std::endl;
}

} // namespace

// ---- Attribute ----

std::ostream& Attribute::PrintImpl(std::ostream& os) const {
    // S throws utf8::invalid_utf16 on an unpaired surrogate, so such a name ends printing here
    // after nothing is written.
    os << "Name: " << S(name) << std::endl;
    // boost::uuids prints the bytes in order, two lower-case hex digits each, 8-4-4-4-12.
    os << "Guid: " << boost::uuids::to_string(uuid) << std::endl;
    return os;
}

// ---- Fills ----

void FillAttribute::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
// DisplayName returns the class's own literal name and ignores the object's name field.
std::string FillAttribute::DisplayName() const { return "FillAttribute"; }

std::ostream& FillAttribute::PrintImpl(std::ostream& os) const {
    Attribute::PrintImpl(os);
    // The 8 pattern bytes are written as raw characters, not as numbers, up to the first zero
    // byte. With no zero byte, all 8 are written. For example, {1,2,0,...} writes two control
    // characters.
    const auto patternEnd = std::find(pattern.begin(), pattern.end(), 0);
    os << "Pattern: " << std::string(pattern.begin(), patternEnd) << std::endl;
    // Spacing and angle use default stream formatting. The angle prints in radians.
    os << "Spacing X: " << spacingX << std::endl;
    os << "Spacing Y: " << spacingY << std::endl;
    os << "Angle: " << angle << std::endl;
    return os;
}

// Each subclass repeats Accept so that this has the subclass's static type when it reaches
// SharedSelf and Visit. That static type selects the visitor overload for the subclass.
void SolidFillAttribute::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string SolidFillAttribute::DisplayName() const { return "SolidFillAttribute"; }

// Vector, symbol and image fills have no PrintImpl of their own, so FillAttribute::PrintImpl
// prints them. Their lines, items, offsets and texture fields are never written.
void VectorFillAttribute::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string VectorFillAttribute::DisplayName() const { return "VectorFillAttribute"; }

void SymbolFillAttribute::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string SymbolFillAttribute::DisplayName() const { return "SymbolFillAttribute"; }

void ImageFillAttribute::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string ImageFillAttribute::DisplayName() const { return "ImageFillAttribute"; }

// ---- Line types ----

void LineAttribute::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string LineAttribute::DisplayName() const { return "LineAttribute"; }

void SolidLineAttribute::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string SolidLineAttribute::DisplayName() const { return "SolidLineAttribute"; }

void DashedLineAttribute::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string DashedLineAttribute::DisplayName() const { return "DashedLineAttribute"; }

// ---- Materials ----

void SurfaceMaterialAttribute::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string SurfaceMaterialAttribute::DisplayName() const { return "SurfaceMaterialAttribute"; }

std::ostream& SurfaceMaterialAttribute::PrintImpl(std::ostream& os) const {
    Attribute::PrintImpl(os);
    PrintColor(os, "SurfaceColor RGB: ", surfaceColor);
    PrintColor(os, "EmissionColor RGB: ", emissionColor);
    PrintColor(os, "SpecularColor RGB: ", specularColor);
    // These reflection fields are int16_t, so they print as numbers.
    os << "Reflections (ambient, diffuse, specular): [" << ambientReflection << ","
       << diffuseReflection << "," << specularReflection << "]" << std::endl;
    os << "Transparency: " << transparency << std::endl;
    os << "Shine: " << shine << std::endl;
    os << "Attenuations (transparency, emission): [" << transparencyAttenuation << ","
       << emissionAttenuation << "]" << std::endl;
    // Only the referenced fill's name is printed. With a null fill the line is left out, so the
    // number of printed lines varies.
    if (fill)
        os << "Fillname: " << S(fill->name) << std::endl;
    os << "FillColorIndex: " << fillColorIndex << std::endl;
    os << "Texture data below:" << std::endl;
    // The texture name goes through S and throws in the same way as the attribute name.
    os << "[name=" << S(textureName) << ", status=" << textureStatus << ", sizeXY=(" << textureSizeX
       << "," << textureSizeY << "), angle=" << textureAngle << "]" << std::endl;
    return os;
}

// Building materials, composites, layers and zone categories do not override PrintImpl. They print
// only the Name and Guid lines.
void BuildingMaterialAttribute::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string BuildingMaterialAttribute::DisplayName() const { return "BuildingMaterialAttribute"; }

void CompositeAttribute::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string CompositeAttribute::DisplayName() const { return "CompositeAttribute"; }

void LayerAttribute::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string LayerAttribute::DisplayName() const { return "LayerAttribute"; }

// The zone category's code, stamp name, colour and libPartIndex are not printed.
void ZoneCategoryAttribute::Accept(PlanObjectVisitor& v) { v.Visit(SharedSelf(this)); }
std::string ZoneCategoryAttribute::DisplayName() const { return "ZoneCategoryAttribute"; }

} // namespace ac
} // namespace lumvex
