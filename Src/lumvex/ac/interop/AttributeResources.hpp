// AttributeResources.hpp: resources that carry one host attribute record between a model
// attribute and the project.
#pragma once

#include "APIAttributes.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/Attributes.hpp"
#include "lumvex/ac/interop/APIResource.hpp"
#include "lumvex/ac/interop/HostRelease.hpp"

#include <cstring>

namespace lumvex {
namespace ac {
namespace interop {

namespace detail {
// The member of the host's attribute union that holds a record of type Rec.
template <class Rec> Rec& RecordOf(API_Attribute& attribute);
template <> inline API_FilltypeType& RecordOf(API_Attribute& a) { return a.filltype; }
template <> inline API_MaterialType& RecordOf(API_Attribute& a) { return a.material; }
template <> inline API_BuildingMaterialType& RecordOf(API_Attribute& a) {
    return a.buildingMaterial;
}
template <> inline API_CompWallType& RecordOf(API_Attribute& a) { return a.compWall; }
template <> inline API_LayerType& RecordOf(API_Attribute& a) { return a.layer; }
template <> inline API_ZoneCatType& RecordOf(API_Attribute& a) { return a.zoneCat; }

// The host index as the model's 16-bit index; throws LumvexException naming the attribute
// when it does not fit.
std::int16_t ToAttributeIndex(std::int32_t hostIndex, const GS::UniString& name);

// A count as the host record field Field (Int16 or Int32) holds it; throws LumvexException
// naming the attribute, the count and `what` when it does not fit.
template <class Field>
Field ToHostCount(std::size_t count, const GS::UniString& name, const char* what);

// Finds the attribute by index, else by name, else (zero guid only) by a header search.
GSErrCode SearchAttribute(API_Attribute& attribute, GS::UniString& name,
                          API_AttributeDefExt* defExt, DefinititionLevel level);
} // namespace detail

template <class T, class Rec> class AttributeAPIResource : public APIResource<T> {
public:
    explicit AttributeAPIResource(API_AttributeTypeID type) {
        std::memset(&attribute, 0, sizeof attribute);
        std::memset(&defExt, 0, sizeof defExt);
        attribute.header.typeID = type;
        attribute.header.uniNamePtr = &name;
    }
    // Releases every handle of the extended definition, the ones this resource made included.
    // Never throws: a failed release is reported.
    ~AttributeAPIResource() override { ReleaseAttributeDefs(defExt); }
    AttributeAPIResource(const AttributeAPIResource&) = delete;
    AttributeAPIResource& operator=(const AttributeAPIResource&) = delete;

    PlanObjectProxy GetProxy() const override {
        PlanObjectProxy proxy;
        proxy.attributeIndex = detail::ToAttributeIndex(attribute.header.index, name);
        proxy.guid = attribute.header.guid;
        return proxy;
    }
    API_Guid* APIGuid() override { return &attribute.header.guid; }

    GSErrCode CreateAPIObjectImpl() override {
        attribute.header.uniNamePtr = &name;
        return ACAPI_Attribute_CreateExt(&attribute, &defExt);
    }

    // After a modify that left no index in the header the attribute is looked up by name,
    // so that the recorded index and guid are the host's.
    GSErrCode ModifyAPIObjectImpl() override {
        attribute.header.uniNamePtr = &name;
        const GSErrCode err = ACAPI_Attribute_ModifyExt(&attribute, &defExt);
        if (err != NoError || attribute.header.index > 0)
            return err;
        return ACAPI_Attribute_Search(&attribute.header);
    }

    GSErrCode SearchAPIObjectImpl(DefinititionLevel level) override {
        return detail::SearchAttribute(attribute, name, &defExt, level);
    }

    void Model2ApiImpl(T& object, SynchronizationContext& context) override {
        name = GS::UniString(object.name);
        attribute.header.uniNamePtr = &name;
    }

    void Api2ModelImpl(T& object, SynchronizationContext& context,
                       DefinititionLevel level) override {
        object.name = lumvex::U(name);
        object.index = detail::ToAttributeIndex(attribute.header.index, name);
    }

    API_Attribute attribute;
    API_AttributeDefExt defExt;
    GS::UniString name;

protected:
    Rec& Record() { return detail::RecordOf<Rec>(attribute); }
};

// Fills share one record; the subtype tells them apart.
template <class F, API_FillSubtype Subtype>
class FillResource : public AttributeAPIResource<F, API_FilltypeType> {
public:
    FillResource() : AttributeAPIResource<F, API_FilltypeType>(API_AttrType_Fill) {}

