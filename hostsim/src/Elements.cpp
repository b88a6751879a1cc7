// Elements.cpp: the project's elements by guid, their memo parts as owned data, the defaults
// per type, and changes by change mask and memo mask.
#include "APIElements.hpp"
#include "APIErrors.hpp"
#include "APILibPart.hpp"
#include "ProjectDetail.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Model3D.hpp"
#include "hostsim/Project.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace hostsim {
namespace {

// Simulates the host's element store. One process-wide ElementState holds the elements in creation
// order with a guid-to-index map, the per-type default records and a counter of blocks freed by
// memo disposal, and a reset hook replaces it whole. The API entry points find stored elements by
// guid and copy the header and type fields that a byte mask selects, using a field table for each
// type. They move memo parts between host-allocated memo blocks and the owned vectors of
// ElementParts. Create and Change pass Enter and CheckWriteScope, check polygon counts against the
// memo, journal an undo step, store the result and record the change.
struct ElementState {
    std::vector<StoredElement> elements; // in creation order
    // Index into elements for each guid. Indices stay valid because this file only appends to
    // elements and only the undo of Store pops the last one; nothing is erased from the middle.
    std::unordered_map<API_Guid, std::size_t, detail::GuidHash> positions;
    // Keyed by type id and filled lazily by DefaultsOf. A std::map keeps node addresses stable on
    // insertion, so the references DefaultsOf hands out survive later inserts.
    std::map<Int32, StoredElement> defaults;
    // Running total of live handles, pointers and mesh bodies that ACAPI_DisposeElemMemoHdls saw
    // disappear, summed over all its calls.
    int releasedByMemoDispose = 0;
};

ElementState& State() {
    // A function-local static is built on first use, so callers in other translation units never
    // see it before it is constructed.
    static ElementState state;
    return state;
}

// The bool exists only so that the registration runs during static initialisation. The hook
// assigns a fresh ElementState, which drops elements, positions, defaults and the dispose counter
// together.
const bool registered = detail::OnReset([] { State() = ElementState(); });

// From generation 26 the type id sits in head.type.typeID, before that in head.typeID; readers in
// this file go through detail::TypeOf instead.
void SetTypeOf(API_Elem_Head& head, Int32 typeID) {
#if HOST_API_GENERATION >= 26
    head.type.typeID = static_cast<API_ElemTypeID>(typeID);
#else
    head.typeID = static_cast<API_ElemTypeID>(typeID);
#endif
}

// One field of a record: a leaf is written when its own first mask byte or the first mask
// byte of the structure holding it is marked.
struct Field {
    std::size_t offset;
    std::size_t size;
    // Offset of the enclosing structure; equal to offset for a top-level leaf. CopyMarked tests
    // the mask byte at this offset as well as the one at offset.
    std::size_t group;
};

// A leaf's group is its own offset, so only its own first mask byte can mark it.
#define PELMO_LEAF(path)                                                                           \
    Field {                                                                                        \
        offsetof(API_Element, path), sizeof(static_cast<API_Element*>(nullptr)->path),             \
            offsetof(API_Element, path)                                                            \
    }
#define PELMO_SUB(group, member)                                                                   \
    Field {                                                                                        \
        offsetof(API_Element, group.member),                                                       \
            sizeof(static_cast<API_Element*>(nullptr)->group.member), offsetof(API_Element, group) \
    }
#define PELMO_SURFACE(group) PELMO_SUB(group, attributeIndex), PELMO_SUB(group, overridden)
#define PELMO_COORD(group) PELMO_SUB(group, x), PELMO_SUB(group, y)
#define PELMO_POLY(group)                                                                          \
    PELMO_SUB(group, nCoords), PELMO_SUB(group, nSubPolys), PELMO_SUB(group, nArcs)
#define PELMO_LINEFAMILY(rec)                                                                      \
    PELMO_SUB(rec.line, linePen), PELMO_SUB(rec.line, lineColorPen),                               \
        PELMO_SUB(rec.line, lineFlag), PELMO_SUB(rec.line, lineWidth),                             \
        PELMO_SUB(rec.line, lineStyle), PELMO_SUB(rec.line, blockInt),                             \
        PELMO_SUB(rec.line, blockByte1), PELMO_SUB(rec.line, blockByte2),                          \
        PELMO_SUB(rec.line, blockShort), PELMO_SUB(rec.line, blockDouble)

// The header fields a change may write (not the type, the guid or the has-memo flag).
std::vector<Field> HeaderFields() {
    // The type, guid and hasMemo are not in this list, so a change can never retype an element,
    // re-guid it or set its memo flag directly.
    return {PELMO_LEAF(header.layer), PELMO_LEAF(header.drawIndex)};
}

// The fields CopyMarked may write for each type, besides the header. Types without an entry,
// including Column and Beam, get an empty list, so only the header fields can change for them.
std::vector<Field> TypeFields(Int32 typeID) {
    switch (typeID) {
    case API_ElemType_Wall:
        return {PELMO_SURFACE(wall.refSurface),  PELMO_SURFACE(wall.oppSurface),
                PELMO_SURFACE(wall.sideSurface), PELMO_COORD(wall.begC),
                PELMO_COORD(wall.endC),          PELMO_LEAF(wall.flipped)};
    case API_ElemType_Window:
    case API_ElemType_Door:
    case API_ElemType_Skylight:
        return {PELMO_LEAF(window.libInd)};
    case API_ElemType_Object:
    case API_ElemType_Lamp:
        return {PELMO_LEAF(object.libInd), PELMO_LEAF(object.xRatio), PELMO_LEAF(object.yRatio)};
    case API_ElemType_Slab:
        return {PELMO_SURFACE(slab.topSurface), PELMO_SURFACE(slab.sideSurface),
                PELMO_SURFACE(slab.bottomSurface)};
    case API_ElemType_Shell:
        return {PELMO_SURFACE(shell.bottomSurface), PELMO_SURFACE(shell.sideSurface),
                PELMO_SURFACE(shell.topSurface)};
    case API_ElemType_Roof:
        return {PELMO_SURFACE(roof.topSurface),
                PELMO_SURFACE(roof.bottomSurface),
                PELMO_SURFACE(roof.sideSurface),
                PELMO_LEAF(roof.thickness),
                PELMO_LEAF(roof.slopeAngle),
                PELMO_LEAF(roof.height),
                PELMO_LEAF(roof.k1),
                PELMO_LEAF(roof.k2),
                PELMO_LEAF(roof.d)};
    case API_ElemType_Mesh:
        return {PELMO_SURFACE(mesh.topSurface), PELMO_SURFACE(mesh.sideSurface),
                PELMO_SURFACE(mesh.bottomSurface), PELMO_LEAF(mesh.structure)};
    case API_ElemType_CurtainWall:
        return {PELMO_SURFACE(curtainWall.frameMaterial), PELMO_SURFACE(curtainWall.panelMaterial),
                PELMO_LEAF(curtainWall.nFrames),          PELMO_LEAF(curtainWall.nFrameDefaults),
                PELMO_LEAF(curtainWall.nPanels),          PELMO_LEAF(curtainWall.nPanelDefaults)};
    case API_ElemType_Morph:
        return {PELMO_SURFACE(morph.material)};
    case API_ElemType_FiveSurface:
        return {PELMO_SURFACE(fiveSurface.surfaces[0]), PELMO_SURFACE(fiveSurface.surfaces[1]),
                PELMO_SURFACE(fiveSurface.surfaces[2]), PELMO_SURFACE(fiveSurface.surfaces[3]),
                PELMO_SURFACE(fiveSurface.surfaces[4]), PELMO_COORD(fiveSurface.direction)};
    case API_ElemType_OneSurface:
        return {PELMO_SURFACE(oneSurface.surface)};
    case API_ElemType_Line:
        return {PELMO_LINEFAMILY(line), PELMO_COORD(line.begC), PELMO_COORD(line.endC)};
    case API_ElemType_Arc:
    case API_ElemType_CircleOrEllipse:
        return {PELMO_LINEFAMILY(arc),       PELMO_COORD(arc.origC), PELMO_LEAF(arc.r),
                PELMO_LEAF(arc.mainAxisDir), PELMO_LEAF(arc.ratio),  PELMO_LEAF(arc.begAng),
                PELMO_LEAF(arc.endAng)};
    case API_ElemType_PolyLine:
        return {PELMO_LINEFAMILY(polyLine), PELMO_POLY(polyLine.poly)};
    case API_ElemType_Hatch:
        return {PELMO_LEAF(hatch.contPen),      PELMO_LEAF(hatch.contColorPen),
                PELMO_LEAF(hatch.penFlags),     PELMO_LEAF(hatch.fillPen),
                PELMO_LEAF(hatch.fillColorPen), PELMO_LEAF(hatch.fillInd),
                PELMO_POLY(hatch.poly)};
    case API_ElemType_Text:
        return {PELMO_LEAF(text.pen),      PELMO_LEAF(text.size16),     PELMO_LEAF(text.style),
                PELMO_LEAF(text.angle),    PELMO_LEAF(text.width),      PELMO_COORD(text.loc),
                PELMO_LEAF(text.reserved), PELMO_LEAF(text.anchorFlag), PELMO_LEAF(text.charCode)};
    case API_ElemType_Zone:
        return {PELMO_LEAF(zone.pen),        PELMO_LEAF(zone.value2),    PELMO_LEAF(zone.value3),
                PELMO_LEAF(zone.catInd),     PELMO_LEAF(zone.flag1),     PELMO_LEAF(zone.flag2),
                PELMO_LEAF(zone.flag3),      PELMO_LEAF(zone.value),     PELMO_LEAF(zone.flag4),
                PELMO_LEAF(zone.flag5),      PELMO_LEAF(zone.fillInd),   PELMO_LEAF(zone.value8),
                PELMO_LEAF(zone.libInd),     PELMO_COORD(zone.stampPos), PELMO_LEAF(zone.roomName),
                PELMO_LEAF(zone.roomNumber), PELMO_POLY(zone.poly)};
    case API_ElemType_Hotspot:
        return {PELMO_LEAF(hotspot.pen), PELMO_COORD(hotspot.pos), PELMO_LEAF(hotspot.height)};
    case API_ElemType_Column:
    case API_ElemType_Beam:
        return {};
    default:
        return {};
    }
}

// The types accepted by AddElement, Create and the defaults calls. Any other id gives
// invalid_argument or APIERR_BADELEMENTTYPE.
bool KnownType(Int32 typeID) {
    switch (typeID) {
    case API_ElemType_Wall:
    case API_ElemType_Column:
    case API_ElemType_Beam:
    case API_ElemType_Window:
    case API_ElemType_Door:
    case API_ElemType_Object:
    case API_ElemType_Lamp:
    case API_ElemType_Slab:
    case API_ElemType_Roof:
    case API_ElemType_Mesh:
    case API_ElemType_Text:
    case API_ElemType_Zone:
    case API_ElemType_Hatch:
    case API_ElemType_Line:
    case API_ElemType_PolyLine:
    case API_ElemType_CircleOrEllipse:
    case API_ElemType_Hotspot:
    case API_ElemType_CurtainWall:
    case API_ElemType_Shell:
    case API_ElemType_Skylight:
    case API_ElemType_Morph:
    case API_ElemType_Arc:
    case API_ElemType_FiveSurface:
    case API_ElemType_OneSurface:
        return true;
    default:
        return false;
    }
}

// Writes the marked fields of source into target; returns the number written.
int CopyMarked(API_Element& target, const API_Element& source, const API_Element& mask,
               Int32 typeID) {
    // The mask is read as raw bytes. A field counts as marked when the first byte of the field or
    // of its group is nonzero; its other mask bytes are never looked at.
    const auto* maskBytes = reinterpret_cast<const unsigned char*>(&mask);
    auto* to = reinterpret_cast<unsigned char*>(&target);
    const auto* from = reinterpret_cast<const unsigned char*>(&source);
    int written = 0;
    std::vector<Field> fields = HeaderFields();
    std::vector<Field> own = TypeFields(typeID);
    fields.insert(fields.end(), own.begin(), own.end());
    for (const Field& f : fields) {
        if (maskBytes[f.offset] == 0 && maskBytes[f.group] == 0)
            continue;
        // The whole field is copied, even when only its first mask byte was set.
        std::memcpy(to + f.offset, from + f.offset, f.size);
        ++written;
    }
    return written;
}

// The pointer points into the elements vector. A later Store may reallocate that vector, so it
// must not be kept across an add.
StoredElement* Find(const API_Guid& guid) {
    auto found = State().positions.find(guid);
    return found != State().positions.end() ? &State().elements[found->second] : nullptr;
}

// Stores a new element under its guid and numbers its bodies.
void Store(const StoredElement& element) {
    // Copied out so the undo closure holds the guid by value rather than a reference into the
    // vector.
    const API_Guid guid = element.record.header.guid;
    // emplace leaves an existing entry alone. A repeated guid would keep its old index while a
    // second copy is still appended, so callers pass fresh guids from NextGuid.
    State().positions.emplace(guid, State().elements.size());
    State().elements.push_back(element);
    // Called after push_back so the model sees the element at its final place in the vector.
    detail::ModelElementAdded(State().elements.back());
    // Undone newest first, so the element is the last one again.
    detail::JournalUndo([guid] {
        ElementState& s = State();
        // The guard turns the undo into a no-op when the last element is no longer this one, for
        // example after a reset emptied the state.
        if (s.elements.empty() || !(s.elements.back().record.header.guid == guid))
            return;
        detail::ModelElementRemoved(s.elements.back());
        s.positions.erase(guid);
        s.elements.pop_back();
    });
}

// Which memo parts a mask selects; several bits may select the same part.
bool Selects(UInt64 mask, UInt64 bits) { return (mask & bits) != 0; }
// Each curtain-wall part has two mask bits, and either one selects it.
constexpr UInt64 kFrames = APIMemoMask_CWallFrames | APIMemoMask_CWallFramesToo;
constexpr UInt64 kFrameDefaults =
    APIMemoMask_CWallFrameDefaults | APIMemoMask_CWallFrameDefaultsToo;
constexpr UInt64 kPanels = APIMemoMask_CWallPanels | APIMemoMask_CWallPanelsToo;
constexpr UInt64 kPanelDefaults =
    APIMemoMask_CWallPanelDefaults | APIMemoMask_CWallPanelDefaultsToo;

// The item count is the block's size divided by sizeof(T). Integer division drops any trailing
// remainder: a 100-byte block of 48-byte items gives 2. A null block gives an empty vector.
template <typename T> std::vector<T> PtrItems(T* block) {
    std::vector<T> items;
    if (block != nullptr)
        items.assign(block, block + BMGetPtrSize(reinterpret_cast<GSPtr>(block)) /
                                        static_cast<GSSize>(sizeof(T)));
    return items;
}

// Empty input gives null rather than a zero-size block. A failed allocation also gives null, which
// is why GiveParts passes both the items and the block to detail::Copied.
template <typename T> T* NewPtr(const std::vector<T>& items) {
    if (items.empty())
        return nullptr;
    GSPtr block = BMAllocatePtr(static_cast<GSSize>(items.size() * sizeof(T)), ALLOCATE_CLEAR, 0);
    if (block != nullptr)
        std::memcpy(block, items.data(), items.size() * sizeof(T));
    return reinterpret_cast<T*>(block);
}

// The memo parts selected by mask, read from the memo into parts.
void TakeParts(const API_ElementMemo& memo, UInt64 mask, ElementParts& parts) {
    // Only selected parts are overwritten; the rest of parts is kept, which lets Change preserve
    // memo data its mask does not name. The polygon bit moves coords, pends and parcs together.
    if (mask & APIMemoMask_Polygon) {
        parts.coords = detail::AllItems(memo.coords);
        parts.pends = detail::AllItems(memo.pends);
        parts.parcs = detail::AllItems(memo.parcs);
    }
    if (mask & APIMemoMask_AddPars)
        detail::SaveParams(memo.params, parts.paramBytes, parts.paramArrays);
    if (mask & APIMemoMask_TextContent)
        parts.textContent = detail::AllItems(memo.textContent);
    if (Selects(mask, kFrames))
        parts.cWallFrames = PtrItems(memo.cWallFrames);
    if (Selects(mask, kFrameDefaults))
        parts.cWallFrameDefaults = PtrItems(memo.cWallFrameDefaults);
    if (Selects(mask, kPanels))
        parts.cWallPanels = PtrItems(memo.cWallPanels);
    if (Selects(mask, kPanelDefaults))
        parts.cWallPanelDefaults = PtrItems(memo.cWallPanelDefaults);
    // The reset comes first so that a null body in the memo clears the stored body instead of
    // leaving the old one.
    if (mask & APIMemoMask_MorphBody) {
        parts.morphBody.reset();
        if (memo.morphBody != nullptr)
            parts.morphBody = *memo.morphBody;
    }
    if (mask & APIMemoMask_MorphMaterials)
        parts.morphMaterials = PtrItems(memo.morphMaterialMapTable);
}

// Frees every block of the memo and sets it to null.
void ReleaseMemo(API_ElementMemo& memo) {
    // The kill calls receive the field's address so they can null it. params and morphBody are
    // nulled by hand after disposal, and morphBody is deleted because GiveParts creates it with
    // new.
    BMKillHandle(reinterpret_cast<GSHandle*>(&memo.coords));
    BMKillHandle(reinterpret_cast<GSHandle*>(&memo.pends));
    BMKillHandle(reinterpret_cast<GSHandle*>(&memo.parcs));
    detail::DisposeAddPars(memo.params);
    memo.params = nullptr;
    BMKillHandle(&memo.textContent);
    BMKillPtr(reinterpret_cast<GSPtr*>(&memo.cWallFrames));
    BMKillPtr(reinterpret_cast<GSPtr*>(&memo.cWallFrameDefaults));
    BMKillPtr(reinterpret_cast<GSPtr*>(&memo.cWallPanels));
    BMKillPtr(reinterpret_cast<GSPtr*>(&memo.cWallPanelDefaults));
    delete memo.morphBody;
    memo.morphBody = nullptr;
    BMKillPtr(reinterpret_cast<GSPtr*>(&memo.morphMaterialMapTable));
}

// New handles in memo for the parts selected by mask that are not empty. False when the host
// memory runs out: what was made is released and memo is unchanged.
bool GiveParts(const ElementParts& parts, UInt64 mask, API_ElementMemo& memo) {
    API_ElementMemo made;
    // Zeroed so that ReleaseMemo on failure frees only blocks made here and sees null everywhere
    // else.
    std::memset(&made, 0, sizeof made);
    bool complete = true;
    // complete stays false once any part fails. Later parts are still allocated and are then
    // released with the rest.
    auto check = [&complete](const auto& items, const void* block) {
        complete = complete && detail::Copied(items, block);
    };
    const bool polygon = (mask & APIMemoMask_Polygon) != 0;
    const bool params = (mask & APIMemoMask_AddPars) != 0;
    const bool text = (mask & APIMemoMask_TextContent) != 0;
    const bool frames = Selects(mask, kFrames);
    const bool frameDefaults = Selects(mask, kFrameDefaults);
    const bool panels = Selects(mask, kPanels);
    const bool panelDefaults = Selects(mask, kPanelDefaults);
    const bool morphMaterials = (mask & APIMemoMask_MorphMaterials) != 0;
    if (polygon) {
        check(parts.coords, made.coords = detail::NewItems(parts.coords));
        check(parts.pends, made.pends = detail::NewItems(parts.pends));
        check(parts.parcs, made.parcs = detail::NewItems(parts.parcs));
    }
    if (params)
        check(parts.paramBytes,
              made.params = detail::RestoreParams(parts.paramBytes, parts.paramArrays));
    if (text)
        check(parts.textContent, made.textContent = detail::NewItems(parts.textContent));
    if (frames)
        check(parts.cWallFrames, made.cWallFrames = NewPtr(parts.cWallFrames));
    if (frameDefaults)
        check(parts.cWallFrameDefaults, made.cWallFrameDefaults = NewPtr(parts.cWallFrameDefaults));
    if (panels)
        check(parts.cWallPanels, made.cWallPanels = NewPtr(parts.cWallPanels));
    if (panelDefaults)
        check(parts.cWallPanelDefaults, made.cWallPanelDefaults = NewPtr(parts.cWallPanelDefaults));
    if (morphMaterials)
        check(parts.morphMaterials, made.morphMaterialMapTable = NewPtr(parts.morphMaterials));
    // On any failure everything made is released and the caller's memo is not touched. The morph
    // body is not made until after this point, so it needs no release here.
    if (!complete) {
        ReleaseMemo(made);
        return false;
    }
    // Only selected slots are written; unselected slots keep whatever the caller's memo held. A
    // handle already in a selected slot is overwritten without being freed.
    if (polygon) {
        memo.coords = made.coords;
        memo.pends = made.pends;
        memo.parcs = made.parcs;
    }
    if (params)
        memo.params = made.params;
    if (text)
        memo.textContent = made.textContent;
    if (frames)
        memo.cWallFrames = made.cWallFrames;
    if (frameDefaults)
        memo.cWallFrameDefaults = made.cWallFrameDefaults;
    if (panels)
        memo.cWallPanels = made.cWallPanels;
    if (panelDefaults)
        memo.cWallPanelDefaults = made.cWallPanelDefaults;
    if (morphMaterials)
        memo.morphMaterialMapTable = made.morphMaterialMapTable;
    // With the morph-body bit set but no stored body, memo.morphBody is left as it was.
    if ((mask & APIMemoMask_MorphBody) && parts.morphBody)
        memo.morphBody = new Modeler::MeshBody(*parts.morphBody);
    return true;
}

// Decides the hasMemo flag. paramArrays is not tested, so for parameters only paramBytes counts.
bool HasParts(const ElementParts& p) {
    return !p.coords.empty() || !p.pends.empty() || !p.parcs.empty() || !p.paramBytes.empty() ||
           !p.textContent.empty() || !p.cWallFrames.empty() || !p.cWallFrameDefaults.empty() ||
           !p.cWallPanels.empty() || !p.cWallPanelDefaults.empty() || p.morphBody.has_value() ||
           !p.morphMaterials.empty();
}

// Only PolyLine, Hatch and Zone records have polygon counts checked against the memo; other types
// skip PolygonFits.
const API_Polygon* PolygonOf(const API_Element& element) {
    switch (detail::TypeOf(element.header)) {
    case API_ElemType_PolyLine:
        return &element.polyLine.poly;
    case API_ElemType_Hatch:
        return &element.hatch.poly;
    case API_ElemType_Zone:
        return &element.zone.poly;
    default:
        return nullptr;
    }
}

// The polygon counts must not ask for more entries than the memo holds.
bool PolygonFits(const API_Polygon& poly, const ElementParts& parts) {
    // Negative counts are rejected before the size_t casts, which would otherwise wrap them to
    // huge values.
    if (poly.nCoords < 0 || poly.nSubPolys < 0 || poly.nArcs < 0)
        return false;
    // Example: nCoords 4, nSubPolys 1, nArcs 0 needs at least 5 coords, 2 pends and 0 parcs.
    return parts.coords.size() >= static_cast<std::size_t>(poly.nCoords) + 1 &&
           parts.pends.size() >= static_cast<std::size_t>(poly.nSubPolys) + 1 &&
           parts.parcs.size() >= static_cast<std::size_t>(poly.nArcs);
}

// Only data1 of the guid is printed, so two elements can share a description.
std::string Describe(const API_Element& element) {
    const API_Guid& g = element.header.guid;
    return "type " + std::to_string(detail::TypeOf(element.header)) + " guid " +
           std::to_string(g.data1);
}

// On first request this makes a zeroed record that has only its type set. The returned reference
// stays valid because map nodes do not move.
StoredElement& DefaultsOf(Int32 typeID) {
    auto found = State().defaults.find(typeID);
    if (found == State().defaults.end()) {
        StoredElement fresh{};
        SetTypeOf(fresh.record.header, typeID);
        found = State().defaults.emplace(typeID, fresh).first;
    }
    return found->second;
}

} // namespace

