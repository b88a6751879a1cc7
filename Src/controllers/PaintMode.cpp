// PaintMode.cpp: the paint-mode click loop: one clicked element at a time, its surface chosen
// by the element type and the paint method, written back as one undoable command per click.
#include "controllers/PaintMode.hpp"

#include "ApplicationState.hpp"
#include "SurfaceHandlers.hpp"
#include "controllers/PaletteController.hpp"
#include "controllers/SelectionEventGuard.hpp"
#include "generic/GenericHelpers.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/interop/ACUtils.hpp"
#include "lumvex/ac/interop/ErrorNames.hpp"
#include "lumvex/ac/interop/ReportWriter.hpp"
#include "lumvex/ac/interop/UndoableSession.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace pelmo {
namespace paint {

// String list whose entries WriteDiagnostic reads and writes to standard error.
constexpr short kDiagnostics = 23000;
// Entry of the diagnostics list written when GetMaterialAttributeDBIndex finds no paint material
// for a clicked 3D material.
constexpr short kNoPaintMaterial = 4;
// Memo mask for every element type that MemoMaskOf does not list.
constexpr UInt64 kEveryPart = 0x3FFFFFFFBFFFFFFFULL;

// Maps the element type from the element's header to the memo parts that PaintClickedElement
// fetches and that RePaint writes back with an WriteWithMemo outcome.
UInt64 MemoMaskOf(Int32 type) {
    switch (type) {
    case 1:
        return 0x1003;
    case 2:
    case 3:
        return 0x1002;
    case 4:
    case 5:
    case 6:
    case 7:
        return 0x6;
    case 8:
        return 0x100000009ULL;
    case 9:
        return 0x380000009ULL;
    case 10:
        return 0x31;
    case 15:
        return 0x84;
    case 16:
        return 0x184;
    case 17:
        return 0x7;
    case 18:
    case 20:
    case 25:
    case 32:
    case 35:
    case 46:
        return 0x1;
    case 30:
        return 0x801;
    case 37:
        return 0x3C000000;
    case 38:
        return 0x1F00000;
    case 44:
        return 0x4;
    default:
        return kEveryPart;
    }
}

// Only type 37 writes back a different set of memo parts than it fetches; every other type reuses
// its fetch mask.
UInt64 WriteBackMemoMaskOf(Int32 type) { return type == 37 ? 0x3FF00001 : MemoMaskOf(type); }

// Writes the index and turns the override on, then sets only the first byte of the mask field to
// 0xFF, so the host sees the field as changed.
void SetSurface(API_OverriddenAttribute& field, API_OverriddenAttribute& maskField, Int32 index) {
    field.attributeIndex = index;
    field.overridden = true;
    reinterpret_cast<unsigned char*>(&maskField)[0] = 0xFF;
}

// Unlike SetSurface, this sets the first byte of both the index and the flag members of the mask
// field, one at a time.
void MarkIndexAndFlag(API_OverriddenAttribute& maskField) {
    reinterpret_cast<unsigned char*>(&maskField.attributeIndex)[0] = 0xFF;
    reinterpret_cast<unsigned char*>(&maskField.overridden)[0] = 0xFF;
}

// The sign of the vector number gives the side the face points to. For example, -7 fetches vector
// 7 and negates all three of its components. On a fetch error, normal is left untouched.
GSErrCode FetchNormal(Int32 signedVector, glm::dvec3& normal) {
    API_Component3D c;
    std::memset(&c, 0, sizeof c);
    c.header.typeID = API3D_Vector;
    c.header.index = std::abs(signedVector);
    if (GSErrCode e = ACAPI_3D_GetComponent(&c))
        return e;
    const double s = signedVector > 0 ? 1.0 : -1.0;
    normal = glm::dvec3(s * c.vect.x, s * c.vect.y, s * c.vect.z);
    return NoError;
}

// Read once per Click, so every field painted by one click gets the same index even if the palette
// changes meanwhile.
Int32 CurrentIndex(const PaletteController& controller) {
    const auto& material = controller.CurrentMaterial();
    return material ? static_cast<Int32>(material->index) : 0;
}

// The memo and its mask are passed only for an WriteWithMemo outcome; otherwise memo is null and
// memoMask is 0.
GSErrCode RePaint(API_Element& element, const API_Element& mask, const API_ElementMemo* memo,
                  UInt64 memoMask) {
    GSErrCode changed = NoError;
    // The change runs inside the session's lambda, so its own result is captured in changed rather
    // than returned by the session.
    const GSErrCode command = lumvex::ac::interop::RunInUndoableSession("RePaint surface", [&] {
        changed = ACAPI_Element_Change(&element, &mask, memo, memoMask, true);
    });
    // A failing session takes precedence over the change's code; if the session fails without
    // running the lambda, changed is still NoError.
    const GSErrCode refused = command != NoError ? command : changed;
    if (refused != NoError)
        lumvex::ac::interop::WriteReportText(lumvex::U("Cannot repaint the clicked element: " +
                                                       lumvex::ac::interop::GetErrorName(refused) +
                                                       "\n"),
                                             true);
    return refused;
}

// Zero-filling leaves every option off except quick selection, which the next step enables.
API_GetPointType PointInputRequest(const std::string& prompt) {
    API_GetPointType request;
    std::memset(&request, 0, sizeof request);
    CHTruncate(prompt.c_str(), request.prompt, sizeof request.prompt, CC_Default);
    request.enableQuickSelection = true;
    return request;
}

void WriteDiagnostic(short index) {
    std::cerr << lumvex::ac::interop::GetLocalizedUTF8String(kDiagnostics, index) << std::endl;
}

} // namespace paint

