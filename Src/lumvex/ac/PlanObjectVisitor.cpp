// PlanObjectVisitor.cpp: default forwarding of every overload to its base class's overload.
#include "lumvex/ac/PlanObjectVisitor.hpp"

#include "lumvex/ac/Attributes.hpp"
#include "lumvex/ac/Elements.hpp"

namespace lumvex {
namespace ac {

// The root of the attribute chain. Every attribute overload that a visitor leaves alone ends here
// and does nothing, so an object of a class the visitor ignores is passed over without effect.
void PlanObjectVisitor::Visit(const std::shared_ptr<Attribute>&) {}
// Forwarding climbs one level at a time. A SolidFillAttribute that is not overridden comes here
// first and only then reaches Attribute, so overriding FillAttribute alone catches all four fill
// kinds.
void PlanObjectVisitor::Visit(const std::shared_ptr<FillAttribute>& p) { VisitAs<Attribute>(p); }
void PlanObjectVisitor::Visit(const std::shared_ptr<LineAttribute>& p) { VisitAs<Attribute>(p); }
void PlanObjectVisitor::Visit(const std::shared_ptr<SolidFillAttribute>& p) {
    VisitAs<FillAttribute>(p);
}
void PlanObjectVisitor::Visit(const std::shared_ptr<VectorFillAttribute>& p) {
    VisitAs<FillAttribute>(p);
}
void PlanObjectVisitor::Visit(const std::shared_ptr<SymbolFillAttribute>& p) {
    VisitAs<FillAttribute>(p);
}
void PlanObjectVisitor::Visit(const std::shared_ptr<ImageFillAttribute>& p) {
    VisitAs<FillAttribute>(p);
}
// Both line kinds stop at LineAttribute before reaching Attribute, in the same way the fills stop
// at FillAttribute.
void PlanObjectVisitor::Visit(const std::shared_ptr<SolidLineAttribute>& p) {
    VisitAs<LineAttribute>(p);
}
void PlanObjectVisitor::Visit(const std::shared_ptr<DashedLineAttribute>& p) {
    VisitAs<LineAttribute>(p);
}
// The remaining attribute kinds have no intermediate class, so their overloads go straight to
// Attribute.
void PlanObjectVisitor::Visit(const std::shared_ptr<SurfaceMaterialAttribute>& p) {
    VisitAs<Attribute>(p);
}
void PlanObjectVisitor::Visit(const std::shared_ptr<BuildingMaterialAttribute>& p) {
    VisitAs<Attribute>(p);
}
void PlanObjectVisitor::Visit(const std::shared_ptr<CompositeAttribute>& p) {
    VisitAs<Attribute>(p);
}
void PlanObjectVisitor::Visit(const std::shared_ptr<LayerAttribute>& p) { VisitAs<Attribute>(p); }
void PlanObjectVisitor::Visit(const std::shared_ptr<ZoneCategoryAttribute>& p) {
    VisitAs<Attribute>(p);
}

// The root of the element chain, empty like the attribute root. Each element kind below forwards
// directly to it, so an override of Element sees every element the visitor does not handle itself.
void PlanObjectVisitor::Visit(const std::shared_ptr<Element>&) {}
void PlanObjectVisitor::Visit(const std::shared_ptr<HotspotElement>& p) { VisitAs<Element>(p); }
void PlanObjectVisitor::Visit(const std::shared_ptr<LineElement>& p) { VisitAs<Element>(p); }
void PlanObjectVisitor::Visit(const std::shared_ptr<CircleOrEllipseElement>& p) {
    VisitAs<Element>(p);
}
void PlanObjectVisitor::Visit(const std::shared_ptr<ArcElement>& p) { VisitAs<Element>(p); }
void PlanObjectVisitor::Visit(const std::shared_ptr<PolyLineElement>& p) { VisitAs<Element>(p); }
void PlanObjectVisitor::Visit(const std::shared_ptr<HatchElement>& p) { VisitAs<Element>(p); }
void PlanObjectVisitor::Visit(const std::shared_ptr<TextElement>& p) { VisitAs<Element>(p); }
void PlanObjectVisitor::Visit(const std::shared_ptr<ZoneElement>& p) { VisitAs<Element>(p); }

} // namespace ac
} // namespace lumvex