// Skips Enter, CheckWriteScope, the polygon check and RecordChange, but Store still journals an
// undo. The record's guid is always replaced and hasMemo is recomputed. Frames and panels get
// fresh guids only where theirs is null.
API_Guid AddElement(const API_Element& record, const ElementParts& parts,
                    const ElementGeometry& geometry) {
    if (!KnownType(detail::TypeOf(record.header)))
        throw std::invalid_argument("hostsim::AddElement: unknown element type");
    StoredElement stored{record, parts, geometry};
    stored.record.header.guid = detail::NextGuid();
    stored.record.header.hasMemo = HasParts(parts);
    for (API_CWFrameType& frame : stored.parts.cWallFrames)
        if (frame.head.guid == APINULLGuid)
            frame.head.guid = detail::NextGuid();
    for (API_CWPanelType& panel : stored.parts.cWallPanels)
        if (panel.head.guid == APINULLGuid)
            panel.head.guid = detail::NextGuid();
    Store(stored);
    return stored.record.header.guid;
}

// Corners go counterclockwise from (x0, y0) when x0 < x1 and y0 < y1, without repeating the first.
// (0, 0, 2, 1) gives (0,0), (2,0), (2,1), (0,1).
std::vector<API_Coord> Rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Hands out the same raw pointer as Find, with the same risk of invalidation by a later add.
StoredElement* detail::FindStoredElement(const API_Guid& guid) { return Find(guid); }

