/*
 * Copies model attributes (fills, surface materials, building materials, composites, zone
 * categories) into host attribute records, and reads some of them back. Each Model2ApiImpl first
 * runs its base class's write, then fills the record from Record() and puts variable-length parts
 * into handles stored in defExt. Counts are checked against the host field's range before anything
 * is allocated; a count that does not fit throws LumvexException naming the attribute. A
 * referenced attribute is written through the SynchronizationContext before its host index is
 * taken from the proxy the context records. Read-back goes through detail::SearchAttribute, which
 * fills the record by index or name.
 */
#include "lumvex/ac/interop/AttributeResources.hpp"

#include "APILibPart.hpp"
#include "IOLocation.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/ac/interop/HostMemory.hpp"
#include "lumvex/ac/interop/HostText.hpp"
#include "lumvex/ac/interop/Stringize.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace lumvex {
namespace ac {
namespace interop {

namespace {

bool IsNullGuid(const API_Guid& guid) { return guid == APINULLGuid; }

// Copies x and y into a host coordinate; used for points, offsets and sizes alike.
API_Coord ToCoord(const glm::dvec2& v) { return API_Coord{v.x, v.y}; }

API_RGBColor ToHost(const RGBColor& c) { return API_RGBColor{c.red, c.green, c.blue}; }

RGBColor FromHost(const API_RGBColor& c) {
    RGBColor color;
    color.red = c.red;
    color.green = c.green;
    color.blue = c.blue;
    return color;
}

// Searches the library part of the given name; its index, or nothing when the search fails.
// The location that the host may allocate is deleted.
bool SearchLibPart(const std::u16string& name, Int32& index) {
    // The struct is zeroed so that every field the search does not set, location included, starts
    // at zero. Deleting a null location does nothing.
    API_LibPart libPart;
    std::memset(&libPart, 0, sizeof libPart);
    CopyString(libPart.name, name);
    const GSErrCode err = ACAPI_LibPart_Search(&libPart, false, false);
    delete libPart.location;
    // The index is read whether or not the search succeeded; only the returned flag tells the two
    // cases apart.
    index = libPart.index;
    return err == NoError;
}

// Writes the referenced attribute, then answers its recorded host index (0 without one).
template <class A>
Int32 WriteReferenced(SynchronizationContext& context, const std::shared_ptr<A>& a) {
    // A missing reference gives 0 and leaves the context untouched.
    if (!a)
        return 0;
    // The write must come first so that GetProxy finds the attributeIndex the context has just
    // recorded.
    context.Model2API(a);
    return context.GetProxy(a).attributeIndex;
}

} // namespace

namespace detail {

std::int16_t ToAttributeIndex(std::int32_t hostIndex, const GS::UniString& name) {
    // Rejects host indices outside the 16-bit signed range, naming the attribute. For example,
    // 40000 throws and 123 is returned unchanged.
    if (hostIndex < std::numeric_limits<std::int16_t>::min() ||
        hostIndex > std::numeric_limits<std::int16_t>::max())
        throw LumvexException(lumvex::detail::Stringize([&](std::ostream& os) {
            os << "Attribute index out of range: \"" << name.ToCStr().Get() << "\" has host index "
               << hostIndex;
        }));
    return static_cast<std::int16_t>(hostIndex);
}

// Narrows a size to the host field type only after checking that it fits. For Int16, a count of
// 40000 throws with the name and `what`, while 12 becomes 12.
template <class Field>
Field ToHostCount(std::size_t count, const GS::UniString& name, const char* what) {
    if (count > static_cast<std::size_t>(std::numeric_limits<Field>::max()))
        throw LumvexException(lumvex::detail::Stringize([&](std::ostream& os) {
            os << "Count out of range: \"" << name.ToCStr().Get() << "\" has " << count << " "
               << what;
        }));
    return static_cast<Field>(count);
}

// Explicit instantiations for the two field widths, so callers outside this file can link against
// them.
template Int16 ToHostCount<Int16>(std::size_t, const GS::UniString&, const char*);
template Int32 ToHostCount<Int32>(std::size_t, const GS::UniString&, const char*);

GSErrCode SearchAttribute(API_Attribute& attribute, GS::UniString& name,
                          API_AttributeDefExt* defExt, DefinititionLevel level) {
    API_Attr_Head& head = attribute.header;
    // The header points at the caller's name, so the search and the get see it through the header.
    head.uniNamePtr = &name;
    // Applies only with neither a positive index nor a name. A non-null guid then throws, and
    // otherwise the host search runs with the header as it stands.
    if (head.index <= 0 && name.IsEmpty()) {
        // Nothing in the system searches without index or name; a guid alone is not used.
        if (!IsNullGuid(head.guid))
            throw SyncException(kSearchNotSupported,
                                "Insufficent information for SearchAPIObjectImpl()");
        if (const GSErrCode err = ACAPI_Attribute_Search(&head))
            return err;
    }
    // Reads the full record for the header's type and index.
    if (const GSErrCode err = ACAPI_Attribute_Get(&attribute))
        return err;
    // The extended definition is read only when a buffer is passed and level is 1. The surface and
    // building material searches pass none.
    if (defExt != nullptr && level == 1)
        return ACAPI_Attribute_GetDefExt(head.typeID, head.index, defExt);
    return NoError;
}

} // namespace detail

// ---- Fills ----

template <class F, API_FillSubtype Subtype>
void FillResource<F, Subtype>::WriteFillCommon(const FillAttribute& fill) {
    API_FilltypeType& record = this->Record();
    // The subtype comes from the template argument, so each instantiation always writes one fixed
    // fill kind.
    record.subType = Subtype;
    // Only the low 16 bits fit the header field; flags 0x10003 are stored as 0x0003.
    this->attribute.header.flags = static_cast<UInt16>(fill.flags & 0xFFFF);
    // Copies every pattern entry into bitPattern, so the pattern must not hold more entries than
    // that array.
    std::copy(fill.pattern.begin(), fill.pattern.end(), record.bitPattern);
    record.spacingX = fill.spacingX;
    record.spacingY = fill.spacingY;
    record.angle = fill.angle;
    record.extraValue = fill.extraValue;
}

template <class F, API_FillSubtype Subtype>
void FillResource<F, Subtype>::ReadFillCommon(FillAttribute& fill) {
    const API_FilltypeType& record = this->Record();
    // Reads the 16-bit header flags back as a signed value.
    fill.flags = static_cast<std::int16_t>(this->attribute.header.flags);
    // Reads back exactly 8 entries of bitPattern into the pattern.
    std::copy(record.bitPattern, record.bitPattern + 8, fill.pattern.begin());
    fill.spacingX = record.spacingX;
    fill.spacingY = record.spacingY;
    fill.angle = record.angle;
    fill.extraValue = record.extraValue;
}

// The four fill kinds whose shared write and read are compiled here.
template class FillResource<SolidFillAttribute, APIFill_Solid>;
template class FillResource<VectorFillAttribute, APIFill_Vector>;
template class FillResource<SymbolFillAttribute, APIFill_Symbol>;
template class FillResource<ImageFillAttribute, APIFill_Image>;

void VectorFillResource::Model2ApiImpl(VectorFillAttribute& fill, SynchronizationContext& context) {
    FillResource::Model2ApiImpl(fill, context);
    std::size_t pairCount = 0;
    // All checks run before any handle is allocated. Each line needs as many gaps as dashes, each
    // line's part count must fit Int16, and the totals of lines and parts must fit Int32.
    for (std::size_t i = 0; i < fill.lines.size(); ++i) {
        const FillLineItem& line = fill.lines[i];
        if (line.dashes.size() != line.gaps.size())
            throw LumvexException(lumvex::detail::Stringize([&](std::ostream& os) {
                os << "VectorFillResource: line " << i << " has " << line.dashes.size()
                   << " dashes and " << line.gaps.size() << " gaps";
            }));
        // A line with 3 dashes and 3 gaps has 6 parts; each part count is checked separately from
        // the total.
        detail::ToHostCount<Int16>(2 * line.dashes.size(), name,
                                   ("parts on line " + std::to_string(i)).c_str());
        pairCount += line.dashes.size();
    }
    const Int32 lineCount = detail::ToHostCount<Int32>(fill.lines.size(), name, "fill lines");
    detail::ToHostCount<Int32>(2 * pairCount, name, "fill parts");
    // The handles are sized exactly to the checked counts and kept in defExt, which carries them
    // with the record.
    defExt.fillLines = AllocateHostItems<API_FillLine>(fill.lines.size(), "fill lines");
    defExt.fillParts = AllocateHostItems<double>(2 * pairCount, "fill parts");

    API_FilltypeType& record = Record();
    record.patternOrigin = ToCoord(fill.fillOffset);
    record.patternSize = ToCoord(fill.fillExtent);
    record.lineCount = lineCount;
    // `pair` counts dash–gap pairs across all lines, so each line's parts begin where the previous
    // line's ended.
    std::size_t pair = 0;
    for (std::size_t i = 0; i < fill.lines.size(); ++i) {
        const FillLineItem& line = fill.lines[i];
        API_FillLine& item = (*defExt.fillLines)[i];
        item.start = ToCoord(line.origin);
        item.direction = line.angle;
        item.offset = ToCoord(line.offset);
        item.partCount = static_cast<Int16>(2 * line.dashes.size());
        // The offset into fillParts: lines with 2 and 3 dashes start at 0 and 4 and use parts 0–3
        // and 4–9.
        item.firstPart = static_cast<Int32>(2 * pair);
        // Parts alternate, dash first and then its gap.
        for (std::size_t k = 0; k < line.dashes.size(); ++k, ++pair) {
            (*defExt.fillParts)[2 * pair] = line.dashes[k];
            (*defExt.fillParts)[2 * pair + 1] = line.gaps[k];
        }
    }
}

void SymbolFillResource::Model2ApiImpl(SymbolFillAttribute& fill, SynchronizationContext& context) {
    FillResource::Model2ApiImpl(fill, context);
    API_FilltypeType& record = Record();
    record.patternOrigin = ToCoord(fill.fillOffset);
    record.patternSize = ToCoord(fill.fillExtent);
    // The item count is checked to fit Int32 before the handle is made. Each item's offset is
    // written to position and its extent to offset.
    record.symbolItemCount = detail::ToHostCount<Int32>(fill.items.size(), name, "symbol items");
    defExt.symbolItems = AllocateHostItems<API_SymbolFillItem>(fill.items.size(), "symbol items");
    for (std::size_t i = 0; i < fill.items.size(); ++i) {
        (*defExt.symbolItems)[i].position = ToCoord(fill.items[i].offset);
        (*defExt.symbolItems)[i].offset = ToCoord(fill.items[i].extent);
    }
}

void ImageFillResource::Model2ApiImpl(ImageFillAttribute& fill, SynchronizationContext& context) {
    FillResource::Model2ApiImpl(fill, context);
    API_FilltypeType& record = Record();
    record.patternOrigin = ToCoord(fill.fillOffset);
    record.patternSize = ToCoord(fill.fillExtent);
    // The texture name goes into the fixed-size host field through CopyString.
    CopyString(record.image.textureName, fill.textureName);
    record.image.textureStatus = fill.textureStatus;
    record.image.value = fill.textureAngle;
    record.image.size = ToCoord(fill.textureSize);
}

// ---- Surface materials ----

SurfaceMaterialResource::SurfaceMaterialResource()
    : AttributeAPIResource(API_AttrType_SurfaceMaterial) {}

// Deletes any texture file location still held in the record when the resource is destroyed.
SurfaceMaterialResource::~SurfaceMaterialResource() { delete Record().texture.fileLoc; }

void SurfaceMaterialResource::Model2ApiImpl(SurfaceMaterialAttribute& material,
                                            SynchronizationContext& context) {
    AttributeAPIResource::Model2ApiImpl(material, context);
    API_MaterialType& record = Record();
    record.surfaceRGB = ToHost(material.surfaceColor);
    record.specularRGB = ToHost(material.specularColor);
    record.emissionRGB = ToHost(material.emissionColor);
    record.materialType = material.materialType;
    record.ambientPc = material.ambientReflection;
    record.diffusePc = material.diffuseReflection;
    record.specularPc = material.specularReflection;
    record.transparencyPc = material.transparency;
    record.shine = material.shine;
    record.transparencyAttenuation = material.transparencyAttenuation;
    record.emissionAttenuation = material.emissionAttenuation;
    // A referenced fill is written first. Its recorded host index is used when the context has
    // one, and otherwise the model fill's own index. Without a fill, fillIndex keeps its current
    // value.
    if (material.fill) {
        context.Model2API(material.fill);
        const PlanObjectProxy* recorded = context.FindProxy(material.fill);
        record.fillIndex = recorded ? recorded->attributeIndex : material.fill->index;
    }
    record.fillColorPen = material.fillColorIndex;
    record.texture.status = material.textureStatus;
    record.texture.sizeX = material.textureSizeX;
    record.texture.sizeY = material.textureSizeY;
    record.texture.angle = material.textureAngle;
    CopyString(record.texture.name, material.textureName);
    // Set on every write, whatever the texture status.
    record.textureFlag = true;
}

void SurfaceMaterialResource::Api2ModelImpl(SurfaceMaterialAttribute& material,
                                            SynchronizationContext& context,
                                            DefinititionLevel level) {
    AttributeAPIResource::Api2ModelImpl(material, context, level);
    const API_MaterialType& record = Record();
    material.surfaceColor = FromHost(record.surfaceRGB);
    material.specularColor = FromHost(record.specularRGB);
    material.emissionColor = FromHost(record.emissionRGB);
    material.materialType = static_cast<std::int16_t>(record.materialType);
    material.ambientReflection = record.ambientPc;
    material.diffuseReflection = record.diffusePc;
    material.specularReflection = record.specularPc;
    material.transparency = record.transparencyPc;
    material.shine = record.shine;
    material.transparencyAttenuation = record.transparencyAttenuation;
    material.emissionAttenuation = record.emissionAttenuation;
    // The fill reference is not read back and is left empty; only the fill colour pen is restored.
    material.fill.reset();
    material.fillColorIndex = record.fillColorPen;
    material.textureStatus = record.texture.status;
    material.textureAngle = record.texture.angle;
    material.textureName = ReadString(record.texture.name);
    material.textureSizeX = record.texture.sizeX;
    material.textureSizeY = record.texture.sizeY;
}

// No extended definition is requested for surface materials.
GSErrCode SurfaceMaterialResource::SearchAPIObjectImpl(DefinititionLevel level) {
    return detail::SearchAttribute(attribute, name, nullptr, level);
}

// ---- Building materials ----

BuildingMaterialResource::BuildingMaterialResource()
    : AttributeAPIResource(API_AttrType_BuildingMaterial) {}

BuildingMaterialResource::~BuildingMaterialResource() = default;

// The record holds only pointers to this resource's own strings, so these members must stay alive
// while the host uses the record. It runs before both the write and the search.
void BuildingMaterialResource::PointTexts() {
    API_BuildingMaterialType& record = Record();
    record.idText = &id;
    record.manufacturerText = &manufacturer;
    record.descriptionText = &description;
}

void BuildingMaterialResource::Model2ApiImpl(BuildingMaterialAttribute& material,
                                             SynchronizationContext& context) {
    AttributeAPIResource::Model2ApiImpl(material, context);
    API_BuildingMaterialType& record = Record();
    // The texts are copied into members first, because the record is pointed at them and not at
    // the model's strings.
    id = GS::UniString(material.id);
    manufacturer = GS::UniString(material.manufacturer);
    description = GS::UniString(material.description);
    PointTexts();
    record.priority = static_cast<Int32>(material.priority);
    // The referenced fill and surface material are written before their indices are stored; each
    // gives 0 when absent.
    record.cutFillIndex = WriteReferenced(context, material.fill);
    record.cutFillPen = material.fillPen;
    record.cutFillBackgroundPen = material.fillBackgroundPen;
    record.cutMaterialIndex = WriteReferenced(context, material.surfaceMaterial);
    record.category = material.options;
    // Order of physicalValues: conductivity, density, heat capacity. The read-back builds the
    // array in the same order.
    record.conductivity = material.physicalValues[0];
    record.density = material.physicalValues[1];
    record.heatCapacity = material.physicalValues[2];
    record.extra = ToCoord(material.offset);
    record.flag1 = material.firstFlag;
    record.flag2 = material.secondFlag;
}

void BuildingMaterialResource::Api2ModelImpl(BuildingMaterialAttribute& material,
                                             SynchronizationContext& context,
                                             DefinititionLevel level) {
    AttributeAPIResource::Api2ModelImpl(material, context, level);
    const API_BuildingMaterialType& record = Record();
    material.priority = record.priority;
    // The references are not read back and are cleared; the pens are restored.
    material.fill.reset();
    material.surfaceMaterial.reset();
    material.fillPen = record.cutFillPen;
    material.fillBackgroundPen = record.cutFillBackgroundPen;
    material.options = record.category;
    material.physicalValues = {record.conductivity, record.density, record.heatCapacity};
    material.offset = glm::dvec2(record.extra.x, record.extra.y);
    // A pointer the get left unset reads as an empty text.
    material.id = record.idText ? lumvex::U(*record.idText) : std::u16string();
    material.manufacturer =
        record.manufacturerText ? lumvex::U(*record.manufacturerText) : std::u16string();
    material.description =
        record.descriptionText ? lumvex::U(*record.descriptionText) : std::u16string();
    material.firstFlag = record.flag1;
    material.secondFlag = record.flag2;
}

GSErrCode BuildingMaterialResource::SearchAPIObjectImpl(DefinititionLevel level) {
    // Points the record's text fields at this resource's strings before the search runs.
    PointTexts();
    return detail::SearchAttribute(attribute, name, nullptr, level);
}

// ---- Composites ----

CompositeResource::CompositeResource() : AttributeAPIResource(API_AttrType_Composite) {}

void CompositeResource::Model2ApiImpl(CompositeAttribute& composite,
                                      SynchronizationContext& context) {
    AttributeAPIResource::Model2ApiImpl(composite, context);
    API_CompWallType& record = Record();
    // Only the composite's own flags are written to the header, cast to 16 bits.
    attribute.header.flags = static_cast<UInt16>(composite.flags);
    record.totalThickness = composite.totalThickness;
    // The skin count must fit Int16, and there must be one more line component than skins. For
    // example, 3 skins need 4 line components or this throws.
    record.skinCount = detail::ToHostCount<Int16>(composite.skins.size(), name, "skins");
    if (composite.LineComponents().size() != static_cast<std::size_t>(record.skinCount) + 1)
        throw LumvexException("boost::size(a.LineComponents()) != c.nComps + 1");

    // Both handles exist before any referenced building material is written.
    defExt.skins = AllocateHostItems<API_CompositeSkin>(composite.skins.size(), "skins");
    defExt.lineComponents =
        AllocateHostItems<API_CompositeLine>(composite.LineComponents().size(), "line components");
    for (std::size_t i = 0; i < composite.skins.size(); ++i) {
        const CompositeSkin& skin = composite.skins[i];
        // Each skin's building material is written before its entry is filled, and the entry takes
        // the index the context records for it (0 without one).
        const Int32 materialIndex = WriteReferenced(context, skin.buildingMaterial);
        API_CompositeSkin& item = (*defExt.skins)[i];
        item.buildingMaterial = materialIndex;
        item.framePen = skin.pen;
        item.flags = skin.flags;
        item.thickness = skin.thickness;
    }
    for (std::size_t i = 0; i < composite.LineComponents().size(); ++i) {
        // Each line component carries only its line type and pen.
        const CompositeLineComponent& line = composite.LineComponents()[i];
        (*defExt.lineComponents)[i].lineType = line.lineType;
        (*defExt.lineComponents)[i].linePen = line.pen;
    }
}

// ---- Layers and zone categories ----

LayerResource::LayerResource() : AttributeAPIResource(API_AttrType_Layer) {}

ZoneCategoryResource::ZoneCategoryResource() : AttributeAPIResource(API_AttrType_ZoneCategory) {}

void ZoneCategoryResource::Model2ApiImpl(ZoneCategoryAttribute& category,
                                         SynchronizationContext& context) {
    AttributeAPIResource::Model2ApiImpl(category, context);
    API_ZoneCatType& record = Record();
    // Code, stamp name and colour are written first; the library part lookup below only adds
    // parameters.
    CopyString(record.categoryCode, category.code);
    CopyString(record.stampName, category.stampName);
    record.rgb = ToHost(category.color);
    Int32 libPartIndex = 0;
    // When no library part has the stamp name, the write ends here. No zone parameters are set and
    // the category's libPartIndex is left unchanged.
    if (!SearchLibPart(category.stampName, libPartIndex))
        return;
    double a = 0.0;
    double b = 0.0;
    Int32 parameterCount = 0;
    // The host fills defExt.zoneParams with the library part's parameters; the outputs a, b and
    // parameterCount are not used afterwards.
    ACAPI_LibPart_GetParams(libPartIndex, &a, &b, &parameterCount, &defExt.zoneParams);
    // Narrowed to 16 bits without a range check, unlike the indices passed through
    // ToAttributeIndex.
    category.libPartIndex = static_cast<std::int16_t>(libPartIndex);
}

void ZoneCategoryResource::Api2ModelImpl(ZoneCategoryAttribute& category,
                                         SynchronizationContext& context, DefinititionLevel level) {
    AttributeAPIResource::Api2ModelImpl(category, context, level);
    const API_ZoneCatType& record = Record();
    category.color = FromHost(record.rgb);
    Int32 libPartIndex = 0;
    // The success flag is not checked. The category takes whatever index SearchLibPart reported,
    // which is libPart.index even when the search fails.
    SearchLibPart(ReadString(record.stampName), libPartIndex);
    category.libPartIndex = static_cast<std::int16_t>(libPartIndex);
}

} // namespace interop
} // namespace ac
} // namespace lumvex
