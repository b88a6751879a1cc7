// SurfaceHandlers.cpp: curtain-wall frames and panels found by the clicked point, morph faces
// found by the clicked polygon.
#include "SurfaceHandlers.hpp"

#include "SurfacePicking.hpp"
#include "controllers/PaintMode.hpp"
#include "controllers/PaletteController.hpp"
#include "generic/GenericHelpers.hpp"
#include "lumvex/ac/interop/HostRelease.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace pelmo {
namespace {

// Memo mask used both to fetch the wall's memo and to write it back when the whole wall is
// painted.
constexpr UInt64 kCurtainWallParts = 0x0180000000E00000ULL;
// Narrower memo mask written back when only the clicked frame or panel changed.
constexpr UInt64 kClickedCurtainWallParts = 0x3C000000;
// Diagnostic code written when the click hits no frame or panel.
constexpr short kNothingUnderTheClick = 3;

// Items of a memo block, at most as many as the element record counts.
template <class T> GSSize ItemsOf(const T* block, Int32 counted) {
    // A null block or a count of zero or less yields no items.
    if (block == nullptr || counted <= 0)
        return 0;
    // BMGetPtrSize gives bytes, so dividing by the item size counts whole items held; e.g. 96
    // bytes of 32-byte items give 3.
    const GSSize held = BMGetPtrSize(reinterpret_cast<GSPtr>(const_cast<T*>(block))) /
                        static_cast<GSSize>(sizeof(T));
    // The smaller bound is used, so neither a short block nor an overstated record count is read
    // past.
    return std::min<GSSize>(held, counted);
}

void PaintFrame(API_CWFrameType& frame, Int32 index) {
    // The index and a cleared override flag are set together, as the whole-wall path does for the
    // wall's references.
    frame.material.attributeIndex = index;
    frame.material.overridden = false;
}

void PaintPanel(API_CWPanelType& panel, Int32 index) {
    // One index goes to all four surfaces; the frame material has no override flag cleared here.
    panel.outerSurfaceMaterial = panel.innerSurfaceMaterial = panel.cutSurfaceMaterial =
        panel.frameMaterial = index;
    panel.outerOverridden = panel.innerOverridden = panel.cutOverridden = false;
}

// Releases a memo on every path out.
class MemoHolder {
public:
    // Zeroed so the memo starts with no blocks, whether or not a fetch fills it.
    MemoHolder() { std::memset(&memo, 0, sizeof memo); }
    // Release runs when the holder leaves scope, including every early return of an error code.
    ~MemoHolder() { lumvex::ac::interop::ReleaseElementMemo(memo); }
    // Copying is deleted so one memo is never released twice.
    MemoHolder(const MemoHolder&) = delete;
    MemoHolder& operator=(const MemoHolder&) = delete;
    API_ElementMemo memo;
};

// Every frame and panel of both lists of the fetched memo, and the wall's two references.
GSErrCode PaintWholeCurtainWall(API_Element& element, MemoHolder& fetched, Int32 index) {
    API_Element mask;
    // The mask starts all zero; only the two reference fields are marked below.
    std::memset(&mask, 0, sizeof mask);
    API_CurtainWallType& wall = element.curtainWall;
    for (API_OverriddenAttribute* field : {&wall.frameMaterial, &wall.panelMaterial}) {
        field->attributeIndex = index;
        field->overridden = false;
    }
    paint::MarkIndexAndFlag(mask.curtainWall.frameMaterial);
    paint::MarkIndexAndFlag(mask.curtainWall.panelMaterial);

    API_ElementMemo& m = fetched.memo;
    // Frames and default frames are both painted, each list bounded by ItemsOf so a memo holding
    // fewer items than the record counts is not overrun.
    for (auto [frames, counted] : {std::make_pair(m.cWallFrames, wall.nFrames),
                                   std::make_pair(m.cWallFrameDefaults, wall.nFrameDefaults)})
        for (GSSize i = 0, n = ItemsOf(frames, counted); i < n; ++i)
            PaintFrame(frames[i], index);
    for (auto [panels, counted] : {std::make_pair(m.cWallPanels, wall.nPanels),
                                   std::make_pair(m.cWallPanelDefaults, wall.nPanelDefaults)})
        for (GSSize i = 0, n = ItemsOf(panels, counted); i < n; ++i)
            PaintPanel(panels[i], index);
    // The memo written back is the freshly fetched one, not the click's memo, with the full parts
    // mask.
    return paint::RePaint(element, mask, &m, kCurtainWallParts);
}

// Whether point lies on the bodies of a frame's or panel's header; `hit` is set on success.
GSErrCode UnderPoint(const API_Elem_Head& head, const glm::dvec3& point, bool& hit) {
    // Cleared first, so any failing path leaves hit false.
    hit = false;
    API_ElemInfo3D info;
    std::memset(&info, 0, sizeof info);
    if (GSErrCode e = ACAPI_Element_Get3DInfo(head, info))
        return e;
    const GSErrCode found = SearchClickedPolygon(info, point);
    // SearchClickedPolygon answers APIERR_GENERAL when no polygon held the point; that is a miss,
    // not an error, so the caller goes on to the next part.
    if (found == APIERR_GENERAL)
        return NoError;
    // Any other code is passed up with hit false.
    hit = found == NoError;
    return found;
}

} // namespace

