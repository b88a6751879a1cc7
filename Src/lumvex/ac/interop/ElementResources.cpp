/*
 * Fills host element records and memos from plan elements, one Model2ApiImpl per element resource.
 * Each one, after any input check, calls its base, which loads the host defaults plus layer and
 * draw order, and then overwrites that record's fields. Polylines, hatches and zones replace the
 * default coordinate, end and arc handles with new ones sized from the model geometry. These
 * handles stay in the resource's memo, so the resource's destructor releases them. Hatches and
 * zones get their fill from a scan of fill attributes 1 to 255.
 */
#include "lumvex/ac/interop/ElementResources.hpp"

#include "APILibPart.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/ac/interop/HostMemory.hpp"
#include "lumvex/ac/interop/HostText.hpp"
#include "lumvex/ac/interop/LibPartHelpers.hpp"
#include "lumvex/ac/interop/Stringize.hpp"

#include <boost/math/constants/constants.hpp>
#include <cmath>
#include <cstring>

namespace lumvex {
namespace ac {
namespace interop {

namespace {

constexpr double kTwoPi = boost::math::constants::two_pi<double>();
// Inclusive bounds of the fill indices that GetDefaultFillIndex scans.
constexpr Int32 kFirstFillIndex = 1;
constexpr Int32 kLastFillIndex = 255;
// Character code of the texts the resources create.
constexpr Int32 kTextCharCode = 99;

API_Coord ToCoord(const glm::dvec2& v) { return API_Coord{v.x, v.y}; }

// The angle in [0, 2π).
double NormalizeAngle(double angle) {
    // std::fmod keeps the sign of the angle. For example, -π/2 stays -π/2 here and becomes 3π/2 on
    // the next line.
    double a = std::fmod(angle, kTwoPi);
    if (a < 0.0)
        a += kTwoPi;
    // A tiny negative remainder such as -1e-17, added to 2π, rounds to exactly 2π. That would
    // leave the range, so it is mapped to 0.
    return a >= kTwoPi ? 0.0 : a;
}

// Replaces a memo handle (the one the defaults put there is released) with a zero-filled
// handle of `count` items. Throws as AllocateHostItems does; the slot is null then.
template <class Item> Item* NewMemoHandle(Item**& slot, std::size_t count, const char* what) {
    // Releases the handle that ACAPI_Element_GetDefaults left in the slot before a new one is put
    // there.
    if (slot != nullptr)
        BMKillHandle(reinterpret_cast<GSHandle*>(&slot));
    slot = AllocateHostItems<Item>(count, what);
    return *slot;
}

// The arc of a circular edge, or null for a straight edge.
template <class Edge> const geom::CircularArc2<double>* ArcOf(const Edge& edge) {
    // With a pointer argument, boost::get returns null when the variant holds another alternative.
    // The alternative is itself an arc pointer, which is then dereferenced once.
    const auto* arc = boost::get<const geom::CircularArc2<double>*>(&edge.Variant());
    return arc != nullptr ? *arc : nullptr;
}

template <class Curve> std::size_t CountArcs(const Curve& curve) {
    std::size_t arcs = 0;
    for (const auto& edge : curve.Edges())
        arcs += ArcOf(edge) != nullptr ? 1 : 0;
    return arcs;
}

// Line and colour pen always take the same model pen.
void WriteLinePens(API_LineFamily& line, std::int16_t pen) {
    line.linePen = pen;
    line.lineColorPen = pen;
}

template <class T, ElementType N>
void WriteLineFamily(API_LineFamily& line, const LineElementBase<T, N>& e, bool withBlock) {
    WriteLinePens(line, e.pen);
    line.lineFlag = e.lineFlag;
    line.lineWidth = e.lineScale;
    line.lineStyle = e.lineType;
    if (!withBlock)
        return;
    line.blockInt = e.block.number;
    line.blockByte1 = e.block.firstFlag;
    line.blockByte2 = e.block.secondFlag;
    line.blockDouble = e.block.value;
}

std::vector<const geom::Loop2<double>*> LoopsOf(const geom::Shape2<double>& shape) {
    // The outer loop comes first and the holes follow in InnerLoops order. Both polygon writers
    // use this order for the sub-polygons.
    std::vector<const geom::Loop2<double>*> loops{&shape.OuterLoop()};
    for (const auto& hole : shape.InnerLoops())
        loops.push_back(&hole);
    return loops;
}

// Throws for a loop without edges, which has no host polygon.
void CheckShape(const char* resource, const geom::Shape2<double>& shape) {
    // Index 0 is the outer loop and 1 onward the holes, as the message reports them.
    const auto loops = LoopsOf(shape);
    for (std::size_t j = 0; j < loops.size(); ++j)
        if (loops[j]->EdgeCount() == 0)
            throw LumvexException(lumvex::detail::Stringize([&](std::ostream& os) {
                os << resource << ": loop " << j << " of the shape has no edges";
            }));
}

// Writes the shape's loops as one host polygon: the outer loop, then each hole, each closed
// by a copy of its first coordinate.
void WriteShapePolygon(const geom::Shape2<double>& shape, API_Polygon& poly,
                       API_ElementMemo& memo) {
    const auto loops = LoopsOf(shape);
    std::size_t coordCount = 0;
    std::size_t arcCount = 0;
    for (std::size_t j = 0; j < loops.size(); ++j) {
        // Each loop takes one coordinate per edge start plus its closing copy. For example, a
        // square with a triangular hole needs 5 + 4 = 9 coordinates.
        coordCount += loops[j]->EdgeCount() + 1;
        arcCount += CountArcs(*loops[j]);
    }
    // The handles hold more than each count, so every count fits the record's 32 bits.
    API_Coord* coords = NewMemoHandle(memo.coords, coordCount + 1, "polygon coordinates");
    Int32* pends = NewMemoHandle(memo.pends, loops.size() + 1, "polygon ends");
    API_PolyArc* arcs = NewMemoHandle(memo.parcs, arcCount, "polygon arcs");
    poly.nCoords = static_cast<Int32>(coordCount);
    poly.nSubPolys = static_cast<Int32>(loops.size());
    poly.nArcs = static_cast<Int32>(arcCount);
    coords[0] = API_Coord{0.0, 0.0};
    pends[0] = 0;
    Int32 c = 1;
    Int32 k = 0;
    // c is the next coordinate index, starting at 1, and k is the next arc slot.
    for (std::size_t j = 0; j < loops.size(); ++j) {
        const Int32 first = c;
        for (const auto& edge : loops[j]->Edges()) {
            coords[c] = ToCoord(edge.Start());
            if (const geom::CircularArc2<double>* arc = ArcOf(edge))
                arcs[k++] = API_PolyArc{c, c + 1, arc->sweep};
            ++c;
        }
        coords[c] = coords[first];
        // pends holds the index of each loop's closing coordinate. In the square example,
        // coordinates 1 to 4 close at 5, so pends[1] = 5, and the hole's 6 to 8 close at 9, so
        // pends[2] = 9.
        pends[j + 1] = c;
        ++c;
    }
}

} // namespace

LineResource::LineResource() : LineResourceBase(API_ElemType_Line) {}

void LineResource::Model2ApiImpl(LineElement& e, SynchronizationContext& context) {
    // The base loads the defaults first, so the writes below replace them.
    LineResourceBase::Model2ApiImpl(e, context);
    API_LineType& record = element.line;
    WriteLineFamily(record.line, e, true);
    record.begC = ToCoord(e.segment.Start());
    record.endC = ToCoord(e.segment.End());
}

ArcResource::ArcResource() : LineResourceBase(API_ElemType_Arc) {}

void ArcResource::Model2ApiImpl(ArcElement& e, SynchronizationContext& context) {
    LineResourceBase::Model2ApiImpl(e, context);
    API_ArcType& record = element.arc;
    WriteLineFamily(record.line, e, true);
    // Only the arc also copies the pen into blockShort, after the shared line fields are written.
    record.line.blockShort = e.pen;
    record.origC = ToCoord(e.arc.center);
    record.r = e.arc.radius;
    record.mainAxisDir = e.axisDirection;
    record.ratio = e.axisRatio;
    // Example: a start of 350° with sweep +20° gives begAng 350° and endAng NormalizeAngle(370°) =
    // 10°, wrapping through 0. A start of 350° with sweep -20° gives end 330°, and the two are
    // swapped to 330°..350°.
    const double start = NormalizeAngle(e.arc.startAngle);
    const double end = NormalizeAngle(e.arc.startAngle + e.arc.sweep);
    record.begAng = e.arc.sweep >= 0.0 ? start : end;
    record.endAng = e.arc.sweep >= 0.0 ? end : start;
}

CircleOrEllipseResource::CircleOrEllipseResource()
    : LineResourceBase(API_ElemType_CircleOrEllipse) {}

void CircleOrEllipseResource::Model2ApiImpl(CircleOrEllipseElement& e,
                                            SynchronizationContext& context) {
    LineResourceBase::Model2ApiImpl(e, context);
    API_ArcType& record = element.circle;
    // Without the block, the circle keeps the default block fields.
    WriteLineFamily(record.line, e, false);
    record.origC = ToCoord(e.centre);
    record.r = e.radius;
    record.mainAxisDir = e.axisDirection;
    record.ratio = e.axisRatio;
}

PolyLineResource::PolyLineResource() : LineResourceBase(API_ElemType_PolyLine) {}

void PolyLineResource::Model2ApiImpl(PolyLineElement& e, SynchronizationContext& context) {
    const std::size_t vertices = e.curve.VertexCount();
    // Checked before the base call, so a throw leaves the defaults unloaded and the memo
    // untouched.
    if (vertices < 2)
        throw LumvexException(lumvex::detail::Stringize([&](std::ostream& os) {
            os << "PolyLineResource: a polyline needs two vertices, this one has " << vertices;
        }));
    LineResourceBase::Model2ApiImpl(e, context);
    API_PolyLineType& record = element.polyLine;
    WriteLineFamily(record.line, e, true);

    // One coordinate per edge start and one for the last vertex.
    const std::size_t coordCount = e.curve.EdgeCount() + 1;
    const std::size_t arcCount = CountArcs(e.curve);
    // The coordinate handle gets one item more than the count because index 0 is not one of the
    // curve's points.
    API_Coord* coords = NewMemoHandle(memo.coords, coordCount + 1, "polygon coordinates");
    Int32* pends = NewMemoHandle(memo.pends, 2, "polygon ends");
    API_PolyArc* arcs = NewMemoHandle(memo.parcs, arcCount, "polygon arcs");
    // Example: three edges give starts at 1 to 3 and the last vertex at n = 4, so pends[1] = 4.
    const Int32 n = static_cast<Int32>(coordCount); // fits: its handle is larger
    record.poly.nCoords = n;
    record.poly.nSubPolys = 1;
    record.poly.nArcs = static_cast<Int32>(arcCount);
    coords[0] = API_Coord{-1.0, 0.0};
    pends[0] = 0;
    Int32 i = 0;
    Int32 k = 0;
    for (const auto& edge : e.curve.Edges()) {
        coords[i + 1] = ToCoord(edge.Start());
        if (const geom::CircularArc2<double>* arc = ArcOf(edge))
            arcs[k++] = API_PolyArc{i + 1, i + 2, arc->sweep};
        ++i;
    }
    coords[n] = ToCoord(e.curve.LastVertex());
    pends[1] = n;
}

HatchResource::HatchResource() : ElementApiResource(API_ElemType_Hatch) {}

void HatchResource::Model2ApiImpl(HatchElement& e, SynchronizationContext& context) {
    // The shape is checked before anything is loaded or allocated.
    CheckShape("HatchResource", e.shape);
    ElementApiResource::Model2ApiImpl(e, context);
    API_HatchType& record = element.hatch;
    record.contPen = e.secondPen;
    record.contColorPen = e.secondPen;
    record.penFlags = 0;
    record.fillPen = e.firstPen;
    record.fillColorPen = e.firstPen;
    // Each call makes up to 510 attribute gets, because of the two passes over indices 1 to 255.
    record.fillInd = GetDefaultFillIndex();
    WriteShapePolygon(e.shape, record.poly, memo);
}

Int16 HatchResource::GetDefaultFillIndex() {
    API_Attribute fill;
    std::memset(&fill, 0, sizeof fill);
    fill.header.typeID = API_AttrType_Fill;
    for (Int32 i = kFirstFillIndex; i <= kLastFillIndex; ++i) {
        fill.header.index = i;
        // Indices with no fill attribute, or whose get fails, are skipped.
        if (ACAPI_Attribute_Get(&fill) != NoError)
            continue;
        if (CHCompareTexts(fill.header.name, "Nur Vordergrund-Stift", true, CC_Default) == 0 ||
            CHCompareTexts(fill.header.name, "Foreground", true, CC_Default) == 0)
            return static_cast<Int16>(i);
    }
    // The second pass runs only when no fill of the name-matching pass was found.
    for (Int32 i = kFirstFillIndex; i <= kLastFillIndex; ++i) {
        fill.header.index = i;
        if (ACAPI_Attribute_Get(&fill) == NoError && fill.filltype.subType == APIFill_Solid)
            return static_cast<Int16>(i);
    }
    // Returns 1 even when no fill exists there.
    return 1;
}

TextResource::TextResource() : ElementApiResource(API_ElemType_Text) {}

void TextResource::Model2ApiImpl(TextElement& e, SynchronizationContext& context) {
    ElementApiResource::Model2ApiImpl(e, context);
    API_TextType& record = element.text;
    record.pen = e.pen;
    record.size16 = e.font;
    record.style = e.anchor;
    record.angle = e.angle;
    record.width = e.size;
    record.loc = ToCoord(e.position);
    // The defaults may have filled the reserved bytes, so they are cleared after GetDefaults.
    std::memset(record.reserved, 0, sizeof record.reserved);
    record.anchorFlag = true;
    record.charCode = kTextCharCode;
    // The zero-filled handle is one byte longer than the text: that byte is the terminator.
    char* text = NewMemoHandle(memo.textContent, e.text.size() + 1, "text content");
    std::memcpy(text, e.text.data(), e.text.size()); // NOLINT(bugprone-not-null-terminated-result)
}

ZoneResource::ZoneResource() : ElementApiResource(API_ElemType_Zone) {}

void ZoneResource::Model2ApiImpl(ZoneElement& e, SynchronizationContext& context) {
    CheckShape("ZoneResource", e.shape);
    ElementApiResource::Model2ApiImpl(e, context);
    API_ZoneType& record = element.zone;
    record.pen = e.pen;
    record.value3 = e.recordValue3;
    // The zone refers to the category by its 16-bit attribute index.
    record.catInd = context.GetProxy(e.category).attributeIndex;
    record.flag1 = true;
    record.flag2 = true;
    record.flag3 = false;
    record.value = e.recordNumber;
    record.flag4 = true;
    record.flag5 = true;
    record.value2 = e.recordValue2;
    record.fillInd = GetDefaultFillIndex();
    record.value8 = e.recordFlag;
    // The stamp parameters below are read from this library part.
    record.libInd = e.category->libPartIndex;
    record.stampPos = ToCoord(e.stampPosition);
    CopyString(record.roomName, e.zoneName);
    CopyString(record.roomNumber, e.zoneNumber);
    WriteShapePolygon(e.shape, record.poly, memo);

    // The parameter handle from the defaults is disposed of before the library part's parameter
    // list is fetched into the same slot.
    ACAPI_DisposeAddParHdl(&memo.params);
    Int32 parameterCount = 0;
    if (ACAPI_LibPart_GetParams(record.libInd, nullptr, nullptr, &parameterCount, &memo.params) !=
        NoError)
        return; // the zone is created without stamp parameters
    // The model's parameters are copied into the list the host returned, within its parameterCount
    // entries.
    CopyGDLParameters(e.parameters, memo.params, parameterCount);
}

HotspotResource::HotspotResource() : ElementApiResource(API_ElemType_Hotspot) {}

void HotspotResource::Model2ApiImpl(HotspotElement& e, SynchronizationContext& context) {
    ElementApiResource::Model2ApiImpl(e, context);
    API_HotspotType& record = element.hotspot;
    // Only pen, position and height are set; the rest of the hotspot record keeps the defaults.
    record.pen = e.pen;
    record.pos = ToCoord(e.position);
    record.height = e.height;
}

} // namespace interop
} // namespace ac
} // namespace lumvex
