// Model3D.cpp: the project's 3D model: bodies numbered across the project and built from each
// element's geometry, the 3D components relative to the body fetched last, 3D materials with
// host-allocated texture locations, and the plain point test that turns a 3D point into element,
// body and polygon.
#include "hostsim/Model3D.hpp"

#include "API3D.hpp"
#include "APIErrors.hpp"
#include "APILibPart.hpp"
#include "Model3DDetail.hpp"
#include "ProjectDetail.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/Project.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace hostsim {
namespace {

// Where a polygon's 3D material comes from; read when the polygon is fetched.
struct MaterialSource {
    // The kind says how value is read when the material is resolved: an attribute index, a 1-based
    // surface field, a polygon index into the memo's material parameters, a curtain wall frame or
    // panel index, or a morph face index.
    enum Kind { Fixed, Field, Param, Frame, Panel, MorphFace } kind = Fixed;
    Int32 value = 0; // the material, the field (from 1), the parameter, frame, panel or face
};

// A slot holds either the whole element's body or one curtain wall frame or panel, chosen by
// memberIndex.
enum class Member { Whole, Frame, Panel };

// A slot is built lazily on first use, and built is cleared when its element changes. custom marks
// a body set through SetBody, which is then never rebuilt. deleted hides the slot from fetch and
// picking but keeps its place, so later body numbers do not shift.
struct BodySlot {
    API_Guid element{};
    Member member = Member::Whole;
    Int32 memberIndex = 0;
    bool built = false;
    bool custom = false;
    bool deleted = false;
    Modeler::MeshBody body;
    std::vector<MaterialSource> materials; // per polygon
    API_Box3D box{};
};

// ranges maps an element's guid to its first and last 1-based body numbers. Curtain wall frame and
// panel guids map to their own single body as well.
struct ModelState {
    std::vector<BodySlot> bodies; // body i at i - 1
    std::unordered_map<API_Guid, API_ElemInfo3D, detail::GuidHash> ranges;
    Int32 current = 0; // the body fetched last
    // Names set through Rename3DMaterial, keyed by material index; they take precedence over the
    // stored attribute name when a material is fetched.
    std::map<Int32, std::string> names;
};

ModelState& State() {
    static ModelState state;
    return state;
}

// Counts the MeshBody objects currently allocated through the class's own operator new. Bodies
// held by value, as in the slots, are not counted.
int& LiveMeshBodyCount() {
    static int count = 0;
    return count;
}

// Reset empties all slots, ranges, renames and the current body, and zeroes the live count.
const bool registered = detail::OnReset([] {
    State() = ModelState();
    LiveMeshBodyCount() = 0;
});

// kPickTolerance is both the allowed distance of a picked point from a polygon's plane and the
// slack around a body's box. kSideTolerance decides when a face counts as running along a
// direction.
constexpr double kPickTolerance = 1e-6;
constexpr double kSideTolerance = 1e-9;

// ---- Building mesh bodies ----

double SignedArea(const std::vector<API_Coord>& ring) {
    // This is the shoelace sum, which is positive for a counter-clockwise ring. For the unit
    // square (0,0),(1,0),(1,1),(0,1) the terms are 0, 1, 1 and 0, giving an area of 1. An empty
    // ring gives 0.
    double area = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const API_Coord& a = ring[i];
        const API_Coord& b = ring[(i + 1) % ring.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2.0;
}

std::vector<API_Coord> Wound(std::vector<API_Coord> ring, bool counterClockwise) {
    // A ring of zero area counts as clockwise, so when a counter-clockwise winding is requested it
    // is reversed, which changes nothing of substance.
    if ((SignedArea(ring) > 0.0) != counterClockwise)
        std::reverse(ring.begin(), ring.end());
    return ring;
}

// Vertices are numbered from 0. Vectors and edges are numbered from 1, so a negative number can
// mean the opposite direction. In polyEdges, a 0 separates one contour of a polygon from the next.
class MeshBuilder {
public:
    Modeler::MeshBody body;

    Int32 Vertex(double x, double y, double z) {
        body.vertices.push_back({x, y, z});
        return static_cast<Int32>(body.vertices.size()) - 1;
    }
    Int32 Vector(const Modeler::Coord3& v) {
        body.vectors.push_back(v);
        // The returned number is the new size, which is 1-based, so negating it names the reversed
        // vector. That would be impossible for the number 0.
        return static_cast<Int32>(body.vectors.size());
    }
    // A face of closed contours given as vertex numbers, the first the outer one.
    void Face(const std::vector<std::vector<Int32>>& contours, Int32 ivect) {
        // The polygon's first polyEdges entry is the next free slot. Its last entry is filled in
        // after all contours have been written.
        Modeler::MeshPolygon polygon{static_cast<Int32>(body.polyEdges.size()), 0, ivect};
        for (std::size_t c = 0; c < contours.size(); ++c) {
            if (c > 0)
                body.polyEdges.push_back(0);
            const std::vector<Int32>& ring = contours[c];
            for (std::size_t i = 0; i < ring.size(); ++i)
                body.polyEdges.push_back(Edge(ring[i], ring[(i + 1) % ring.size()]));
        }
        polygon.lpedg = static_cast<Int32>(body.polyEdges.size()) - 1;
        body.polygons.push_back(polygon);
    }

private:
    // The signed edge number + 1 of a walk from a to b; each vertex pair has one edge.
    Int32 Edge(Int32 a, Int32 b) {
        // The key is the unordered vertex pair, so two faces that share a side reuse one edge. For
        // example, if one face walks 3→4 and creates edge 5, a neighbour walking 4→3 gets -5.
        auto key = std::make_pair(std::min(a, b), std::max(a, b));
        auto found = edges.find(key);
        if (found == edges.end()) {
            body.edges.push_back({a, b});
            found = edges.emplace(key, static_cast<Int32>(body.edges.size())).first;
        }
        const Modeler::MeshEdge& edge = body.edges[static_cast<std::size_t>(found->second - 1)];
        return edge.vert1 == a ? found->second : -found->second;
    }

    std::map<std::pair<Int32, Int32>, Int32> edges;
};

} // namespace

Modeler::MeshBody PrismBody(const std::vector<API_Coord>& outline, double bottom, double height,
                            const std::vector<std::vector<API_Coord>>& holes) {
    // The outline is forced counter-clockwise and the holes clockwise, so the right-hand normals
    // computed below point out of the solid on every side face.
    std::vector<std::vector<API_Coord>> rings{Wound(outline, true)};
    for (const auto& hole : holes)
        rings.push_back(Wound(hole, false));
    MeshBuilder b;
    const double top = bottom + height;
    std::vector<std::vector<Int32>> lower(rings.size()), upper(rings.size());
    // Each ring point gets a bottom vertex and a top vertex in turn. lower and upper keep their
    // numbers per ring for building the faces.
    for (std::size_t r = 0; r < rings.size(); ++r)
        for (const API_Coord& p : rings[r]) {
            lower[r].push_back(b.Vertex(p.x, p.y, bottom));
            upper[r].push_back(b.Vertex(p.x, p.y, top));
        }
    // Polygon 0 is always the top and polygon 1 the bottom. The side faces follow in ring order,
    // outline first and then each hole. PrismFields and Materials rely on this order.
    const Int32 up = b.Vector({0.0, 0.0, 1.0});
    b.Face(upper, up);
    // The bottom contours are reversed so that they run counter-clockwise when seen from below,
    // matching the downward normal -up.
    std::vector<std::vector<Int32>> reversed = lower;
    for (auto& ring : reversed)
        std::reverse(ring.begin(), ring.end());
    b.Face(reversed, -up);
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const std::vector<API_Coord>& ring = rings[r];
        for (std::size_t i = 0; i < ring.size(); ++i) {
            std::size_t j = (i + 1) % ring.size();
            const double dx = ring[j].x - ring[i].x;
            const double dy = ring[j].y - ring[i].y;
            const double length = std::hypot(dx, dy);
            // Repeated consecutive points make no side face, so a ring can produce fewer side
            // faces than it has points.
            if (length == 0.0)
                continue;
            // Right of the walk: out of the solid for the outline and into a hole.
            const Int32 v = b.Vector({dy / length, -dx / length, 0.0});
            // The quad runs bottom i, bottom j, top j, top i, which is counter-clockwise seen from
            // the side the normal points to. For the edge (0,0)→(1,0) the normal is (0,-1,0).
            b.Face({{lower[r][i], lower[r][j], upper[r][j], upper[r][i]}}, v);
        }
    }
    return b.body;
}