namespace {

using dialogs::PaintMethod;
using paint::kTolerance;

// x lies within the tolerance of a.
bool Near(double x, double a) { return a - kTolerance < x && x < a + kTolerance; }

// What one click makes of the element before its write-back.
enum class Outcome {
    // RePaint is called with a null memo and a mask of 0, so only the fields marked in the change
    // mask are written.
    Write,         // change the element record only
    // Used when material parameters or the morph map table were edited in the memo.
    WriteWithMemo, // change it with the memo and the type's memo mask
    // Set only by the per-face morph path, whose handler writes the element itself.
    Done,          // a handler wrote it already
    // Any failed fetch or lookup yields this, and TogglePaintMode then stops asking for clicks.
    End,           // paint mode ends
};

// The clicked 3D polygon of paint method 0.
struct ClickedFace {
    // Copied out of the shared component, because the next Fetch overwrites it.
    API_BodyType body;
    API_PgonType polygon;
};

// Chooses the field of a vertical face by its side of a plan direction: c ~ 0 along it, c > e
// left of it, else right of it.
int SideOf(const glm::dvec3& n, double dx, double dy) {
    // This is the z part of direction × normal. For direction (1,0) and normal (0,1,0), c = 1, so
    // the face points to the left and the result is 1.
    const double c = n.y * dx - n.x * dy;
    if (Near(c, 0.0))
        return 0;
    return c > kTolerance ? 1 : -1;
}

class Click {
public:
    // The click keeps references to the caller's element, mask and memo; the handlers edit them in
    // place and PaintClickedElement writes them back.
    Click(const PaletteController& controller, const API_GetPointType& point, API_Element& element,
          API_Element& mask, API_ElementMemo& memo, double& clickedIndex)
        : controller(controller), point(point), element(element), mask(mask), memo(memo),
          clickedIndex(clickedIndex), index(paint::CurrentIndex(controller)),
          wholeElement(controller.PaintMethod() == PaintMethod::WholeElement) {}

