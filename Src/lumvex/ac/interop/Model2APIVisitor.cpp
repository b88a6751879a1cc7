/*
 * Each macro line defines one Visit override that writes the visited model object through its
 * paired resource class. The override calls DoModel2Api, which makes a fresh resource and stores
 * that resource's outcome in the shared context's visitResult. Adding a model class to this path
 * needs both an override declared in the header and a line here.
 */
#include "lumvex/ac/interop/Model2APIVisitor.hpp"

#include "lumvex/ac/interop/AttributeResources.hpp"
#include "lumvex/ac/interop/ElementResources.hpp"

namespace lumvex {
namespace ac {
namespace interop {
namespace detail {

// Expands to the body of Visit for ModelClass. The object is handed on as the shared pointer it
// came in, and ResourceClass is fixed at compile time.
#define LUMVEX_MODEL2API_VISIT(ModelClass, ResourceClass)                                          \
    void Model2APIVisitor::Visit(const std::shared_ptr<ModelClass>& p) {                           \
        DoModel2Api<ResourceClass>(p);                                                             \
    }

// Each line pairs one model class with its resource class: eight attribute classes and then eight
// element classes.
LUMVEX_MODEL2API_VISIT(VectorFillAttribute, VectorFillResource)
LUMVEX_MODEL2API_VISIT(SymbolFillAttribute, SymbolFillResource)
LUMVEX_MODEL2API_VISIT(ImageFillAttribute, ImageFillResource)
LUMVEX_MODEL2API_VISIT(SurfaceMaterialAttribute, SurfaceMaterialResource)
LUMVEX_MODEL2API_VISIT(BuildingMaterialAttribute, BuildingMaterialResource)
LUMVEX_MODEL2API_VISIT(CompositeAttribute, CompositeResource)
LUMVEX_MODEL2API_VISIT(LayerAttribute, LayerResource)
LUMVEX_MODEL2API_VISIT(ZoneCategoryAttribute, ZoneCategoryResource)
LUMVEX_MODEL2API_VISIT(HotspotElement, HotspotResource)
LUMVEX_MODEL2API_VISIT(LineElement, LineResource)
LUMVEX_MODEL2API_VISIT(CircleOrEllipseElement, CircleOrEllipseResource)
LUMVEX_MODEL2API_VISIT(ArcElement, ArcResource)
LUMVEX_MODEL2API_VISIT(PolyLineElement, PolyLineResource)
LUMVEX_MODEL2API_VISIT(HatchElement, HatchResource)
LUMVEX_MODEL2API_VISIT(TextElement, TextResource)
LUMVEX_MODEL2API_VISIT(ZoneElement, ZoneResource)

#undef LUMVEX_MODEL2API_VISIT

} // namespace detail
} // namespace interop
} // namespace ac
} // namespace lumvex
