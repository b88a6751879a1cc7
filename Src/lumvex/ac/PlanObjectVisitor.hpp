// PlanObjectVisitor.hpp: double dispatch over the model's classes.
#pragma once

#include <memory>

namespace lumvex {
namespace ac {

class Attribute;
class FillAttribute;
class LineAttribute;
class SolidFillAttribute;
class VectorFillAttribute;
class SymbolFillAttribute;
class ImageFillAttribute;
class SolidLineAttribute;
class DashedLineAttribute;
class SurfaceMaterialAttribute;
class BuildingMaterialAttribute;
class CompositeAttribute;
class LayerAttribute;
class ZoneCategoryAttribute;
class Element;
class HotspotElement;
class LineElement;
class CircleOrEllipseElement;
class ArcElement;
class PolyLineElement;
class HatchElement;
class TextElement;
class ZoneElement;

// One overload per model class. An object's Accept calls the overload of its own class; an
// overload that a visitor does not override hands the object on to the overload of its base
// class (fills and line types through FillAttribute / LineAttribute to Attribute, every other
// attribute to Attribute, every element to Element), so a visitor overrides only the classes
// it cares about. Visitors are never deleted through this base.
class PlanObjectVisitor {
public:
    virtual void Visit(const std::shared_ptr<Attribute>& p);
    virtual void Visit(const std::shared_ptr<FillAttribute>& p);
    virtual void Visit(const std::shared_ptr<LineAttribute>& p);
    virtual void Visit(const std::shared_ptr<SolidFillAttribute>& p);
    virtual void Visit(const std::shared_ptr<VectorFillAttribute>& p);
    virtual void Visit(const std::shared_ptr<SymbolFillAttribute>& p);
    virtual void Visit(const std::shared_ptr<ImageFillAttribute>& p);
    virtual void Visit(const std::shared_ptr<SolidLineAttribute>& p);
    virtual void Visit(const std::shared_ptr<DashedLineAttribute>& p);
    virtual void Visit(const std::shared_ptr<SurfaceMaterialAttribute>& p);
    virtual void Visit(const std::shared_ptr<BuildingMaterialAttribute>& p);
    virtual void Visit(const std::shared_ptr<CompositeAttribute>& p);
    virtual void Visit(const std::shared_ptr<LayerAttribute>& p);
    virtual void Visit(const std::shared_ptr<ZoneCategoryAttribute>& p);
    virtual void Visit(const std::shared_ptr<Element>& p);
    virtual void Visit(const std::shared_ptr<HotspotElement>& p);
    virtual void Visit(const std::shared_ptr<LineElement>& p);
    virtual void Visit(const std::shared_ptr<CircleOrEllipseElement>& p);
    virtual void Visit(const std::shared_ptr<ArcElement>& p);
    virtual void Visit(const std::shared_ptr<PolyLineElement>& p);
    virtual void Visit(const std::shared_ptr<HatchElement>& p);
    virtual void Visit(const std::shared_ptr<TextElement>& p);
    virtual void Visit(const std::shared_ptr<ZoneElement>& p);

    // Calls the overload for Base with a pointer that shares ownership with p.
    template <class Base, class X> void VisitAs(const std::shared_ptr<X>& p) {
        Visit(std::shared_ptr<Base>(p));
    }

protected:
    ~PlanObjectVisitor() = default;
};

} // namespace ac
} // namespace lumvex