GSErrCode HandleCurtainWall(const glm::dvec3& point, API_Element& element, API_ElementMemo& memo,
                            const PaletteController& controller) {
    // Read once, so either path paints with the same material.
    const Int32 index = paint::CurrentIndex(controller);
    MemoHolder fetched;
    // Only the whole-wall path uses this memo; the clicked path edits the caller's memo, while
    // this one is still released on return.
    if (GSErrCode e = ACAPI_Element_GetMemo(element.header.guid, &fetched.memo, kCurtainWallParts))
        return e;
    if (controller.PaintMethod() == dialogs::PaintMethod::WholeElement)
        return PaintWholeCurtainWall(element, fetched, index);

    // The zero mask leaves the element record alone; only memo parts change on this path.
    API_Element mask;
    std::memset(&mask, 0, sizeof mask);
    const API_CurtainWallType& wall = element.curtainWall;
    // Frames are tried before panels and the first part under the point wins, so a point on both
    // paints the frame.
    for (GSSize i = 0, n = ItemsOf(memo.cWallFrames, wall.nFrames); i < n; ++i) {
        bool hit = false;
        if (GSErrCode e = UnderPoint(memo.cWallFrames[i].head, point, hit))
            return e;
        if (hit) {
            PaintFrame(memo.cWallFrames[i], index);
            // Returns at once, so at most one part is painted per click.
            return paint::RePaint(element, mask, &memo, kClickedCurtainWallParts);
        }
    }
    // Reached only when no frame lay under the point.
    for (GSSize i = 0, n = ItemsOf(memo.cWallPanels, wall.nPanels); i < n; ++i) {
        bool hit = false;
        if (GSErrCode e = UnderPoint(memo.cWallPanels[i].head, point, hit))
            return e;
        if (hit) {
            PaintPanel(memo.cWallPanels[i], index);
            return paint::RePaint(element, mask, &memo, kClickedCurtainWallParts);
        }
    }
    // Neither list had a part under the point.
    paint::WriteDiagnostic(kNothingUnderTheClick);
    return APIERR_GENERAL;
}

GSErrCode HandleMorph(const API_PgonType& polygon, API_Element& element, API_ElementMemo& memo,
                      const PaletteController& controller) {
    // Tolerance for comparing face normals axis by axis.
    const double e1 = paint::kTolerance;
    API_Element mask;
    std::memset(&mask, 0, sizeof mask);
    glm::dvec3 n;
    // An unreadable normal ends the search as a miss, not with the host's code.
    if (paint::FetchNormal(polygon.ivect, n) != NoError)
        return APIERR_GENERAL;

    std::vector<Int32> edges;
    // Collects the polygon's edge indices from fpedg to lpedg; each is fetched only to check it,
    // and the first failed fetch aborts with the host's code.
    for (Int32 k = polygon.fpedg; k <= polygon.lpedg; ++k) {
        API_Component3D c;
        std::memset(&c, 0, sizeof c);
        c.header.typeID = API3D_PolygonEdge;
        c.header.index = k;
        if (GSErrCode e = ACAPI_3D_GetComponent(&c))
            return e;
        edges.push_back(k);
    }

    const Modeler::MeshBody* body = memo.morphBody;
    // The table's block size gives one entry per face; with no table, no face is searched.
    const GSSize entries = memo.morphMaterialMapTable == nullptr
                               ? 0
                               : BMGetPtrSize(reinterpret_cast<GSPtr>(memo.morphMaterialMapTable)) /
                                     static_cast<GSSize>(sizeof(API_OverriddenAttribute));
    // Never more faces than table entries, so the write at index j stays inside the table.
    const GSSize count =
        body == nullptr ? 0
                        : std::min<GSSize>(entries, static_cast<GSSize>(body->GetPolygonCount()));
    for (GSSize j = 0; j < count; ++j) {
        const Modeler::MeshPolygon& face = body->GetConstPolygon(static_cast<UInt32>(j));
        const Modeler::Coord3 normal = body->GetConstPolyNormal(static_cast<UInt32>(j));
        // A face whose normal differs from the clicked one by the tolerance or more on any axis is
        // skipped.
        if (!(std::abs(normal.x - n.x) < e1 && std::abs(normal.y - n.y) < e1 &&
              std::abs(normal.z - n.z) < e1))
            continue;
        // An empty range, lpedg below fpedg, counts as zero edges.
        const std::size_t length =
            face.lpedg < face.fpedg ? 0 : static_cast<std::size_t>(face.lpedg - face.fpedg) + 1;
        // Edge counts must agree before edges are compared one by one.
        if (length != edges.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < length && same; ++i)
            same = face.fpedg + 1 + static_cast<Int32>(i) == edges[i];
        if (!same)
            continue;
        // The override flag is set true here, unlike the curtain-wall paths, which clear it.
        memo.morphMaterialMapTable[j] =
            API_OverriddenAttribute{paint::CurrentIndex(controller), true};
        // The write-back mask follows the element's type id; the first matching face ends the
        // search.
        return paint::RePaint(element, mask, &memo,
                              paint::WriteBackMemoMaskOf(zulpa::GetTypeId(element.header)));
    }
    // No face matched the clicked polygon.
    return APIERR_GENERAL;
}

} // namespace pelmo