    Outcome Paint(Int32 type, const API_ElemInfo3D& info) {
        // Per-face painting needs the clicked body and polygon. The body number is offset by the
        // element's first body, while the polygon number is the clicked one plus 1.
        if (!wholeElement) {
            if (Fetch(API3D_Body, point.body + info.fbody) != NoError)
                return Outcome::End;
            face.body = component.body;
            if (Fetch(API3D_Polygon, point.pgon + 1) != NoError)
                return Outcome::End;
            face.polygon = component.pgon;
        }
        // Element types not listed here are written back unchanged, with an empty change mask.
        switch (type) {
        case API_ElemType_Wall:
            return Wall();
        case API_ElemType_Slab:
            return ThreeFields(element.slab.topSurface, element.slab.sideSurface,
                               element.slab.bottomSurface, mask.slab.topSurface,
                               mask.slab.sideSurface, mask.slab.bottomSurface, false);
        case API_ElemType_Shell:
            return ThreeFields(element.shell.bottomSurface, element.shell.sideSurface,
                               element.shell.topSurface, mask.shell.bottomSurface,
                               mask.shell.sideSurface, mask.shell.topSurface, true);
        case API_ElemType_Roof:
            return Roof();
        case API_ElemType_Mesh:
            return Mesh();
        case API_ElemType_FiveSurface:
            return FiveSurfaces();
        case API_ElemType_OneSurface:
            // A one-surface element has a single field, so the whole-element and per-face modes
            // paint it alike.
            paint::SetSurface(element.oneSurface.surface, mask.oneSurface.surface, index);
            return Outcome::Write;
        case API_ElemType_Window:
        case API_ElemType_Door:
        case API_ElemType_Skylight:
            return MaterialParameters(element.window.libInd);
        case API_ElemType_Object:
        case API_ElemType_Lamp:
            return MaterialParameters(element.object.libInd);
        case API_ElemType_Morph:
            return Morph();
        default:
            return Outcome::Write;
        }
    }

private:
    GSErrCode Fetch(API_3DTypeID type, Int32 number) {
        std::memset(&component, 0, sizeof component);
        component.header.typeID = type;
        component.header.index = number;
        return ACAPI_3D_GetComponent(&component);
    }

    void Set(API_OverriddenAttribute& field, API_OverriddenAttribute& maskField) {
        paint::SetSurface(field, maskField, index);
    }

    // Uses the polygon fetched last, so it is valid only after Paint has filled face.
    bool Normal(glm::dvec3& n) { return paint::FetchNormal(face.polygon.ivect, n) == NoError; }

    // A whole-element click paints all three fields. A per-face click picks a field from the
    // clicked face's normal.
    Outcome Wall() {
        API_WallType& w = element.wall;
        API_WallType& m = mask.wall;
        if (wholeElement) {
            Set(w.refSurface, m.refSurface);
            Set(w.oppSurface, m.oppSurface);
            Set(w.sideSurface, m.sideSurface);
            return Outcome::Write;
        }
        glm::dvec3 n;
        if (!Normal(n))
            return Outcome::End;
        // A face pointing straight up or down is a wall's top or bottom, and both take the side
        // surface.
        if (Near(n.z, 1.0) || Near(n.z, -1.0)) {
            Set(w.sideSurface, m.sideSurface);
            return Outcome::Write;
        }
        // The sign tells which side of the wall's reference line, from begC to endC, the face
        // points to; flipped walls swap reference and opposite. A value of exactly ±kTolerance is
        // neither near 0 nor beyond it, so it falls to the last branch.
        const double c = n.y * (w.endC.x - w.begC.x) - n.x * (w.endC.y - w.begC.y);
        if (Near(c, 0.0))
            Set(w.sideSurface, m.sideSurface);
        else if (c > kTolerance)
            w.flipped ? Set(w.oppSurface, m.oppSurface) : Set(w.refSurface, m.refSurface);
        else if (c < -kTolerance)
            w.flipped ? Set(w.refSurface, m.refSurface) : Set(w.oppSurface, m.oppSurface);
        else
            Set(w.oppSurface, m.oppSurface);
        return Outcome::Write;
    }