// Returns a copy, which stays usable across later adds and changes.
std::optional<StoredElement> Element(const API_Guid& guid) {
    if (StoredElement* found = Find(guid))
        return *found;
    return std::nullopt;
}

// Guids in creation order.
std::vector<API_Guid> Elements() {
    std::vector<API_Guid> guids;
    for (const StoredElement& element : State().elements)
        guids.push_back(element.record.header.guid);
    return guids;
}

int ElementCount() { return static_cast<int>(State().elements.size()); }

// Replaces the whole default record and all its parts, and clears the guid so defaults never carry
// an element's identity.
void SetElementDefaults(const API_Element& record, const ElementParts& parts) {
    Int32 typeID = detail::TypeOf(record.header);
    if (!KnownType(typeID))
        throw std::invalid_argument("hostsim::SetElementDefaults: unknown element type");
    StoredElement& defaults = DefaultsOf(typeID);
    defaults.record = record;
    defaults.record.header.guid = APINULLGuid;
    defaults.parts = parts;
}

// Returns a copy. An unknown type is not rejected here; it gets a fresh empty entry.
StoredElement ElementDefaults(API_ElemTypeID typeID) { return DefaultsOf(typeID); }

int ReleasedByMemoDispose() { return State().releasedByMemoDispose; }

} // namespace hostsim