namespace {

// These are the element types whose single body is the extruded geometry.prism. Walls, curtain
// walls and morphs are planned separately in BodyPlan.
bool IsPrismKind(Int32 type) {
    switch (type) {
    case API_ElemType_Column:
    case API_ElemType_Beam:
    case API_ElemType_Window:
    case API_ElemType_Door:
    case API_ElemType_Object:
    case API_ElemType_Lamp:
    case API_ElemType_Slab:
    case API_ElemType_Roof:
    case API_ElemType_Mesh:
    case API_ElemType_Shell:
    case API_ElemType_Skylight:
    case API_ElemType_FiveSurface:
    case API_ElemType_OneSurface:
        return true;
    default:
        return false;
    }
}

// For these types, each polygon's material is taken from the memo's material parameters.
bool IsLibPartKind(Int32 type) {
    return type == API_ElemType_Window || type == API_ElemType_Door ||
           type == API_ElemType_Skylight || type == API_ElemType_Object ||
           type == API_ElemType_Lamp;
}

bool HasPrism(const Prism& prism) { return prism.outline.size() >= 3; }

// The reference line runs from endC to begC, and the thickness is laid off to the right of
// begC→endC. For a wall from (0,0) to (1,0) with thickness t, the ring is
// (1,0),(0,0),(0,-t),(1,-t), with signed area t. The length is divided by here, so callers check
// WallHasBody first.
std::vector<API_Coord> WallOutline(const StoredElement& element) {
    const API_WallType& wall = element.record.wall;
    const double dx = wall.endC.x - wall.begC.x;
    const double dy = wall.endC.y - wall.begC.y;
    const double length = std::hypot(dx, dy);
    const double t = element.geometry.thickness;
    const API_Coord right{dy / length * t, -dx / length * t};
    // Counter-clockwise from the end: the face on the reference line is the first side face.
    return {wall.endC,
            wall.begC,
            {wall.begC.x + right.x, wall.begC.y + right.y},
            {wall.endC.x + right.x, wall.endC.y + right.y}};
}

// A wall has a body only if its ends differ and its thickness is positive.
bool WallHasBody(const StoredElement& element) {
    const API_WallType& wall = element.record.wall;
    return (wall.begC.x != wall.endC.x || wall.begC.y != wall.endC.y) &&
           element.geometry.thickness > 0.0;
}

// The bodies an element owns: {member, index} in body order.
std::vector<std::pair<Member, Int32>> BodyPlan(const StoredElement& element) {
    // Curtain wall frames come first and then panels. Each list is limited to the shorter of the
    // parts list and the geometry list, and members with fewer than three outline points are
    // skipped. The order of this plan is the order of the body numbers.
    const Int32 type = detail::TypeOf(element.record.header);
    const ElementGeometry& g = element.geometry;
    std::vector<std::pair<Member, Int32>> plan;
    if (type == API_ElemType_CurtainWall) {
        std::size_t frames = std::min(element.parts.cWallFrames.size(), g.frames.size());
        std::size_t panels = std::min(element.parts.cWallPanels.size(), g.panels.size());
        for (std::size_t i = 0; i < frames; ++i)
            if (HasPrism(g.frames[i]))
                plan.emplace_back(Member::Frame, static_cast<Int32>(i));
        for (std::size_t i = 0; i < panels; ++i)
            if (HasPrism(g.panels[i]))
                plan.emplace_back(Member::Panel, static_cast<Int32>(i));
    } else if (type == API_ElemType_Morph) {
        if (element.parts.morphBody)
            plan.emplace_back(Member::Whole, 0);
    } else if (type == API_ElemType_Wall) {
        if (WallHasBody(element))
            plan.emplace_back(Member::Whole, 0);
    } else if (IsPrismKind(type) && HasPrism(g.prism)) {
        plan.emplace_back(Member::Whole, 0);
    }
    return plan;
}

// Top (polygon 0), bottom (1) and side fields of the prism kinds.
void PrismFields(const API_Element& record, Int32& top, Int32& bottom, Int32& side) {
    switch (detail::TypeOf(record.header)) {
    case API_ElemType_Slab:
        top = 1, bottom = 3, side = 2;
        return;
    case API_ElemType_Mesh:
        // Structure 2 and 3: the downward face is the upward one's field; structure 3 shows it
        // on the vertical faces too.
        top = 1, bottom = record.mesh.structure >= 2 ? 1 : 3,
        side = record.mesh.structure == 3 ? 1 : 2;
        return;
    case API_ElemType_Shell:
        top = 3, bottom = 1, side = 2;
        return;
    case API_ElemType_Roof:
        top = 1, bottom = 2, side = 3;
        return;
    case API_ElemType_FiveSurface:
        top = 2, bottom = 4, side = 5;
        return;
    default:
        top = bottom = side = 1;
        return;
    }
}

// Which way a vertical face of polygon k faces a plan direction (dx, dy): 1 left of it, -1
// right of it, 0 along it or not vertical.
int SideOf(const Modeler::MeshBody& body, std::size_t k, double dx, double dy) {
    // A normal with |z| of at least 0.5 counts as horizontal. c is the cross product of the
    // direction with the normal. For the direction (1,0), a face with normal (0,1) gives c = 1
    // (left), normal (0,-1) gives -1 (right), and the end faces (±1,0) give 0.
    const Modeler::Coord3 n = body.GetConstPolyNormal(static_cast<UInt32>(k));
    if (std::abs(n.z) >= 0.5)
        return 0;
    const double c = n.y * dx - n.x * dy;
    return c > kSideTolerance ? 1 : c < -kSideTolerance ? -1 : 0;
}

// Sources are fixed when the body is built but resolved when a polygon is fetched, so later
// changes to the element's surfaces or parameters appear without a rebuild. The branch order
// matters: curtain wall members come first, and a five-surface's polygons 0 and 1 fall through to
// the top and bottom fields of PrismFields.
std::vector<MaterialSource> Materials(const StoredElement& element, const BodySlot& slot) {
    const Int32 type = detail::TypeOf(element.record.header);
    const std::size_t n = slot.body.polygons.size();
    std::vector<MaterialSource> materials(n);
    for (std::size_t k = 0; k < n; ++k) {
        MaterialSource& m = materials[k];
        if (slot.member == Member::Frame) {
            m = {MaterialSource::Frame, slot.memberIndex};
        } else if (slot.member == Member::Panel) {
            m = {MaterialSource::Panel, slot.memberIndex};
        } else if (type == API_ElemType_Morph) {
            m = {MaterialSource::MorphFace, static_cast<Int32>(k)};
        } else if (type == API_ElemType_Wall) {
            const API_WallType& wall = element.record.wall;
            const int side =
                SideOf(slot.body, k, wall.endC.x - wall.begC.x, wall.endC.y - wall.begC.y);
            // Unflipped, the face left of begC→endC, which is the face on the reference line,
            // takes field 1 and the right face takes field 2. The ends, top and bottom take field
            // 3.
            const Int32 left = wall.flipped ? 2 : 1, right = wall.flipped ? 1 : 2;
            m = {MaterialSource::Field, side > 0 ? left : side < 0 ? right : 3};
        } else if (type == API_ElemType_FiveSurface && k >= 2) {
            const API_Coord& d = element.record.fiveSurface.direction;
            const int side = SideOf(slot.body, k, d.x, d.y);
            // The vertical faces of a five-surface take field 1 on the left of its direction, 3 on
            // the right, and 5 along it.
            m = {MaterialSource::Field, side > 0 ? 1 : side < 0 ? 3 : 5};
        } else if (IsLibPartKind(type)) {
            m = {MaterialSource::Param, static_cast<Int32>(k)};
        } else if (type == API_ElemType_Column || type == API_ElemType_Beam) {
            m = {MaterialSource::Fixed, element.geometry.material};
        } else {
            Int32 top, bottom, side;
            PrismFields(element.record, top, bottom, side);
            m = {MaterialSource::Field, k == 0 ? top : k == 1 ? bottom : side};
        }
    }
    return materials;
}

// field is 1-based into the type's surface list, in the order given below. A field of 0, a field
// past the end, or an unlisted type gives 0. For a wall, 1 is refSurface, 2 is oppSurface and 3 is
// sideSurface.
Int32 FieldOf(const API_Element& record, Int32 field) {
    auto pick = [field](std::initializer_list<const API_OverriddenAttribute*> fields) {
        if (field < 1 || static_cast<std::size_t>(field) > fields.size())
            return Int32(0);
        return fields.begin()[field - 1]->attributeIndex;
    };
    switch (detail::TypeOf(record.header)) {
    case API_ElemType_Wall:
        return pick({&record.wall.refSurface, &record.wall.oppSurface, &record.wall.sideSurface});
    case API_ElemType_Slab:
        return pick(
            {&record.slab.topSurface, &record.slab.sideSurface, &record.slab.bottomSurface});
    case API_ElemType_Shell:
        return pick(
            {&record.shell.bottomSurface, &record.shell.sideSurface, &record.shell.topSurface});
    case API_ElemType_Roof:
        return pick(
            {&record.roof.topSurface, &record.roof.bottomSurface, &record.roof.sideSurface});
    case API_ElemType_Mesh:
        return pick(
            {&record.mesh.topSurface, &record.mesh.sideSurface, &record.mesh.bottomSurface});
    case API_ElemType_FiveSurface: {
        const auto& s = record.fiveSurface.surfaces;
        return pick({&s[0], &s[1], &s[2], &s[3], &s[4]});
    }
    case API_ElemType_OneSurface:
        return pick({&record.oneSurface.surface});
    case API_ElemType_Morph:
        return pick({&record.morph.material});
    default:
        return 0;
    }
}

// The material parameters of the element's memo, in order.
std::vector<Int32> MaterialParameters(const StoredElement& element) {
    std::vector<Int32> found;
    const std::vector<char>& bytes = element.parts.paramBytes;
    for (std::size_t at = 0; at + sizeof(API_AddParType) <= bytes.size();
         at += sizeof(API_AddParType)) {
        API_AddParType par;
        std::memcpy(&par, bytes.data() + at, sizeof par);
        if (par.typeID == API_ParType_Material && par.dim1 == 0 && par.dim2 == 0)
            found.push_back(static_cast<Int32>(par.value.real));
    }
    return found;
}

// A Fixed source ignores the element. Every other kind gives 0 when the element is missing. Param
// cycles through the parameters by polygon index: with 3 parameters, polygon 4 takes params[1].
// With no parameters it falls back to the geometry's material. MorphFace uses a face's override
// only if it is flagged as overridden.
Int32 Resolve(const MaterialSource& m, const StoredElement* element) {
    if (m.kind == MaterialSource::Fixed || element == nullptr)
        return m.kind == MaterialSource::Fixed ? m.value : 0;
    const ElementParts& parts = element->parts;
    const auto at = static_cast<std::size_t>(m.value);
    switch (m.kind) {
    case MaterialSource::Field:
        return FieldOf(element->record, m.value);
    case MaterialSource::Param: {
        std::vector<Int32> params = MaterialParameters(*element);
        return params.empty() ? element->geometry.material : params[at % params.size()];
    }
    case MaterialSource::Frame:
        return at < parts.cWallFrames.size() ? parts.cWallFrames[at].material.attributeIndex : 0;
    case MaterialSource::Panel:
        return at < parts.cWallPanels.size() ? parts.cWallPanels[at].outerSurfaceMaterial : 0;
    case MaterialSource::MorphFace:
        if (at < parts.morphMaterials.size() && parts.morphMaterials[at].overridden)
            return parts.morphMaterials[at].attributeIndex;
        return element->record.morph.material.attributeIndex;
    default:
        return 0;
    }
}

// The box is kept in float and covers every vertex. A body with no vertices gets an all-zero box.
API_Box3D BoxOf(const Modeler::MeshBody& body) {
    API_Box3D box{};
    bool first = true;
    for (const Modeler::Coord3& v : body.vertices) {
        const float x = static_cast<float>(v.x), y = static_cast<float>(v.y),
                    z = static_cast<float>(v.z);
        if (first) {
            box = {x, y, z, x, y, z};
            first = false;
            continue;
        }
        box.xMin = std::min(box.xMin, x), box.yMin = std::min(box.yMin, y);
        box.zMin = std::min(box.zMin, z), box.xMax = std::max(box.xMax, x);
        box.yMax = std::max(box.yMax, y), box.zMax = std::max(box.zMax, z);
    }
    return box;
}

// Body numbers are 1-based. An out-of-range number throws instead of returning an error code, so
// the API-facing functions check the range first.
BodySlot& Slot(Int32 index) {
    if (index < 1 || static_cast<std::size_t>(index) > State().bodies.size())
        throw std::out_of_range("hostsim: no body " + std::to_string(index));
    return State().bodies[static_cast<std::size_t>(index - 1)];
}

// The slot with its body built from the element's current geometry.
BodySlot& Built(Int32 index) {
    BodySlot& slot = Slot(index);
    if (slot.built)
        return slot;
    const StoredElement* element = detail::FindStoredElement(slot.element);
    if (element == nullptr)
        throw std::logic_error("hostsim: a body without its element");
    const ElementGeometry& g = element->geometry;
    const Int32 type = detail::TypeOf(element->record.header);
    if (slot.member == Member::Frame) {
        const Prism& p = g.frames[static_cast<std::size_t>(slot.memberIndex)];
        slot.body = PrismBody(p.outline, p.bottom, p.height, p.holes);
    } else if (slot.member == Member::Panel) {
        const Prism& p = g.panels[static_cast<std::size_t>(slot.memberIndex)];
        slot.body = PrismBody(p.outline, p.bottom, p.height, p.holes);
    } else if (type == API_ElemType_Morph) {
        slot.body = element->parts.morphBody.value_or(Modeler::MeshBody());
    } else if (type == API_ElemType_Wall) {
        slot.body = WallHasBody(*element)
                        ? PrismBody(WallOutline(*element), g.prism.bottom, g.prism.height)
                        : Modeler::MeshBody();
    } else {
        slot.body = PrismBody(g.prism.outline, g.prism.bottom, g.prism.height, g.prism.holes);
    }
    // Materials depend on the polygon count and the face normals, so they are computed after the
    // body.
    slot.materials = Materials(*element, slot);
    slot.box = BoxOf(slot.body);
    slot.built = true;
    return slot;
}

// The polygon number here is 0-based. A polygon without a recorded source resolves to 0.
Int32 PolygonMaterial(const BodySlot& slot, std::size_t polygon) {
    if (polygon >= slot.materials.size())
        return 0;
    return Resolve(slot.materials[polygon], detail::FindStoredElement(slot.element));
}

// The body fetched last, for the numbers that count within it.
const BodySlot* CurrentBody() {
    // A current value of 0 means no body has been fetched since reset, or the fetched one was
    // removed.
    if (State().current == 0)
        return nullptr;
    return &Slot(State().current);
}

// Checks 1-based numbers against a container's size.
template <typename T> bool InRange(Int32 index, const std::vector<T>& items) {
    return index >= 1 && static_cast<std::size_t>(index) <= items.size();
}

// The record, typeID, index and name are taken from the stored attribute, with a rename taking
// precedence over name8. The name is truncated to fit and always ends in a zero byte. Each fetch
// allocates a new IO::Location when a texture path is stored, and leaves it null otherwise.
GSErrCode FetchMaterial(API_Component3D& c) {
    const Int32 index = c.header.index;
    std::optional<StoredAttribute> stored = Attribute(API_AttrType_SurfaceMaterial, index);
    if (!stored)
        return APIERR_BADINDEX;
    API_UmatType& umat = c.umat;
    umat.mater = stored->record.material;
    umat.mater.head.typeID = API_AttrType_SurfaceMaterial;
    umat.mater.head.index = index;
    umat.mater.head.uniNamePtr = nullptr;
    auto renamed = State().names.find(index);
    const std::string& name = renamed != State().names.end() ? renamed->second : stored->name8;
    std::memset(umat.mater.head.name, 0, sizeof umat.mater.head.name);
    std::strncpy(umat.mater.head.name, name.c_str(), sizeof umat.mater.head.name - 1);
    umat.mater.texture.fileLoc =
        stored->texturePath.empty() ? nullptr : new IO::Location(stored->texturePath.c_str());
    return NoError;
}

} // namespace

