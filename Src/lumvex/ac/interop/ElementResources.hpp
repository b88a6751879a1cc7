// ElementResources.hpp: resources that turn one plan element into a host element record and
// memo and create it in the project. Elements cannot be read back.
#pragma once

#include "APIElements.hpp"
#include "generic/GenericHelpers.hpp"
#include "lumvex/ac/Elements.hpp"
#include "lumvex/ac/interop/APIResource.hpp"
#include "lumvex/ac/interop/HostRelease.hpp"

#include <cstring>

namespace lumvex {
namespace ac {
namespace interop {

// Every bit of the element memo except bits 30, 62 and 63.
constexpr UInt64 kElementModifyMemoMask = 0x3FFFFFFFBFFFFFFFULL;

template <class T> class ElementApiResource : public APIResource<T> {
public:
    explicit ElementApiResource(API_ElemTypeID type) {
        std::memset(&element, 0, sizeof element);
        std::memset(&memo, 0, sizeof memo);
        zulpa::SetTypeId(element.header, type);
    }
    // Releases every memo handle: the defaults' and those this resource made. Never throws: a
    // failed release is reported.
    ~ElementApiResource() override { ReleaseElementMemo(memo); }
    ElementApiResource(const ElementApiResource&) = delete;
    ElementApiResource& operator=(const ElementApiResource&) = delete;

    PlanObjectProxy GetProxy() const override {
        PlanObjectProxy proxy;
        proxy.attributeIndex = 0;
        proxy.guid = element.header.guid;
        return proxy;
    }
    API_Guid* APIGuid() override { return &element.header.guid; }

    // The host defaults, then the layer (which the context must know) and the draw order.
    void Model2ApiImpl(T& e, SynchronizationContext& context) override {
        ACAPI_Element_GetDefaults(&element, &memo);
        if (e.layer)
            element.header.layer = context.GetProxy(e.layer).attributeIndex;
        if (e.drawOrder)
            element.header.drawIndex = *e.drawOrder;
    }

    GSErrCode CreateAPIObjectImpl() override { return ACAPI_Element_Create(&element, &memo); }

    GSErrCode ModifyAPIObjectImpl() override {
        API_Element mask;
        std::memset(&mask, 0xFF, sizeof mask);
        return ACAPI_Element_Change(&element, &mask, &memo, kElementModifyMemoMask, true);
    }

    API_Element element;
    API_ElementMemo memo;
};

template <class T, class Rec> class LineResourceBase : public ElementApiResource<T> {
public:
    using ElementApiResource<T>::ElementApiResource;
};

class LineResource : public LineResourceBase<LineElement, API_LineType> {
public:
    LineResource();
    void Model2ApiImpl(LineElement& e, SynchronizationContext& context) override;
};

// The host arc runs counter-clockwise from its begin to its end angle, both in [0, 2π), so a
// clockwise model arc is written from its end to its start.
class ArcResource : public LineResourceBase<ArcElement, API_ArcType> {
public:
    ArcResource();
    void Model2ApiImpl(ArcElement& e, SynchronizationContext& context) override;
};

class CircleOrEllipseResource : public LineResourceBase<CircleOrEllipseElement, API_ArcType> {
public:
    CircleOrEllipseResource();
    void Model2ApiImpl(CircleOrEllipseElement& e, SynchronizationContext& context) override;
};

// Throws LumvexException for a curve of fewer than two vertices.
class PolyLineResource : public LineResourceBase<PolyLineElement, API_PolyLineType> {
public:
    PolyLineResource();
    void Model2ApiImpl(PolyLineElement& e, SynchronizationContext& context) override;
};

// Throws LumvexException for a shape with a loop without edges.
class HatchResource : public ElementApiResource<HatchElement> {
public:
    HatchResource();
    void Model2ApiImpl(HatchElement& e, SynchronizationContext& context) override;
    // The fill named "Nur Vordergrund-Stift" or "Foreground" (any case), else the first solid
    // fill, else 1; among indices 1 to 255.
    static Int16 GetDefaultFillIndex();
};

class TextResource : public ElementApiResource<TextElement> {
public:
    TextResource();
    void Model2ApiImpl(TextElement& e, SynchronizationContext& context) override;
};

// The category must be recorded in the context; name and number must fit their fields.
class ZoneResource : public ElementApiResource<ZoneElement> {
public:
    ZoneResource();
    void Model2ApiImpl(ZoneElement& e, SynchronizationContext& context) override;
    static Int16 GetDefaultFillIndex() { return HatchResource::GetDefaultFillIndex(); }
};

class HotspotResource : public ElementApiResource<HotspotElement> {
public:
    HotspotResource();
    void Model2ApiImpl(HotspotElement& e, SynchronizationContext& context) override;
};

} // namespace interop
} // namespace ac
} // namespace lumvex