using namespace hostsim;

// Only the guid is read from the input. The whole record is then overwritten, guid included.
GSErrCode ACAPI_Element_Get(API_Element* element) {
    if (GSErrCode e = detail::Enter("ACAPI_Element_Get"))
        return e;
    if (element == nullptr)
        return APIERR_BADPARS;
    StoredElement* stored = Find(element->header.guid);
    if (stored == nullptr)
        return APIERR_BADID;
    *element = stored->record;
    return NoError;
}

// Each call allocates new blocks that the caller owns and frees with ACAPI_DisposeElemMemoHdls.
// Memo slots the mask does not select are left untouched.
GSErrCode ACAPI_Element_GetMemo(API_Guid guid, API_ElementMemo* memo, UInt64 mask) {
    if (GSErrCode e = detail::Enter("ACAPI_Element_GetMemo"))
        return e;
    if (memo == nullptr)
        return APIERR_BADPARS;
    StoredElement* stored = Find(guid);
    if (stored == nullptr)
        return APIERR_BADID;
    if (!GiveParts(stored->parts, mask, *memo))
        return APIERR_MEMFULL;
    return NoError;
}

// The type comes from the caller's header. The memo is filled before the record is overwritten, so
// on APIERR_MEMFULL the element is left as it was.
GSErrCode ACAPI_Element_GetDefaults(API_Element* element, API_ElementMemo* memo) {
    if (GSErrCode e = detail::Enter("ACAPI_Element_GetDefaults"))
        return e;
    if (element == nullptr)
        return APIERR_BADPARS;
    Int32 typeID = detail::TypeOf(element->header);
    if (!KnownType(typeID))
        return APIERR_BADELEMENTTYPE;
    const StoredElement& defaults = DefaultsOf(typeID);
    if (memo != nullptr && !GiveParts(defaults.parts, APIMemoMask_All, *memo))
        return APIERR_MEMFULL;
    *element = defaults.record;
    return NoError;
}