// ---- Hooks of the element store ----

void detail::ModelElementAdded(const StoredElement& element) {
    // New bodies are always appended, so existing numbers never change. For example, a curtain
    // wall with two frames and one panel, added when four bodies exist, gets bodies 5 to 7: the
    // frames get the ranges {5,5} and {6,6}, the panel {7,7}, and the wall {5,7}. An element with
    // no bodies gets no range.
    std::vector<std::pair<Member, Int32>> plan = BodyPlan(element);
    if (plan.empty())
        return;
    ModelState& s = State();
    const Int32 first = static_cast<Int32>(s.bodies.size()) + 1;
    for (const auto& part : plan) {
        BodySlot slot;
        slot.element = element.record.header.guid;
        slot.member = part.first;
        slot.memberIndex = part.second;
        s.bodies.push_back(std::move(slot));
        const Int32 index = static_cast<Int32>(s.bodies.size());
        if (part.first == Member::Frame)
            s.ranges[element.parts.cWallFrames[static_cast<std::size_t>(part.second)].head.guid] = {
                index, index};
        if (part.first == Member::Panel)
            s.ranges[element.parts.cWallPanels[static_cast<std::size_t>(part.second)].head.guid] = {
                index, index};
    }
    s.ranges[element.record.header.guid] = {first, static_cast<Int32>(s.bodies.size())};
}