    // Slabs (top first, bottom third) and shells (top third, bottom first).
    Outcome ThreeFields(API_OverriddenAttribute& first, API_OverriddenAttribute& second,
                        API_OverriddenAttribute& third, API_OverriddenAttribute& maskFirst,
                        API_OverriddenAttribute& maskSecond, API_OverriddenAttribute& maskThird,
                        bool shell) {
        // Slabs and shells share this rule; the shell flag swaps which of first and third counts
        // as up.
        if (wholeElement) {
            Set(first, maskFirst);
            Set(second, maskSecond);
            Set(third, maskThird);
            return Outcome::Write;
        }
        glm::dvec3 n;
        if (!Normal(n))
            return Outcome::End;
        // A slab needs an almost vertical normal for its top or bottom. A shell needs only the
        // sign, so for n.z = 0.5 a slab paints its side but a shell paints its top (third).
        const bool up = shell ? n.z > kTolerance : Near(n.z, 1.0);
        const bool down = shell ? n.z < -kTolerance : Near(n.z, -1.0);
        if (up)
            shell ? Set(third, maskThird) : Set(first, maskFirst);
        else if (down)
            shell ? Set(first, maskFirst) : Set(third, maskThird);
        else
            Set(second, maskSecond);
        return Outcome::Write;
    }

    // Per face, the bottom is chosen by the clicked point's height, and only above that by the
    // normal.
    Outcome Roof() {
        API_RoofType& r = element.roof;
        API_RoofType& m = mask.roof;
        if (wholeElement) {
            Set(r.topSurface, m.topSurface);
            Set(r.bottomSurface, m.bottomSurface);
            Set(r.sideSurface, m.sideSurface);
            return Outcome::Write;
        }
        glm::dvec3 n;
        if (!Normal(n))
            return Outcome::End;
        // h is the height of the roof's underside edge. For thickness 0.3, slope 0 and height 3, h
        // = 3.3, so a click at z = 3.0 paints the bottom.
        double h = r.thickness / std::cos(r.slopeAngle) + r.height;
        if (r.k1 == 1 && r.k2 == 1)
            h -= std::tan(r.slopeAngle) * r.d;
        if (h - kTolerance > point.pos.z)
            Set(r.bottomSurface, m.bottomSurface);
        else if (n.z > kTolerance)
            Set(r.topSurface, m.topSurface);
        else
            Set(r.sideSurface, m.sideSurface);
        return Outcome::Write;
    }

    // Structures 1, 2 and 3 paint three, two and one fields; any other structure ends paint mode
    // on a whole-element click.
    Outcome Mesh() {
        API_MeshType& r = element.mesh;
        API_MeshType& m = mask.mesh;
        const Int16 structure = r.structure;
        if (wholeElement) {
            if (structure < 1 || structure > 3)
                return Outcome::End;
            Set(r.topSurface, m.topSurface);
            if (structure <= 2)
                Set(r.sideSurface, m.sideSurface);
            if (structure == 1)
                Set(r.bottomSurface, m.bottomSurface);
            return Outcome::Write;
        }
        glm::dvec3 n;
        if (!Normal(n))
            return Outcome::End;
        // True when the face's normal has a clear vertical part, that is, the face is not
        // vertical.
        const bool horizontal = n.z > kTolerance || n.z < -kTolerance;
        // Structures up to 1 choose by the normal alone. Structure 2 paints the side only for
        // vertical faces. Every other structure paints the top.
        if (structure <= 1) {
            if (n.z > kTolerance)
                Set(r.topSurface, m.topSurface);
            else if (n.z < -kTolerance)
                Set(r.bottomSurface, m.bottomSurface);
            else
                Set(r.sideSurface, m.sideSurface);
        } else if (horizontal || structure != 2) {
            Set(r.topSurface, m.topSurface);
        } else {
            Set(r.sideSurface, m.sideSurface);
        }
        return Outcome::Write;
    }