    void Model2ApiImpl(F& fill, SynchronizationContext& context) override {
        AttributeAPIResource<F, API_FilltypeType>::Model2ApiImpl(fill, context);
        WriteFillCommon(fill);
    }
    void Api2ModelImpl(F& fill, SynchronizationContext& context, DefinititionLevel level) override {
        AttributeAPIResource<F, API_FilltypeType>::Api2ModelImpl(fill, context, level);
        ReadFillCommon(fill);
    }

protected:
    void WriteFillCommon(const FillAttribute& fill);
    void ReadFillCommon(FillAttribute& fill);
};

class SolidFillResource : public FillResource<SolidFillAttribute, APIFill_Solid> {};

class VectorFillResource : public FillResource<VectorFillAttribute, APIFill_Vector> {
public:
    // Throws LumvexException when a line item's two part lists differ in length or a count
    // does not fit its record field, std::bad_alloc when the host has no memory for the items.
    void Model2ApiImpl(VectorFillAttribute& fill, SynchronizationContext& context) override;
};

class SymbolFillResource : public FillResource<SymbolFillAttribute, APIFill_Symbol> {
public:
    void Model2ApiImpl(SymbolFillAttribute& fill, SynchronizationContext& context) override;
};

class ImageFillResource : public FillResource<ImageFillAttribute, APIFill_Image> {
public:
    void Model2ApiImpl(ImageFillAttribute& fill, SynchronizationContext& context) override;
};

class SurfaceMaterialResource
    : public AttributeAPIResource<SurfaceMaterialAttribute, API_MaterialType> {
public:
    SurfaceMaterialResource();
    // Deletes the texture location that a get allocated.
    ~SurfaceMaterialResource() override;

    // The fill index is the fill's index as recorded in the context when it is recorded
    // there, else the fill object's own index.
    void Model2ApiImpl(SurfaceMaterialAttribute& material,
                       SynchronizationContext& context) override;
    // Leaves the fill empty: readers read it separately.
    void Api2ModelImpl(SurfaceMaterialAttribute& material, SynchronizationContext& context,
                       DefinititionLevel level) override;
    // Never reads the extended definition.
    GSErrCode SearchAPIObjectImpl(DefinititionLevel level) override;
};

class BuildingMaterialResource
    : public AttributeAPIResource<BuildingMaterialAttribute, API_BuildingMaterialType> {
public:
    BuildingMaterialResource();
    ~BuildingMaterialResource() override;

    // The referenced fill and surface material must be recorded in the context.
    void Model2ApiImpl(BuildingMaterialAttribute& material,
                       SynchronizationContext& context) override;
    void Api2ModelImpl(BuildingMaterialAttribute& material, SynchronizationContext& context,
                       DefinititionLevel level) override;
    // Points the record's three text pointers at this resource's strings for the get.
    GSErrCode SearchAPIObjectImpl(DefinititionLevel level) override;

    GS::UniString id;
    GS::UniString manufacturer;
    GS::UniString description;

private:
    void PointTexts();
};

class CompositeResource : public AttributeAPIResource<CompositeAttribute, API_CompWallType> {
public:
    CompositeResource();
    // Throws LumvexException when there are more skins than the record's 16-bit count holds
    // or the line components are not one more than the skins, std::bad_alloc when the host has
    // no memory for them; nothing is written then.
    void Model2ApiImpl(CompositeAttribute& composite, SynchronizationContext& context) override;
};

class LayerResource : public AttributeAPIResource<LayerAttribute, API_LayerType> {
public:
    LayerResource();
};

class ZoneCategoryResource : public AttributeAPIResource<ZoneCategoryAttribute, API_ZoneCatType> {
public:
    ZoneCategoryResource();
    void Model2ApiImpl(ZoneCategoryAttribute& category, SynchronizationContext& context) override;
    void Api2ModelImpl(ZoneCategoryAttribute& category, SynchronizationContext& context,
                       DefinititionLevel level) override;
};

} // namespace interop
} // namespace ac
} // namespace lumvex