// Only the built flag is cleared, and the rebuild happens on the next fetch or pick. The number of
// bodies planned at add time stays the same.
void detail::ModelElementChanged(const StoredElement& element) {
    auto found = State().ranges.find(element.record.header.guid);
    if (found == State().ranges.end())
        return;
    for (Int32 b = found->second.fbody; b <= found->second.lbody; ++b) {
        BodySlot& slot = Slot(b);
        if (!slot.custom)
            slot.built = false;
    }
}

// Bodies are dropped only when the element's bodies are the last in the list, so no other
// element's numbers shift. Ranges starting at or after the first dropped body, including those of
// curtain wall members, are erased with them.
void detail::ModelElementRemoved(const StoredElement& element) {
    ModelState& s = State();
    const auto found = s.ranges.find(element.record.header.guid);
    if (found == s.ranges.end() || found->second.lbody != static_cast<Int32>(s.bodies.size()))
        return;
    const Int32 first = found->second.fbody;
    s.bodies.resize(static_cast<std::size_t>(first - 1));
    for (auto range = s.ranges.begin(); range != s.ranges.end();)
        range = range->second.fbody >= first ? s.ranges.erase(range) : std::next(range);
    if (s.current >= first)
        s.current = 0;
}

// An element with bodies gets its range. A stored element without bodies gets APIERR_NO3D, and an
// unknown guid gets APIERR_BADID.
GSErrCode detail::Get3DInfo(const API_Elem_Head& head, API_ElemInfo3D& info) {
    auto found = State().ranges.find(head.guid);
    if (found != State().ranges.end()) {
        info = found->second;
        return NoError;
    }
    return FindStoredElement(head.guid) != nullptr ? APIERR_NO3D : APIERR_BADID;
}