// Only the parameter part is taken from the memo, and only when memo->params is not null. Other
// memo parts are ignored.
GSErrCode ACAPI_Element_ChangeDefaults(API_Element* element, API_ElementMemo* memo,
                                       const API_Element* mask) {
    if (GSErrCode e = detail::Enter("ACAPI_Element_ChangeDefaults"))
        return e;
    if (element == nullptr || mask == nullptr)
        return APIERR_BADPARS;
    Int32 typeID = detail::TypeOf(element->header);
    if (!KnownType(typeID))
        return APIERR_BADELEMENTTYPE;
    StoredElement& defaults = DefaultsOf(typeID);
    CopyMarked(defaults.record, *element, *mask, typeID);
    if (memo != nullptr && memo->params != nullptr)
        TakeParts(*memo, APIMemoMask_AddPars, defaults.parts);
    return NoError;
}

GSErrCode ACAPI_Element_Create(API_Element* element, API_ElementMemo* memo) {
    if (GSErrCode e = detail::Enter("ACAPI_Element_Create"))
        return e;
    if (GSErrCode e = detail::CheckWriteScope())
        return e;
    if (element == nullptr)
        return APIERR_BADPARS;
    // Checks run in a fixed order: Enter, write scope, null element, type. The first failure is
    // the one reported.
    if (!KnownType(detail::TypeOf(element->header)))
        return APIERR_BADELEMENTTYPE;
    StoredElement stored{*element, {}, {}};
    // All memo parts are taken. The polygon check below runs before NextGuid, so a rejected create
    // uses up no guid.
    if (memo != nullptr)
        TakeParts(*memo, APIMemoMask_All, stored.parts);
    if (const API_Polygon* poly = PolygonOf(*element))
        if (!PolygonFits(*poly, stored.parts))
            return APIERR_BADPOLY;
    stored.record.header.guid = detail::NextGuid();
    stored.record.header.hasMemo = HasParts(stored.parts);
    Store(stored);
    // The caller's record learns the new guid and memo flag; its other fields are not updated.
    element->header.guid = stored.record.header.guid;
    element->header.hasMemo = stored.record.header.hasMemo;
    detail::RecordChange("ACAPI_Element_Create", Describe(stored.record));
    return NoError;
}