    Outcome FiveSurfaces() {
        API_FiveSurfaceType& r = element.fiveSurface;
        API_FiveSurfaceType& m = mask.fiveSurface;
        if (wholeElement) {
            for (int i = 0; i < 5; ++i)
                Set(r.surfaces[i], m.surfaces[i]);
            return Outcome::Write;
        }
        glm::dvec3 n;
        if (!Normal(n))
            return Outcome::End;
        // Fields by normal: 1 up, 3 down. Vertical faces take 0 when left of the direction, 2 when
        // right and 4 along it.
        int field = 0;
        if (n.z > kTolerance)
            field = 1;
        else if (n.z < -kTolerance)
            field = 3;
        else {
            const int side = SideOf(n, r.direction.x, r.direction.y);
            field = side == 0 ? 4 : side > 0 ? 0 : 2;
        }
        Set(r.surfaces[field], m.surfaces[field]);
        return Outcome::Write;
    }

    // Objects without a library part or without parameters are written back unchanged, without
    // their memo.
    Outcome MaterialParameters(Int32 libInd) {
        if (libInd == -1 || memo.params == nullptr)
            return Outcome::Write;
        // Per face, the host index of the clicked material lands in clickedIndex; only parameters
        // holding exactly that value are repainted.
        if (!wholeElement && GetMaterialAttributeDBIndex(static_cast<short>(face.polygon.iumat),
                                                         static_cast<short>(face.body.iumat),
                                                         clickedIndex, controller) != NoError)
            return Outcome::End;
        // The number of parameters comes from the handle's byte size, so no count field is needed.
        const GSSize count = BMGetHandleSize(reinterpret_cast<GSHandle>(memo.params)) /
                             static_cast<GSSize>(sizeof(API_AddParType));
        for (GSSize i = 0; i < count; ++i) {
            API_AddParType& par = (*memo.params)[i];
            if (par.typeID == API_ParType_Material &&
                (wholeElement || par.value.real == clickedIndex))
                par.value.real = static_cast<double>(index);
        }
        return Outcome::WriteWithMemo;
    }

    // Per-face morph painting is left wholly to HandleMorph, which yields Done or End.
    Outcome Morph() {
        if (!wholeElement)
            return HandleMorph(face.polygon, element, memo, controller) == NoError ? Outcome::Done
                                                                                   : Outcome::End;
        element.morph.material.attributeIndex = index;
        element.morph.material.overridden = true;
        paint::MarkIndexAndFlag(mask.morph.material);
        // Every entry of the morph's per-face map is overridden, so no face keeps its own
        // material.
        if (memo.morphMaterialMapTable != nullptr) {
            const GSSize count = BMGetPtrSize(reinterpret_cast<GSPtr>(memo.morphMaterialMapTable)) /
                                 static_cast<GSSize>(sizeof(API_OverriddenAttribute));
            for (GSSize j = 0; j < count; ++j)
                memo.morphMaterialMapTable[j] = API_OverriddenAttribute{index, true};
        }
        return Outcome::WriteWithMemo;
    }

    const PaletteController& controller;
    const API_GetPointType& point;
    API_Element& element;
    API_Element& mask;
    API_ElementMemo& memo;
    double& clickedIndex;
    const Int32 index;
    const bool wholeElement;
    // Scratch record shared by every Fetch, so each result must be copied before the next fetch.
    API_Component3D component;
    ClickedFace face{};
};

// Handles one clicked element; false ends paint mode.
bool PaintClickedElement(const PaletteController& controller, const API_GetPointType& point,
                         double& clickedIndex) {
    // All three records are zero-filled so that every field not set later stays 0, which leaves
    // the change mask empty except where a handler marks it.
    API_Element element;
    API_Element mask;
    API_ElementMemo memo;
    std::memset(&element, 0, sizeof element);
    std::memset(&mask, 0, sizeof mask);
    std::memset(&memo, 0, sizeof memo);
    element.header.guid = point.neig.guid;
    if (ACAPI_Element_Get(&element) != NoError)
        return false;
    // The same type chooses both the memo mask and the Click handler.
    const Int32 type = zulpa::GetTypeId(element.header);
    const UInt64 memoMask = paint::MemoMaskOf(type);
    SelectionEventGuard guard(element.header.guid, memo, element.header.hasMemo, memoMask);

    // A curtain wall is handled from the clicked point alone and never reaches the 3D info lookup.
    if (type == API_ElemType_CurtainWall)
        return HandleCurtainWall(glm::dvec3(point.pos.x, point.pos.y, point.pos.z), element, memo,
                                 controller) == NoError;

    API_ElemInfo3D info;
    std::memset(&info, 0, sizeof info);
    if (ACAPI_Element_Get3DInfo(element.header, info) != NoError)
        return false;
    Click click(controller, point, element, mask, memo, clickedIndex);
    // Every outcome maps to a result; only End and a failed write-back end paint mode.
    switch (click.Paint(type, info)) {
    case Outcome::End:
        return false;
    case Outcome::Done:
        return true;
    case Outcome::WriteWithMemo:
        return paint::RePaint(element, mask, &memo, memoMask) == NoError;
    case Outcome::Write:
        break;
    }
    return paint::RePaint(element, mask, nullptr, 0) == NoError;
}

} // namespace