// Materials are fetched by index, independent of any body. Fetching a body builds it and makes it
// current. Every other component kind is numbered from 1 within the current body, and internal
// 0-based numbers are shifted up by one on output.
GSErrCode detail::GetComponent(API_Component3D* component) {
    if (component == nullptr)
        return APIERR_BADPARS;
    API_Component3D& c = *component;
    const Int32 index = c.header.index;
    if (c.header.typeID == API3D_Material)
        return FetchMaterial(c);
    if (c.header.typeID == API3D_Body) {
        if (index < 1 || static_cast<std::size_t>(index) > State().bodies.size())
            return APIERR_BADINDEX;
        if (Slot(index).deleted)
            return APIERR_DELETED;
        // The range is checked before Built and Slot are used, so these calls cannot throw for a
        // bad index.
        const BodySlot& slot = Built(index);
        State().current = index;
        const Modeler::MeshBody& b = slot.body;
        c.body.nPgon = static_cast<Int32>(b.polygons.size());
        c.body.nPedg = static_cast<Int32>(b.polyEdges.size());
        c.body.nEdge = static_cast<Int32>(b.edges.size());
        c.body.nVert = static_cast<Int32>(b.vertices.size());
        c.body.nVect = static_cast<Int32>(b.vectors.size());
        // The body's iumat is the material of its first polygon, and 0 when the body has no
        // polygons.
        c.body.iumat = PolygonMaterial(slot, 0);
        c.body.bounds = slot.box;
        return NoError;
    }
    const BodySlot* slot = CurrentBody();
    if (slot == nullptr)
        return APIERR_BADINDEX;
    const Modeler::MeshBody& b = slot->body;
    const auto at = static_cast<std::size_t>(index - 1);
    switch (c.header.typeID) {
    case API3D_Polygon:
        if (!InRange(index, b.polygons))
            return APIERR_BADINDEX;
        // Internally polyEdges is 0-based, so a polygon stored as 0..3 is reported as 1..4. ivect
        // and the polyEdges values are already 1-based signed numbers and are passed through
        // unchanged.
        c.pgon.fpedg = b.polygons[at].fpedg + 1;
        c.pgon.lpedg = b.polygons[at].lpedg + 1;
        c.pgon.ivect = b.polygons[at].ivect;
        c.pgon.iumat = PolygonMaterial(*slot, at);
        return NoError;
    case API3D_PolygonEdge:
        if (!InRange(index, b.polyEdges))
            return APIERR_BADINDEX;
        c.pedg.pedg = b.polyEdges[at];
        return NoError;
    case API3D_Edge:
        if (!InRange(index, b.edges))
            return APIERR_BADINDEX;
        c.edge.vert1 = b.edges[at].vert1 + 1;
        c.edge.vert2 = b.edges[at].vert2 + 1;
        return NoError;
    case API3D_Vertex:
        if (!InRange(index, b.vertices))
            return APIERR_BADINDEX;
        c.vert.x = b.vertices[at].x, c.vert.y = b.vertices[at].y, c.vert.z = b.vertices[at].z;
        return NoError;
    case API3D_Vector:
        if (!InRange(index, b.vectors))
            return APIERR_BADINDEX;
        c.vect.x = b.vectors[at].x, c.vect.y = b.vectors[at].y, c.vect.z = b.vectors[at].z;
        return NoError;
    default:
        return APIERR_BADPARS;
    }
}