GSErrCode ACAPI_Element_Change(API_Element* element, const API_Element* mask,
                               const API_ElementMemo* memo, UInt64 memoMask, bool withDelete) {
    if (GSErrCode e = detail::Enter("ACAPI_Element_Change"))
        return e;
    if (GSErrCode e = detail::CheckWriteScope())
        return e;
    if (element == nullptr || mask == nullptr)
        return APIERR_BADPARS;
    StoredElement* stored = Find(element->header.guid);
    if (stored == nullptr)
        return APIERR_BADID;
    Int32 typeID = detail::TypeOf(stored->record.header);
    // A record whose type differs from the stored one is rejected rather than retyping the
    // element.
    if (detail::TypeOf(element->header) != typeID)
        return APIERR_BADELEMENTTYPE;
    // Work is done on a copy, so a failed polygon check leaves the stored element unchanged and
    // journals nothing.
    StoredElement changed = *stored;
    CopyMarked(changed.record, *element, *mask, typeID);
    if (memo != nullptr)
        TakeParts(*memo, memoMask, changed.parts);
    if (const API_Polygon* poly = PolygonOf(changed.record))
        if (!PolygonFits(*poly, changed.parts))
            return APIERR_BADPOLY;
    changed.record.header.hasMemo = HasParts(changed.parts);
    const API_Guid guid = stored->record.header.guid;
    // The undo captures the old element by value and looks it up by guid at undo time, because the
    // stored pointer may be stale by then.
    detail::JournalUndo([guid, old = *stored] {
        if (StoredElement* element = Find(guid)) {
            *element = old;
            detail::ModelElementChanged(*element);
        }
    });
    *stored = changed;
    detail::ModelElementChanged(*stored);
    element->header.hasMemo = changed.record.header.hasMemo;
    detail::RecordChange("ACAPI_Element_Change", Describe(changed.record));
    return NoError;
}

GSErrCode ACAPI_DisposeElemMemoHdls(API_ElementMemo* memo) {
    if (GSErrCode e = detail::Enter("ACAPI_DisposeElemMemoHdls"))
        return e;
    if (memo == nullptr)
        return APIERR_BADPARS;
    // The live counts cover the whole host, so the before-and-after difference counts exactly what
    // ReleaseMemo freed in this call.
    int before = LiveHandles() + LivePointers() + LiveMeshBodies();
    ReleaseMemo(*memo);
    State().releasedByMemoDispose += before - (LiveHandles() + LivePointers() + LiveMeshBodies());
    return NoError;
}