// The lookup runs in three steps: fetch the 3D material, search the project attributes by its
// head, then ask the controller by name and shine.
GSErrCode GetMaterialAttributeDBIndex(short material3D, short fallback3D, double& index,
                                      const PaletteController& controller) {
    API_Component3D c;
    // The texture location the fetch returns is deleted and nulled, so only the head and shine of
    // c are used after a fetch.
    const auto fetch = [&c](short number) {
        std::memset(&c, 0, sizeof c);
        c.header.typeID = API3D_Material;
        c.header.index = number;
        const GSErrCode e = ACAPI_3D_GetComponent(&c);
        delete c.umat.mater.texture.fileLoc;
        c.umat.mater.texture.fileLoc = nullptr;
        return e;
    };
    // If the first material cannot be fetched, the fallback is tried; only the fallback's error is
    // returned.
    if (fetch(material3D) != NoError)
        if (GSErrCode e = fetch(fallback3D))
            return e;

    API_Attr_Head head = c.umat.mater.head;
    // The search then goes by the head's 8-bit name and not by a Unicode name pointer.
    head.uniNamePtr = nullptr;
    if (ACAPI_Attribute_Search(&head) == NoError) {
        index = head.index;
        return NoError;
    }
    // The buffer is one byte longer than the name field, so the copy is terminated even when the
    // name fills the field.
    char name[sizeof c.umat.mater.head.name + 1] = {};
    std::memcpy(name, c.umat.mater.head.name, sizeof c.umat.mater.head.name);
    const GS::UniString uniName(name, CC_Default);
    index = controller.FindMaterial(uniName.Units(), c.umat.mater.shine);
    // Negative results from FindMaterial count as no match.
    if (index >= 0)
        return NoError;
    paint::WriteDiagnostic(paint::kNoPaintMaterial);
    return APIERR_GENERAL;
}

void PaletteController::TogglePaintMode() const {
    // Localized once per process; later calls reuse the same text.
    static const std::string promptMessage = lumvex::ac::interop::GetLocalizedUTF8String(26030, 3);
    API_GetPointType point = paint::PointInputRequest(promptMessage);
    // Kept across clicks, so a click whose lookup fails leaves the previous value for later
    // per-face clicks.
    double clickedIndex = -1.0;
    if (!currentMaterial)
        return;
    if (ACAPI_Interface(IntSel_IPOI, &point) != NoError)
        return;
    // The loop runs until a click hits no element or keepClicking turns false; each click is
    // handled and written before the next input is requested.
    while (point.neig.neigID != APINeig_None && keepClicking) {
        // The material may have been cleared while the input waited.
        if (!currentMaterial) {
            lumvex::ac::interop::WriteReportText(
                std::u16string(u"Paint mode ended: no paint material is chosen in the palette.\n"),
                false);
            // Ends without an alert, with only a line in the session report.
            return;
        }
        // A false result, whether from a failed fetch or a refused change, ends paint mode
        // silently here; RePaint has already reported its own failures.
        if (!PaintClickedElement(*this, point, clickedIndex))
            return;
        if (ACAPI_Interface(IntSel_IPOI, &point) != NoError)
            return;
    }
}

} // namespace pelmo