// ---- The plain point test ----

namespace {

// The start vertex of each edge of a polygon's contours (0-based body numbers), by contour.
std::vector<std::vector<Modeler::Coord3>> Contours(const Modeler::MeshBody& b,
                                                   const Modeler::MeshPolygon& polygon) {
    // Each 0 in polyEdges opens the next contour. A positive edge is walked from vert1 and a
    // negative edge from vert2, so each point is where the walk enters that edge. at() throws on a
    // number outside the body.
    std::vector<std::vector<Modeler::Coord3>> contours(1);
    for (Int32 k = polygon.fpedg; k <= polygon.lpedg; ++k) {
        const Int32 e = b.polyEdges.at(static_cast<std::size_t>(k));
        if (e == 0) {
            contours.emplace_back();
            continue;
        }
        const Modeler::MeshEdge& edge = b.edges.at(static_cast<std::size_t>(std::abs(e) - 1));
        contours.back().push_back(
            b.vertices.at(static_cast<std::size_t>(e > 0 ? edge.vert1 : edge.vert2)));
    }
    return contours;
}

// The point must lie within kPickTolerance of the polygon's plane, measured from the first outer
// vertex. It is then tested by even-odd crossing in the plane that drops the normal's largest
// axis. Crossings from the hole contours count too, so a point inside a hole is outside the
// polygon.
bool OnPolygon(const Modeler::MeshBody& b, UInt32 j, const API_Coord3D& p) {
    const Modeler::MeshPolygon& polygon = b.polygons[j];
    if (polygon.fpedg > polygon.lpedg)
        return false;
    const Modeler::Coord3 n = b.GetConstPolyNormal(j);
    auto contours = Contours(b, polygon);
    if (contours.front().empty())
        return false;
    const Modeler::Coord3& q = contours.front().front();
    if (std::abs(n.x * (p.x - q.x) + n.y * (p.y - q.y) + n.z * (p.z - q.z)) > kPickTolerance)
        return false;
    // Drop the dominant axis of the normal and count crossings of a ray along +u.
    const double ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
    auto uv = [&](const Modeler::Coord3& c) {
        if (ax >= ay && ax >= az)
            return std::make_pair(c.y, c.z);
        if (ay >= az)
            return std::make_pair(c.x, c.z);
        return std::make_pair(c.x, c.y);
    };
    const auto pt = uv({p.x, p.y, p.z});
    bool inside = false;
    for (const auto& contour : contours)
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const auto a = uv(contour[i]);
            const auto c = uv(contour[(i + 1) % contour.size()]);
            // Only edges whose ends lie on opposite sides of the point's v count. This skips edges
            // parallel to the ray, so the division below never divides by zero. For the unit
            // square and the point (0.5,0.5), only the right edge crosses at u = 1, so the point
            // is inside.
            if ((a.second > pt.second) == (c.second > pt.second))
                continue;
            const double u =
                a.first + (pt.second - a.second) * (c.first - a.first) / (c.second - a.second);
            if (u > pt.first)
                inside = !inside;
        }
    return inside;
}

