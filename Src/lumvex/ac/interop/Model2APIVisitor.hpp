// Model2APIVisitor.hpp: picks the resource class that writes each model class.
#pragma once

#include "lumvex/ac/PlanObjectVisitor.hpp"
#include "lumvex/ac/interop/SynchronizationContext.hpp"

#include <memory>

namespace lumvex {
namespace ac {
namespace interop {
namespace detail {

// Classes without an override here (solid fills, line types, plain attributes and elements)
// reach no resource and are not written.
class Model2APIVisitor final : public PlanObjectVisitor {
public:
    explicit Model2APIVisitor(SynchronizationContext* context) : context(context) {}

    void Visit(const std::shared_ptr<VectorFillAttribute>& p) override;
    void Visit(const std::shared_ptr<SymbolFillAttribute>& p) override;
    void Visit(const std::shared_ptr<ImageFillAttribute>& p) override;
    void Visit(const std::shared_ptr<SurfaceMaterialAttribute>& p) override;
    void Visit(const std::shared_ptr<BuildingMaterialAttribute>& p) override;
    void Visit(const std::shared_ptr<CompositeAttribute>& p) override;
    void Visit(const std::shared_ptr<LayerAttribute>& p) override;
    void Visit(const std::shared_ptr<ZoneCategoryAttribute>& p) override;
    void Visit(const std::shared_ptr<HotspotElement>& p) override;
    void Visit(const std::shared_ptr<LineElement>& p) override;
    void Visit(const std::shared_ptr<CircleOrEllipseElement>& p) override;
    void Visit(const std::shared_ptr<ArcElement>& p) override;
    void Visit(const std::shared_ptr<PolyLineElement>& p) override;
    void Visit(const std::shared_ptr<HatchElement>& p) override;
    void Visit(const std::shared_ptr<TextElement>& p) override;
    void Visit(const std::shared_ptr<ZoneElement>& p) override;

    // Writes the object through a fresh resource of class R and hands its outcome to the
    // context.
    template <class R, class T> void DoModel2Api(const std::shared_ptr<T>& object) {
        R resource;
        context->visitResult = resource.Model2Api(object, *context);
    }

private:
    SynchronizationContext* context;
};

} // namespace detail
} // namespace interop
} // namespace ac
} // namespace lumvex
