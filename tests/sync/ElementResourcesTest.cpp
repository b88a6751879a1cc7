/*
 * Tests that elements written through a SynchronizationContext reach the simulated host as the
 * expected records and memo parts. It covers polygon coordinates, sub-polygon ends and arcs for
 * hatches, polylines and zones, angles for arcs, fields for lines, texts and hotspots, and the
 * choice of default fill. Each write runs inside InCommand, and most tests read the stored element
 * back with hostsim::Element using the guid from ctx.GetProxy. Failure tests inject host errors,
 * exceptions or failed allocations, then check the thrown message, the element count and, through
 * ExpectHostMemoryBack, that host memory was returned. Zone tests need their category written
 * through the same context first.
 */
#include "lumvex/ac/interop/ElementResources.hpp"

#include "APIErrors.hpp"
#include "SyncTestSupport.hpp"
#include "generic/GenericHelpers.hpp"
#include "hostsim/LibParts.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/ac/interop/AttributeResources.hpp"
#include "support/AllocationFaults.hpp"
#include "support/HostSetup.hpp"

#include <boost/math/constants/constants.hpp>
#include <cstring>

// Host coordinates in failure messages.
void PrintTo(const API_Coord& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }

namespace {

using namespace lumvex::ac;
using namespace lumvex::ac::interop;
using lumvex::geom::CircularArc2;
using lumvex::geom::LineSegment;
using lumvex::geom::Loop2;
using lumvex::geom::PolyBuilder2;
using lumvex::geom::PolyCurve2;
using lumvex::geom::Shape2;
using synctest::ExpectedUuid;
using synctest::InCommand;
using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr double kPi = boost::math::constants::pi<double>();

// Exact expected coordinate for EXPECT_EQ, used for values the host record takes over without
// arithmetic; computed points go through NearCoord instead.
struct Pt {
    double x;
    double y;
};
// Compares both axes exactly, with no tolerance.
bool operator==(const API_Coord& a, const Pt& b) { return a.x == b.x && a.y == b.y; }

// Allows 1e-12 per axis, because arc end points come from trigonometry, where cos(pi/2) yields
// about 6e-17 rather than 0.
MATCHER_P2(NearCoord, x, y, "") {
    return std::abs(arg.x - x) < 1e-12 && std::abs(arg.y - y) < 1e-12;
}

// Vertices are listed once each; the tests expect the written host polygon to repeat the first
// vertex at its end.
Loop2<double> PolygonLoop(std::vector<glm::dvec2> points) {
    return Loop2<double>(PolyBuilder2<double>(std::move(points)));
}

// Fixture on HostMemoryTest, which supplies ExpectHostMemoryBack, the check that every host handle
// taken during a test was given back.
class ElementResourcesTest : public synctest::HostMemoryTest {
protected:
    // Writes the element inside a command through a fresh context; the stored element.
    template <class E> hostsim::StoredElement Write(const std::shared_ptr<E>& e) {
        // A fresh context per call means an element that refers to an attribute cannot be written
        // here, because the attribute's proxy would be unknown; such tests build their own
        // context.
        SynchronizationContext ctx;
        SyncResult result{};
        InCommand([&] { result = ctx.Model2API(e); });
        EXPECT_EQ(result, SyncResult::Created);
        // Elements are identified by guid, so the test expects the proxy's attribute index to stay
        // at 0.
        EXPECT_EQ(ctx.GetProxy(e).attributeIndex, 0);
        const auto stored = hostsim::Element(ctx.GetProxy(e).guid);
        // A throw instead of ASSERT_TRUE, since gtest's fatal assertions can only be used in
        // functions returning void.
        if (!stored)
            throw std::runtime_error("no element stored");
        // The model uuid and the host guid must describe the same element once converted by
        // ExpectedUuid.
        EXPECT_EQ(e->uuid, ExpectedUuid(stored->record.header.guid));
        // The element's own type value, cast to the host enum, must equal the type id in the
        // stored header, so the two enumerations have to line up.
        EXPECT_EQ(zulpa::GetTypeId(stored->record.header),
                  static_cast<API_ElemTypeID>(e->GetType()));
        return *stored;
    }
};

// A 4 by 4 square, optionally with a triangular hole at (1, 1), (2, 1), (1, 2); the two pens
// differ so that a swap between them shows up.
std::shared_ptr<HatchElement> SquareHatch(bool withHole) {
    auto hatch = std::make_shared<HatchElement>();
    std::vector<Loop2<double>> holes;
    if (withHole)
        holes.push_back(PolygonLoop({{1, 1}, {2, 1}, {1, 2}}));
    hatch->shape = Shape2<double>(PolygonLoop({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), holes);
    hatch->firstPen = 3;
    hatch->secondPen = 7;
    return hatch;
}

// ---- Host polygons ----

TEST_F(ElementResourcesTest, HatchPolygonListsEachLoopClosedByItsFirstCoordinate) {
    struct Case {
        const char* what;
        bool withHole;
        std::vector<API_Coord> coords; // entries 1 and on
        std::vector<Int32> pends;
    };
    // Trace of the hole case: the square takes coordinates 1 to 5, 5 being the repeated (0, 0), so
    // pends holds 0 then 5; the triangle takes 6 to 9, so it ends at 9.
    const Case cases[] = {
        {"square without hole", false, {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, {0, 5}},
        {"square with a triangular hole",
         true,
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {2, 1}, {1, 2}, {1, 1}},
         {0, 5, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const hostsim::StoredElement stored = Write(SquareHatch(c.withHole));
        const API_HatchType& hatch = stored.record.hatch;
        EXPECT_EQ(zulpa::GetTypeId(stored.record.header), API_ElemType_Hatch);
        EXPECT_EQ(hatch.poly.nCoords, static_cast<Int32>(c.coords.size()));
        // pends starts with a 0 sentinel, so the sub-polygon count is one less than its size.
        EXPECT_EQ(hatch.poly.nSubPolys, static_cast<Int32>(c.pends.size()) - 1);
        EXPECT_EQ(hatch.poly.nArcs, 0);
        // One more stored coordinate than expected ones, because host index 0 is not part of the
        // polygon.
        ASSERT_EQ(stored.parts.coords.size(), c.coords.size() + 1);
        for (std::size_t i = 0; i < c.coords.size(); ++i)
            EXPECT_THAT(stored.parts.coords[i + 1], NearCoord(c.coords[i].x, c.coords[i].y))
                << "coordinate " << i + 1;
        EXPECT_EQ(stored.parts.pends, c.pends);
        EXPECT_TRUE(stored.parts.parcs.empty());
        // The second pen leads, the first follows.
        EXPECT_EQ(hatch.contPen, 7);
        EXPECT_EQ(hatch.contColorPen, 7);
        // Pen flags stay 0.
        EXPECT_EQ(hatch.penFlags, 0);
        EXPECT_EQ(hatch.fillPen, 3);
        EXPECT_EQ(hatch.fillColorPen, 3);
    }
}

// A straight edge plus a half arc, checking that an arc edge adds no interior vertex but a parcs
// entry.
TEST_F(ElementResourcesTest, HatchArcEdgeBecomesAnArcBetweenItsCoordinates) {
    // A half disc: the diameter from (-1, 0) to (1, 0), then the arc back over the top.
    PolyBuilder2<double> builder;
    builder.AppendSegment(LineSegment<double, 2>(-1.0, 0.0, 1.0, 0.0));
    // Centre (0, 0), radius 1, start 0, sweep pi: the arc runs counter-clockwise from (1, 0) over
    // the top to (-1, 0).
    builder.AppendSegment(CircularArc2<double>(0.0, 0.0, 1.0, 0.0, kPi));
    auto hatch = std::make_shared<HatchElement>();
    hatch->shape = Shape2<double>(Loop2<double>(std::move(builder)));
    const hostsim::StoredElement stored = Write(hatch);
    // Three coordinates: (-1, 0), (1, 0) and the closing (-1, 0); the arc lies between the last
    // two.
    EXPECT_EQ(stored.record.hatch.poly.nCoords, 3);
    EXPECT_EQ(stored.record.hatch.poly.nArcs, 1);
    ASSERT_EQ(stored.parts.coords.size(), 4u);
    EXPECT_THAT(stored.parts.coords[1], NearCoord(-1.0, 0.0));
    EXPECT_THAT(stored.parts.coords[2], NearCoord(1.0, 0.0));
    EXPECT_THAT(stored.parts.coords[3], NearCoord(-1.0, 0.0));
    ASSERT_EQ(stored.parts.parcs.size(), 1u);
    // begIndex and endIndex name the coordinates the arc joins, here 2 and 3, and the positive
    // angle pi keeps the counter-clockwise direction.
    EXPECT_EQ(stored.parts.parcs[0].begIndex, 2);
    EXPECT_EQ(stored.parts.parcs[0].endIndex, 3);
    EXPECT_EQ(stored.parts.parcs[0].arcAngle, kPi);
    EXPECT_THAT(stored.parts.pends, ElementsAre(0, 3));
}

TEST_F(ElementResourcesTest, PolylineWithAnArcListsItsVerticesAfterAnUnusedFirstEntry) {
    // p = (0, 0), q = (1, 0), r = (2, 1); the second edge is a quarter arc about (1, 1).
    PolyBuilder2<double> builder;
    builder.AppendSegment(LineSegment<double, 2>(0.0, 0.0, 1.0, 0.0));
    // Centre (1, 1), radius 1, from angle -pi/2, at point (1, 0), sweeping pi/2 to angle 0, at
    // point (2, 1).
    builder.AppendSegment(CircularArc2<double>(1.0, 1.0, 1.0, -kPi / 2, kPi / 2));
    auto polyline = std::make_shared<PolyLineElement>();
    polyline->curve = PolyCurve2<double>(std::move(builder));
    polyline->pen = 4;
    polyline->lineScale = 0.5;
    polyline->lineFlag = 2;
    polyline->lineType = 6;
    // Of these five block values the test checks blockInt, the two block bytes and blockDouble.
    polyline->block = {-9, 1, 2, 77, 1.75};

    const hostsim::StoredElement stored = Write(polyline);
    const API_PolyLineType& record = stored.record.polyLine;
    // An open polyline is not closed back to its start, so three vertices give three coordinates.
    EXPECT_EQ(record.poly.nCoords, 3);
    EXPECT_EQ(record.poly.nSubPolys, 1);
    EXPECT_EQ(record.poly.nArcs, 1);
    ASSERT_EQ(stored.parts.coords.size(), 4u);
    // Entry 0 is outside the polygon, yet the test pins its exact content.
    EXPECT_EQ(stored.parts.coords[0], (Pt{-1.0, 0.0}));
    EXPECT_THAT(stored.parts.coords[1], NearCoord(0.0, 0.0));
    EXPECT_THAT(stored.parts.coords[2], NearCoord(1.0, 0.0));
    EXPECT_THAT(stored.parts.coords[3], NearCoord(2.0, 1.0));
    ASSERT_EQ(stored.parts.parcs.size(), 1u);
    EXPECT_EQ(stored.parts.parcs[0].begIndex, 2);
    EXPECT_EQ(stored.parts.parcs[0].endIndex, 3);
    EXPECT_EQ(stored.parts.parcs[0].arcAngle, kPi / 2);
    EXPECT_THAT(stored.parts.pends, ElementsAre(0, 3));
    EXPECT_EQ(record.line.linePen, 4);
    EXPECT_EQ(record.line.lineColorPen, 4);
    // The model's line scale is stored in the record's lineWidth.
    EXPECT_EQ(record.line.lineWidth, 0.5);
    EXPECT_EQ(record.line.lineFlag, 2);
    EXPECT_EQ(record.line.lineStyle, 6);
    EXPECT_EQ(record.line.blockInt, -9);
    EXPECT_EQ(record.line.blockByte1, 1);
    EXPECT_EQ(record.line.blockByte2, 2);
    EXPECT_EQ(record.line.blockDouble, 1.75);
}

// Each case lacks a usable polygon; the resource must refuse it before it asks the host for
// defaults or allocates any handle.
TEST_F(ElementResourcesTest, GeometryWithoutAHostPolygonThrowsBeforeAnythingIsAllocated) {
    auto single = std::make_shared<PolyLineElement>();
    // A single vertex gives a polyline with no edge.
    single->curve = PolyCurve2<double>(PolyBuilder2<double>(std::vector<glm::dvec2>{{1.0, 1.0}}));
    auto emptyHatch = std::make_shared<HatchElement>();
    auto emptyHole = SquareHatch(false);
    // An empty inner loop; loops are counted from the outer one as 0, so this hole is reported as
    // loop 1.
    emptyHole->shape.inner.push_back(Loop2<double>());
    // A zone with a default shape has no edges at all.
    auto emptyZone = std::make_shared<ZoneElement>();

    struct Case {
        const char* what;
        std::function<void(SynchronizationContext&)> write;
        const char* message;
    };
    const Case cases[] = {
        {"polyline of one vertex", [&](SynchronizationContext& ctx) { ctx.Model2API(single); },
         "PolyLineResource: a polyline needs two vertices, this one has 1"},
        {"hatch without edges", [&](SynchronizationContext& ctx) { ctx.Model2API(emptyHatch); },
         "HatchResource: loop 0 of the shape has no edges"},
        {"hatch with an empty hole", [&](SynchronizationContext& ctx) { ctx.Model2API(emptyHole); },
         "HatchResource: loop 1 of the shape has no edges"},
        {"zone without edges", [&](SynchronizationContext& ctx) { ctx.Model2API(emptyZone); },
         "ZoneResource: loop 0 of the shape has no edges"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SynchronizationContext ctx;
        EXPECT_THAT([&] { InCommand([&] { c.write(ctx); }); },
                    ThrowsMessage<lumvex::LumvexException>(StrEq(c.message)));
        // No call for defaults shows the validation ran before any host work.
        EXPECT_EQ(hostsim::CallCount("ACAPI_Element_GetDefaults"), 0);
        EXPECT_EQ(hostsim::ElementCount(), 0);
        // Nothing allocated, so nothing may be left over.
        ExpectHostMemoryBack();
    }
}

// Memo parts that the defaults bring along are released, not lost, when replaced.
TEST_F(ElementResourcesTest, MemoPartsOfTheDefaultsAreReleasedBeforeTheyAreReplaced) {
    // Default parts that the host hands out with the defaults record, so each write starts from a
    // record that already owns memo data.
    hostsim::ElementParts defaultParts;
    defaultParts.coords = {{0, 0}, {9, 9}, {8, 8}};
    defaultParts.pends = {0, 2};
    defaultParts.parcs = {{1, 2, 1.0}};
    defaultParts.textContent = {'o', 'l', 'd', 0};
    // The same parts are registered for hatch, polyline and text defaults.
    for (API_ElemTypeID type : {API_ElemType_Hatch, API_ElemType_PolyLine, API_ElemType_Text}) {
        API_Element defaults;
        std::memset(&defaults, 0, sizeof defaults);
        zulpa::SetTypeId(defaults, type);
        hostsim::SetElementDefaults(defaults, defaultParts);
    }
    Write(SquareHatch(false));
    PolyBuilder2<double> builder(std::vector<glm::dvec2>{{0, 0}, {1, 0}});
    auto polyline = std::make_shared<PolyLineElement>();
    polyline->curve = PolyCurve2<double>(std::move(builder));
    const hostsim::StoredElement line = Write(polyline);
    // Three coordinates mean the unused entry plus the two new vertices; none of the default's
    // coordinates or its arc survive.
    EXPECT_EQ(line.parts.coords.size(), 3u);
    EXPECT_TRUE(line.parts.parcs.empty());
    auto text = std::make_shared<TextElement>();
    text->text = "neu";
    // The default text is gone, replaced by the new bytes and their terminator.
    EXPECT_THAT(Write(text).parts.textContent, ElementsAre('n', 'e', 'u', 0));
    // All default handles were returned, not just overwritten.
    ExpectHostMemoryBack();
}

// Every memo handle made to fail in turn: the write throws std::bad_alloc, nothing is created
// and no host memory is left behind.
TEST_F(ElementResourcesTest, MemoHandleThatCannotBeMadeThrowsAndCreatesNothing) {
    auto polyline = std::make_shared<PolyLineElement>();
    PolyBuilder2<double> builder(std::vector<glm::dvec2>{{0, 0}, {1, 0}});
    // Centre (1, 1), radius 1, from -pi/2 sweeping pi: a half arc from (1, 0) to (1, 2), so the
    // polyline has one arc to store.
    builder.AppendSegment(CircularArc2<double>(1.0, 1.0, 1.0, -kPi / 2, kPi));
    polyline->curve = PolyCurve2<double>(std::move(builder));
    auto text = std::make_shared<TextElement>();
    text->text = "abc";
    struct Case {
        const char* what;
        std::shared_ptr<Element> element;
        int allocations;
    };
    // Expected counts are compared with what FailEachAllocationInTurn returns: three for the
    // polygon cases, one for the text.
    const Case cases[] = {
        {"polyline", polyline, 3},
        {"hatch with a hole", SquareHatch(true), 3},
        {"text", text, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The body reports false when the injected allocation failure reached it and true when the
        // write completed.
        const int failures = FailEachAllocationInTurn("BMAllocateHandle", [&] {
            SynchronizationContext ctx;
            try {
                InCommand([&] { ctx.Model2API(c.element); });
            } catch (const std::bad_alloc&) {
                // A failed allocation must leave no element and no host memory behind.
                EXPECT_EQ(hostsim::ElementCount(), 0);
                ExpectHostMemoryBack();
                return false;
            }
            EXPECT_EQ(hostsim::ElementCount(), 1);
            return true;
        });
        EXPECT_EQ(failures, c.allocations);
        // Clears elements, counters and injected failures so that the next case starts from an
        // empty host.
        ResetHostForTest();
    }
}

// A resource whose host release answers an error or throws frees its blocks one by one and
// reports the failure; nothing leaves its destructor.
TEST_F(ElementResourcesTest, ResourceWhoseHostReleaseFailsFreesItsBlocksAndReportsIt) {
    auto polyline = std::make_shared<PolyLineElement>();
    PolyBuilder2<double> builder(std::vector<glm::dvec2>{{0, 0}, {1, 0}});
    builder.AppendSegment(CircularArc2<double>(1.0, 1.0, 1.0, -kPi / 2, kPi));
    polyline->curve = PolyCurve2<double>(std::move(builder));
    // A fill with one dash and gap line, so writing it involves attribute definitions whose
    // release can be made to fail.
    auto fill = std::make_shared<VectorFillAttribute>();
    fill->name = u"Schraffur";
    FillLineItem item;
    item.dashes = {1.0};
    item.gaps = {2.0};
    fill->lines = {item};
    struct Case {
        const char* what;
        std::shared_ptr<PlanObject> object;
        const char* release;
        bool throws;
        const char* report;
    };
    const Case cases[] = {
        {"element memo, error", polyline, "ACAPI_DisposeElemMemoHdls", false,
         "Cannot release an element memo: APIERR_GENERAL\n"},
        {"element memo, exception", polyline, "ACAPI_DisposeElemMemoHdls", true,
         "Cannot release an element memo: Injected exception in ACAPI_DisposeElemMemoHdls\n"},
        {"attribute definitions, error", fill, "ACAPI_DisposeAttrDefsHdlsExt", false,
         "Cannot release attribute definitions: APIERR_GENERAL\n"},
        {"attribute definitions, exception", fill, "ACAPI_DisposeAttrDefsHdlsExt", true,
         "Cannot release attribute definitions: Injected exception in "
         "ACAPI_DisposeAttrDefsHdlsExt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty report log and only its own injected failure.
        ResetHostForTest();
        if (c.throws)
            hostsim::ThrowFromCall(c.release);
        else
            hostsim::FailCall(c.release, APIERR_GENERAL);
        SynchronizationContext ctx;
        SyncResult result{};
        InCommand([&] { result = ctx.Model2API(c.object); });
        // A failed release does not undo the write; the result stays Created.
        EXPECT_EQ(result, SyncResult::Created);
        // The release is tried once, with no retry.
        EXPECT_EQ(hostsim::CallCount(c.release), 1);
        // Even after the failed release, every block is back.
        ExpectHostMemoryBack();
        std::vector<std::string> report;
        for (const hostsim::ReportEntry& entry : hostsim::ReportLog())
            report.push_back(entry.Utf8());
        // Exactly one report line per failure, with the host error name or the exception text.
        EXPECT_THAT(report, ElementsAre(c.report));
    }
}

// ---- Arcs ----

struct ArcCase {
    // start and sweep describe the model arc; begAng and endAng are the expected host angles,
    // normalised into the range 0 to 2 pi.
    const char* what;
    double start;
    double sweep;
    double begAng;
    double endAng;
};
// Traces: 3pi/2 plus pi ends at 5pi/2, stored as pi/2; a clockwise sweep is turned round, so 0
// with -pi/2 becomes begin 3pi/2 and end 0, and 5pi/2 with -pi ends at 3pi/2, giving begin 3pi/2
// and end pi/2.
const ArcCase kArcCases[] = {
    {"counter-clockwise, inside one turn", kPi / 4, kPi / 2, kPi / 4, 3 * kPi / 4},
    {"counter-clockwise over angle 0", 3 * kPi / 2, kPi, 3 * kPi / 2, kPi / 2},
    {"counter-clockwise from a negative start", -kPi / 2, kPi, 3 * kPi / 2, kPi / 2},
    {"clockwise from angle 0", 0.0, -kPi / 2, 3 * kPi / 2, 0.0},
    {"clockwise from beyond one turn", 5 * kPi / 2, -kPi, 3 * kPi / 2, kPi / 2},
    {"clockwise inside one turn", kPi, -kPi / 4, 3 * kPi / 4, kPi},
};

TEST_F(ElementResourcesTest, ArcRunsCounterClockwiseFromBeginToEndAsTheModelArcDoes) {
    for (const ArcCase& c : kArcCases) {
        SCOPED_TRACE(c.what);
        auto arc = std::make_shared<ArcElement>();
        arc->arc = CircularArc2<double>(2.0, 3.0, 1.5, c.start, c.sweep);
        arc->axisDirection = 0.25;
        arc->axisRatio = 0.5;
        arc->pen = 9;
        const API_ArcType record = Write(arc).record.arc;
        EXPECT_NEAR(record.begAng, c.begAng, 1e-12);
        EXPECT_NEAR(record.endAng, c.endAng, 1e-12);
        // Bounds of the normalisation; in the clockwise case from 0 the end must come out as 0,
        // not 2 pi.
        EXPECT_GE(record.begAng, 0.0);
        EXPECT_LT(record.endAng, 2 * kPi);
        EXPECT_EQ(record.origC, (Pt{2.0, 3.0}));
        EXPECT_EQ(record.r, 1.5);
        EXPECT_EQ(record.mainAxisDir, 0.25);
        EXPECT_EQ(record.ratio, 0.5);
        // The single pen is expected in both blockShort and linePen.
        EXPECT_EQ(record.line.blockShort, 9);
        EXPECT_EQ(record.line.linePen, 9);
    }
}

// Only centre, radius, axis and pen come from the model; the angles and blockInt must survive from
// the defaults.
TEST_F(ElementResourcesTest, CircleKeepsTheDefaultAnglesAndBlock) {
    API_Element defaults;
    std::memset(&defaults, 0, sizeof defaults);
    zulpa::SetTypeId(defaults, API_ElemType_CircleOrEllipse);
    defaults.circle.begAng = 0.5;
    defaults.circle.endAng = 1.5;
    defaults.circle.line.blockInt = 33;
    hostsim::SetElementDefaults(defaults);
    auto circle = std::make_shared<CircleOrEllipseElement>();
    circle->centre = {1.0, -1.0};
    circle->radius = 2.5;
    circle->axisDirection = 0.125;
    circle->axisRatio = 0.75;
    circle->pen = 5;
    // Set to a different value from the default so that an overwrite would show.
    circle->block.number = 99;
    const API_ArcType record = Write(circle).record.circle;
    EXPECT_EQ(record.origC, (Pt{1.0, -1.0}));
    EXPECT_EQ(record.r, 2.5);
    EXPECT_EQ(record.mainAxisDir, 0.125);
    EXPECT_EQ(record.ratio, 0.75);
    EXPECT_EQ(record.line.linePen, 5);
    EXPECT_EQ(record.begAng, 0.5);
    EXPECT_EQ(record.endAng, 1.5);
    EXPECT_EQ(record.line.blockInt, 33);
}

// ---- Lines, texts, hotspots, layers ----

TEST_F(ElementResourcesTest, LineGoesOnItsLayerWithItsDrawOrder) {
    // The line's layer must be written through the same context first, so that its proxy supplies
    // the attribute index.
    auto layer = std::make_shared<LayerAttribute>();
    layer->name = u"Farbe";
    auto line = std::make_shared<LineElement>();
    line->segment = LineSegment<double, 2>(1.0, 2.0, 3.0, 4.0);
    line->layer = layer;
    line->drawOrder = 4;
    line->pen = 2;
    SynchronizationContext ctx;
    InCommand([&] {
        ctx.Model2API(layer);
        EXPECT_EQ(ctx.Model2API(line), SyncResult::Created);
    });
    const auto stored = hostsim::Element(ctx.GetProxy(line).guid);
    ASSERT_TRUE(stored);
    // The header's layer is the index the layer received when written.
    EXPECT_EQ(stored->record.header.layer, ctx.GetProxy(layer).attributeIndex);
    EXPECT_EQ(stored->record.header.drawIndex, 4);
    EXPECT_EQ(stored->record.line.begC, (Pt{1.0, 2.0}));
    EXPECT_EQ(stored->record.line.endC, (Pt{3.0, 4.0}));
    EXPECT_EQ(stored->record.line.line.linePen, 2);
}

// The layer exists in the model but was never written through this context, so the proxy lookup
// fails and the line is not created.
TEST_F(ElementResourcesTest, ElementOnALayerTheContextDoesNotKnowIsNotCreated) {
    auto line = std::make_shared<LineElement>();
    line->layer = std::make_shared<LayerAttribute>();
    SynchronizationContext ctx;
    EXPECT_THAT([&] { InCommand([&] { ctx.Model2API(line); }); },
                ThrowsMessage<lumvex::LumvexException>(StrEq(
                    "SynchronizationContext.GetProxy(): LayerAttribute not imported yet :(")));
    EXPECT_EQ(hostsim::ElementCount(), 0);
}

// Text bytes are stored with a terminating 0; font, anchor and size land in size16, style and
// width.
TEST_F(ElementResourcesTest, TextHoldsItsBytesWithATerminator) {
    auto text = std::make_shared<TextElement>();
    text->text = "abc";
    text->position = {5.0, 6.0};
    text->pen = 3;
    text->font = 12;
    text->anchor = 2;
    text->angle = 0.5;
    text->size = 2.5;
    const hostsim::StoredElement stored = Write(text);
    EXPECT_THAT(stored.parts.textContent, ElementsAre('a', 'b', 'c', 0));
    const API_TextType& record = stored.record.text;
    EXPECT_EQ(record.loc, (Pt{5.0, 6.0}));
    EXPECT_EQ(record.pen, 3);
    EXPECT_EQ(record.size16, 12);
    EXPECT_EQ(record.style, 2);
    EXPECT_EQ(record.angle, 0.5);
    EXPECT_EQ(record.width, 2.5);
    // Set although the test gives no explicit flag value.
    EXPECT_TRUE(record.anchorFlag);
    EXPECT_EQ(record.charCode, 99);
}

TEST_F(ElementResourcesTest, HotspotTakesPositionHeightAndPen) {
    auto hotspot = std::make_shared<HotspotElement>();
    hotspot->position = {7.0, 8.0};
    hotspot->height = 1.25;
    hotspot->pen = 6;
    const API_HotspotType record = Write(hotspot).record.hotspot;
    EXPECT_EQ(record.pos, (Pt{7.0, 8.0}));
    EXPECT_EQ(record.height, 1.25);
    EXPECT_EQ(record.pen, 6);
}

// Writing outside InCommand is refused before any element is created.
TEST_F(ElementResourcesTest, ElementWrittenOutsideACommandIsRefused) {
    auto hotspot = std::make_shared<HotspotElement>();
    SynchronizationContext ctx;
    EXPECT_THAT([&] { ctx.Model2API(hotspot); },
                ThrowsMessage<SyncException>(
                    StrEq("I'm afraid, you forgot to open an undoable session, Pilot!")));
    EXPECT_EQ(hostsim::ElementCount(), 0);
}

// The resource only writes; reading back throws SyncException and reaches no host call.
TEST_F(ElementResourcesTest, ElementsCannotBeReadBack) {
    SynchronizationContext ctx;
    auto hotspot = std::make_shared<HotspotElement>();
    HotspotResource resource;
    try {
        resource.Api2Model(hotspot, ctx, 1);
        ADD_FAILURE() << "no exception";
    } catch (const SyncException& e) {
        EXPECT_EQ(e.code, -7003);
        EXPECT_STREQ(e.what(), "Model2Api or Api2Model synchronization failed!");
    }
    EXPECT_TRUE(hostsim::CallLog().empty());
}

TEST_F(ElementResourcesTest, CreateAnsweringAnExistingObjectChangesItWithEveryFieldMarked) {
    auto hotspot = std::make_shared<HotspotElement>();
    SynchronizationContext ctx;
    // Create answers that the object exists, which makes the resource fall back to a change.
    hostsim::FailCall("ACAPI_Element_Create", APIERR_ATTREXIST);
    SyncResult result{};
    InCommand([&] { result = ctx.Model2API(hotspot); });
    // The record holds no guid of an existing element, so the change finds none.
    EXPECT_EQ(hostsim::CallCount("ACAPI_Element_Change"), 1);
    // The failed change is recorded in the context, with a nonzero code, rather than thrown.
    EXPECT_EQ(result, SyncResult::Failed);
    ASSERT_EQ(ctx.Failures().size(), 1u);
    EXPECT_NE(ctx.Failures()[0].code, NoError);
}

// ---- Default fill ----

TEST_F(ElementResourcesTest, DefaultFillIsTheForegroundFillElseTheFirstSolidElseOne) {
    // Chooses the fill index for hatches and zones: a fill with a foreground name, else the first
    // solid fill, else 1.
    struct Fill {
        API_FillSubtype subtype;
        const char* name8; // nullptr: an emptied slot
    };
    struct Case {
        const char* what;
        std::vector<Fill> fills;
        Int32 expected;
    };
    // Indices are 1-based slot positions, and emptied slots still take a position: the foreground
    // fill in slot 7 beats the solid in 3; in the third case "Foreground pen" does not match, so
    // the solid in slot 4 is chosen; in the fourth, the emptied slot 1 is passed over for 2.
    const Case cases[] = {
        {"foreground fill in capitals after a solid fill",
         {{APIFill_Vector, "a"},
          {APIFill_Vector, "b"},
          {APIFill_Solid, "Vollton"},
          {APIFill_Vector, "d"},
          {APIFill_Vector, "e"},
          {APIFill_Vector, "f"},
          {APIFill_Vector, "FOREGROUND"}},
         7},
        {"the German name in any case", {{APIFill_Vector, "nur vordergrund-stift"}}, 1 + 0},
        {"no such name: the first solid fill",
         {{APIFill_Vector, "a"},
          {APIFill_Vector, nullptr},
          {APIFill_Vector, "Foreground pen"},
          {APIFill_Solid, "Vollton"}},
         4},
        {"an emptied slot is skipped", {{APIFill_Solid, nullptr}, {APIFill_Solid, "Vollton"}}, 2},
        {"neither: index 1", {{APIFill_Vector, "a"}, {APIFill_Symbol, "b"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHostForTest();
        int n = 0;
        for (const Fill& f : c.fills) {
            if (f.name8 == nullptr)
                hostsim::AddDeletedSlot(API_AttrType_Fill);
            else
                hostsim::AddFill(f.subtype, u"fill " + std::u16string(1, char16_t(u'a' + n)),
                                 f.name8);
            ++n;
        }
        // Both static helpers and an actual hatch write have to agree on the index.
        EXPECT_EQ(HatchResource::GetDefaultFillIndex(), c.expected);
        EXPECT_EQ(ZoneResource::GetDefaultFillIndex(), c.expected);
        EXPECT_EQ(Write(SquareHatch(false)).record.hatch.fillInd, c.expected);
    }
}

// ---- Zones ----

class ZoneResourceTest : public ElementResourcesTest {
protected:
    // Registers a library part with a real and a text parameter; the category's stampName equals
    // this part's name, so a zone in that category resolves to stampIndex.
    void SetUp() override {
        ElementResourcesTest::SetUp();
        hostsim::LibPartDefinition stamp;
        stamp.name = u"Raumstempel";
        hostsim::LibPartParameter height;
        height.name = "height";
        height.real = 2.5;
        hostsim::LibPartParameter label;
        label.typeID = API_ParType_Text;
        label.name = "label";
        stamp.parameters = {height, label};
        stampIndex = hostsim::AddLibraryPart(stamp);
        category = std::make_shared<ZoneCategoryAttribute>();
        category->name = u"Wohnen";
        category->stampName = u"Raumstempel";
    }

    // A triangle in the fixture's category with all record values set, so each test changes only
    // what it checks.
    std::shared_ptr<ZoneElement> Zone() {
        auto zone = std::make_shared<ZoneElement>();
        zone->category = category;
        zone->shape = Shape2<double>(PolygonLoop({{0, 0}, {5, 0}, {5, 3}}));
        zone->zoneName = u"Wohnzimmer";
        zone->zoneNumber = u"1.01";
        zone->stampPosition = {2.0, 1.0};
        zone->pen = 8;
        zone->recordValue2 = 22;
        zone->recordValue3 = 33;
        zone->recordFlag = 4;
        zone->recordNumber = 12.5;
        return zone;
    }

    // Writes the category, then the zone, through one context.
    hostsim::StoredElement WriteZone(const std::shared_ptr<ZoneElement>& zone) {
        SynchronizationContext ctx;
        SyncResult result{};
        InCommand([&] {
            // The category goes first so that the zone can find its proxy in the same context.
            ctx.Model2API(category);
            result = ctx.Model2API(zone);
        });
        EXPECT_EQ(result, SyncResult::Created);
        const auto stored = hostsim::Element(ctx.GetProxy(zone).guid);
        if (!stored)
            throw std::runtime_error("no zone stored");
        // Kept so tests can compare the zone's catInd with it.
        categoryIndex = ctx.GetProxy(category).attributeIndex;
        return *stored;
    }

    // Reads paramBytes as an array of host parameter records; i must be below paramBytes.size() /
    // sizeof(API_AddParType).
    static const API_AddParType& Parameter(const hostsim::StoredElement& zone, std::size_t i) {
        return reinterpret_cast<const API_AddParType*>(zone.parts.paramBytes.data())[i];
    }

    Int32 stampIndex = 0;
    Int32 categoryIndex = 0;
    std::shared_ptr<ZoneCategoryAttribute> category;
};

TEST_F(ZoneResourceTest, ZoneRefersToItsCategoryAndStampAndSetsTheStampsParameters) {
    auto zone = Zone();
    // The two parameters are addressed differently, height by name and label by index 1, and both
    // must reach the stamp's parameters.
    GDLParameter height;
    height.name = "height";
    height.numbers = {{3.5}};
    GDLParameter label;
    label.index = 1;
    label.texts = {{u"K\u00FCche"}};
    zone->parameters = {height, label};
    const hostsim::StoredElement stored = WriteZone(zone);
    const API_ZoneType& record = stored.record.zone;
    EXPECT_EQ(record.catInd, categoryIndex);
    EXPECT_EQ(record.libInd, stampIndex);
    EXPECT_EQ(hostsim::FieldText(record.roomName), u"Wohnzimmer");
    EXPECT_EQ(hostsim::FieldText(record.roomNumber), u"1.01");
    EXPECT_EQ(record.stampPos, (Pt{2.0, 1.0}));
    EXPECT_EQ(record.pen, 8);
    EXPECT_EQ(record.value2, 22);
    EXPECT_EQ(record.value3, 33);
    EXPECT_EQ(record.value8, 4);
    EXPECT_EQ(record.value, 12.5);
    EXPECT_TRUE(record.flag1);
    EXPECT_TRUE(record.flag2);
    EXPECT_FALSE(record.flag3);
    EXPECT_TRUE(record.flag4);
    EXPECT_TRUE(record.flag5);
    // No foreground or solid fill exists here, so the default fill rule falls back to 1.
    EXPECT_EQ(record.fillInd, 1);
    // Three vertices plus the repeated first one.
    EXPECT_EQ(record.poly.nCoords, 4);
    EXPECT_THAT(stored.parts.pends, ElementsAre(0, 4));
    // Two parameter records, one for each parameter of the library part.
    ASSERT_EQ(stored.parts.paramBytes.size(), 2 * sizeof(API_AddParType));
    EXPECT_EQ(Parameter(stored, 0).value.real, 3.5);
    EXPECT_EQ(hostsim::FieldText(Parameter(stored, 1).value.uStr), u"K\u00FCche");
}

TEST_F(ZoneResourceTest, ZoneIsCreatedWithoutParametersWhenTheStampsCannotBeRead) {
    auto zone = Zone();
    GDLParameter height;
    height.name = "height";
    height.numbers = {{3.5}};
    zone->parameters = {height};
    // Reading the stamp's parameters fails only for the zone's own call.
    hostsim::FailCall("ACAPI_LibPart_GetParams", APIERR_BADINDEX, 1, 1); // the zone's call
    const hostsim::StoredElement stored = WriteZone(zone);
    // The zone is still created, with the stamp but without parameters.
    EXPECT_TRUE(stored.parts.paramBytes.empty());
    EXPECT_EQ(stored.record.zone.libInd, stampIndex);
}

TEST_F(ZoneResourceTest, StampParametersOfTheDefaultsAreReleasedBeforeTheyAreReplaced) {
    API_Element defaults;
    std::memset(&defaults, 0, sizeof defaults);
    zulpa::SetTypeId(defaults, API_ElemType_Zone);
    hostsim::ElementParts defaultParts;
    // Three parameter records in the defaults, so a result of two shows they were replaced by the
    // stamp's own.
    defaultParts.paramBytes.assign(3 * sizeof(API_AddParType), 0);
    hostsim::SetElementDefaults(defaults, defaultParts);

    const hostsim::StoredElement stored = WriteZone(Zone());
    EXPECT_EQ(stored.parts.paramBytes.size(), 2 * sizeof(API_AddParType)) << "the stamp's own";
    ExpectHostMemoryBack(); // the defaults' handle was not lost
}

TEST_F(ZoneResourceTest, ZoneNameAndNumberTakeUpToTheirLimits) {
    struct Case {
        const char* what;
        std::size_t nameLength;
        std::size_t numberLength;
        bool fits;
    };
    // Each limit is tested at its value and one unit over: 256 for the name, 32 for the number.
    const Case cases[] = {
        {"name of 256 units", 256, 4, true},
        {"name of 257 units", 257, 4, false},
        {"number of 32 units", 10, 32, true},
        {"number of 33 units", 10, 33, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto zone = Zone();
        zone->zoneName = std::u16string(c.nameLength, u'n');
        zone->zoneNumber = std::u16string(c.numberLength, u'1');
        // Taken per case, since the zones that fit stay stored across cases.
        const int before = hostsim::ElementCount();
        if (c.fits) {
            const API_ZoneType record = WriteZone(zone).record.zone;
            EXPECT_EQ(hostsim::FieldText(record.roomName), zone->zoneName);
            EXPECT_EQ(hostsim::FieldText(record.roomNumber), zone->zoneNumber);
        } else {
            SynchronizationContext ctx;
            EXPECT_THAT(
                [&] {
                    InCommand([&] {
                        ctx.Model2API(category);
                        ctx.Model2API(zone);
                    });
                },
                ThrowsMessage<lumvex::LumvexException>(StrEq("CopyString: limit exceeded!")));
            // A name or number over its limit throws before any element is created.
            EXPECT_EQ(hostsim::ElementCount(), before);
        }
        ExpectHostMemoryBack();
    }
}

TEST_F(ZoneResourceTest, ZoneNeedsACategoryThatTheContextKnows) {
    struct Case {
        const char* what;
        bool withCategory;
        const char* message;
    };
    // A missing category and one never written through this context fail with different messages
    // from the proxy lookup.
    const Case cases[] = {
        {"no category", false, "SynchronizationContext.GetProxy(): obj is null!"},
        {"category not written through this context", true,
         "SynchronizationContext.GetProxy(): ZoneCategoryAttribute not imported yet :("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto zone = Zone();
        if (!c.withCategory)
            zone->category.reset();
        SynchronizationContext ctx;
        EXPECT_THAT([&] { InCommand([&] { ctx.Model2API(zone); }); },
                    ThrowsMessage<lumvex::LumvexException>(StrEq(c.message)));
        EXPECT_EQ(hostsim::ElementCount(), 0);
        ExpectHostMemoryBack();
    }
}

} // namespace