// The box is stored in float, and the tolerance covers points lying on its faces.
bool InBox(const API_Box3D& box, const API_Coord3D& p) {
    const double t = kPickTolerance;
    return p.x >= box.xMin - t && p.x <= box.xMax + t && p.y >= box.yMin - t &&
           p.y <= box.yMax + t && p.z >= box.zMin - t && p.z <= box.zMax + t;
}

} // namespace

std::optional<Pick> PickAt(const API_Coord3D& point) {
    // Bodies are tried in number order and the first matching polygon wins, so a face shared by
    // two bodies picks the lower-numbered one. Every non-deleted body visited is built. The
    // polygon number returned is 1-based.
    for (Int32 index = 1; static_cast<std::size_t>(index) <= State().bodies.size(); ++index) {
        if (Slot(index).deleted)
            continue;
        const BodySlot& slot = Built(index);
        if (!InBox(slot.box, point))
            continue;
        for (UInt32 j = 0; j < slot.body.GetPolygonCount(); ++j)
            if (OnPolygon(slot.body, j, point))
                return Pick{slot.element, index, static_cast<Int32>(j) + 1};
    }
    return std::nullopt;
}

std::optional<API_Coord3D> detail::PolygonPoint(Int32 bodyIndex, Int32 polygonIndex) {
    if (bodyIndex < 1 || static_cast<std::size_t>(bodyIndex) > State().bodies.size() ||
        Slot(bodyIndex).deleted)
        return std::nullopt;
    const BodySlot& slot = Built(bodyIndex);
    if (polygonIndex < 1 || static_cast<UInt32>(polygonIndex) > slot.body.GetPolygonCount())
        return std::nullopt;
    const Modeler::MeshPolygon& polygon =
        slot.body.polygons[static_cast<std::size_t>(polygonIndex - 1)];
    if (polygon.fpedg > polygon.lpedg)
        return std::nullopt;
    // The result is the mean of the outer contour's vertices, so for a non-convex contour it may
    // fall outside the polygon.
    const auto contour = Contours(slot.body, polygon).front();
    if (contour.empty())
        return std::nullopt;
    API_Coord3D mean{0.0, 0.0, 0.0};
    for (const Modeler::Coord3& v : contour)
        mean.x += v.x, mean.y += v.y, mean.z += v.z;
    const double n = static_cast<double>(contour.size());
    return API_Coord3D{mean.x / n, mean.y / n, mean.z / n};
}

// ---- Test-facing model API ----

Int32 BodyCount() { return static_cast<Int32>(State().bodies.size()); }

// Returns the element's 1-based body range, or nothing for an element without bodies.
std::optional<API_ElemInfo3D> BodiesOf(const API_Guid& guid) {
    auto found = State().ranges.find(guid);
    if (found == State().ranges.end())
        return std::nullopt;
    return found->second;
}

// The slot's body is built first and returned by value.
Modeler::MeshBody Body(Int32 bodyIndex) { return Built(bodyIndex).body; }

// A material above 0 is applied as a fixed material to every polygon. Otherwise the first
// polygon's old source is repeated, or a Fixed 0 source if there was none. custom keeps the body
// when its element later changes.
void SetBody(Int32 bodyIndex, const Modeler::MeshBody& body, Int32 material) {
    BodySlot& slot = Built(bodyIndex);
    MaterialSource source = slot.materials.empty() ? MaterialSource{} : slot.materials.front();
    if (material > 0)
        source = {MaterialSource::Fixed, material};
    slot.body = body;
    slot.materials.assign(body.polygons.size(), source);
    slot.box = BoxOf(body);
    slot.custom = true;
}

// The slot stays in place, so body numbers do not shift. GetComponent returns APIERR_DELETED for
// it and PickAt skips it. A bad index throws.
void DeleteBody(Int32 bodyIndex) { Slot(bodyIndex).deleted = true; }

// Renames affect only the name that FetchMaterial reports; the stored attribute keeps its own
// name.
void Rename3DMaterial(Int32 index, const std::string& name8) { State().names[index] = name8; }

int LiveMeshBodies() { return LiveMeshBodyCount(); }

} // namespace hostsim

// The live count rises for each MeshBody allocated on the heap through this operator.
void* Modeler::MeshBody::operator new(std::size_t size) {
    void* block = ::operator new(size);
    ++hostsim::LiveMeshBodyCount();
    return block;
}

// A null pointer is ignored, so it does not lower the count.
void Modeler::MeshBody::operator delete(void* block) noexcept {
    if (block == nullptr)
        return;
    --hostsim::LiveMeshBodyCount();
    ::operator delete(block);
}
