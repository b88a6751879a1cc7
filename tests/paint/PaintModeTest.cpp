// PaintModeTest.cpp: paint mode end to end through the host: clicked 3D points repaint the
// expected surface fields of every element kind with both paint methods, one undoable command
// per click with the floor plan current and groups suspended, and the conditions that end it.
#include "controllers/PaintMode.hpp"

#include "PaintFixture.hpp"
#include "hostsim/Selectors.hpp"
#include "lumvex/Exceptions.hpp"
#include "support/HostSetup.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace {

using pelmo::dialogs::PaintMethod;

// One row of a face table: the name goes to SCOPED_TRACE, the point goes unchanged to
// hostsim::ClickAt, and the fields are compared with PaintedFields, so they must be listed in
// ascending order.
struct FaceCase {
    const char* name;
    API_Coord3D point;
    std::vector<int> fields; // from 1
};

// Adds table-driven helpers. Every case starts from a fresh host, because the undo log, the
// element store and the click queue carry over from one run to the next, and ExpectOneRepaint
// requires exactly one entry.
class PaintModeTest : public PaintFixture {
protected:
    // One click at each case's point repaints exactly its fields, in one "RePaint surface"
    // command made on the floor plan with groups suspended, with host memory given back.
    void ExpectFaces(API_Guid (*make)(PaintModeTest&), const std::vector<FaceCase>& cases) {
        for (const FaceCase& c : cases) {
            SCOPED_TRACE(c.name);
            // The reset comes before the element is built, so the undo log holds only this case's
            // command.
            ResetHostForTestAgain();
            // The maker is called after the reset so that the element lives in the fresh host. It
            // receives the fixture in case it needs the fixture's members.
            const API_Guid guid = make(*this);
            const API_Element before = Record(guid);
            // Taken after the element exists, so only what paint mode takes during the click is
            // compared afterwards.
            const HostMemory memory;
            Run({hostsim::ClickAt(c.point.x, c.point.y, c.point.z)});
            ExpectOneRepaint();
            // PaintedFields compares only attributeIndex. Fields that already held the paint index
            // would also be listed, which is why every maker starts its fields at Surface(1).
            EXPECT_EQ(PaintedFields(guid), c.fields);
            // A byte compare of the whole record catches any other member the repaint touched,
            // such as the overridden flag of an unlisted field.
            EXPECT_TRUE(SameBytes(Record(guid), Painted(before, c.fields)))
                << "nothing but the expected fields changes";
            // A handle, pointer, heap location or mesh body that paint mode did not release shows
            // up as a higher count here.
            EXPECT_TRUE(HostMemory() == memory);
        }
    }

    // A fresh host and fixture for the next case of a table.
    void ResetHostForTestAgain() {
        ResetHostForTest();
        // SetUp runs again so that the Old, Other and paint materials exist in the fresh host and
        // paintIndex and its siblings are reassigned. It also sets keepClicking back to true after
        // a case that cleared it.
        SetUp();
    }

    void ExpectOneRepaint() {
        // This is an ASSERT so that indexing [0] below never runs on an empty log.
        ASSERT_EQ(hostsim::UndoLog().size(), 1u);
        const hostsim::UndoEntry& entry = hostsim::UndoLog()[0];
        EXPECT_EQ(entry.NameUtf8(), "RePaint surface");
        EXPECT_EQ(entry.result, NoError);
        // The command holds exactly one host call, which is checked before the call is indexed.
        ASSERT_EQ(entry.changes.size(), 1u);
        EXPECT_EQ(entry.changes[0].call, "ACAPI_Element_Change");
        EXPECT_EQ(entry.changes[0].database, 1);
        // Groups were suspended during the change but are no longer suspended afterwards, so paint
        // mode resumed them around the single click.
        EXPECT_TRUE(entry.changes[0].groupsSuspended);
        EXPECT_EQ(hostsim::CurrentDatabase(), 1);
        EXPECT_FALSE(hostsim::GroupsSuspended());
    }
};

// A wall along +x from (0, 0) to (4, 0), 0.3 thick to its right (y from -0.3 to 0), 3 high.
template <bool flipped> API_Guid MakeWall(PaintModeTest&) {
    // The template parameter gives a plain function pointer for each orientation, which is the
    // type ExpectFaces takes.
    return AddWall({0, 0}, {4, 0}, flipped, 1, 1, 1);
}

// At y = -0.15 the point sits mid-thickness. z = 3 is the top, z = 0 the bottom, and x = 0 and x =
// 4 are the two ends. All of them map to the third field (sideSurface in SurfaceFields order)
// whether or not the wall is flipped.
const std::vector<FaceCase> kWallFaces = {
    {"top", {2, -0.15, 3}, {3}},
    {"bottom", {2, -0.15, 0}, {3}},
    {"end face at the start", {0, -0.15, 1.5}, {3}},
    {"end face at the end", {4, -0.15, 1.5}, {3}},
};

} // namespace

TEST_F(PaintModeTest, WallFacesByTheirSideOfTheReferenceLine) {
    std::vector<FaceCase> plain = kWallFaces;
    // y = 0 is the reference line, which maps to refSurface, field 1.
    plain.push_back({"face on the reference line (left of it)", {2, 0, 1.5}, {1}});
    plain.push_back({"opposite face (right of it)", {2, -0.3, 1.5}, {2}});
    ExpectFaces(MakeWall<false>, plain);

    std::vector<FaceCase> flipped = kWallFaces;
    // Flipping swaps fields 1 and 2, while the base rows stay on field 3.
    flipped.push_back({"face on the reference line, flipped", {2, 0, 1.5}, {2}});
    flipped.push_back({"opposite face, flipped", {2, -0.3, 1.5}, {1}});
    ExpectFaces(MakeWall<true>, flipped);
}

// The same points land in different fields because SurfaceFields orders a slab as top, side,
// bottom but a shell as bottom, side, top.
TEST_F(PaintModeTest, ThreeSurfaceKindsByTheirFaceNormal) {
    const std::vector<FaceCase> slab = {
        {"top", {1, 1, 1}, {1}}, {"bottom", {1, 1, 0}, {3}}, {"side", {2, 1, 0.5}, {2}}};
    ExpectFaces([](PaintModeTest&) { return AddSlab(Box(0, 0, 0, 2, 2, 1), 1, 1, 1); }, slab);

    const std::vector<FaceCase> shell = {
        {"top", {1, 1, 1}, {3}}, {"bottom", {1, 1, 0}, {1}}, {"side", {1, 0, 0.5}, {2}}};
    ExpectFaces(
        [](PaintModeTest&) { return AddSlab(Box(0, 0, 0, 2, 2, 1), 1, 1, 1, API_ElemType_Shell); },
        shell);
}

namespace {

// A roof box from z 0 to 1 whose record gives h = t / cos(a) + z0 (- tan(a) d when k1 = k2 = 1).
API_Guid AddRoof(double t, double a, double z0, Int32 k1, Int32 k2, double d) {
    API_Element e{};
    SetType(e.header, API_ElemType_Roof);
    // All three fields start at one index, so any field the repaint sets to paintIndex stands out.
    e.roof.topSurface = e.roof.bottomSurface = e.roof.sideSurface = Surface(1);
    e.roof.thickness = t;
    e.roof.slopeAngle = a;
    e.roof.height = z0;
    e.roof.k1 = k1;
    e.roof.k2 = k2;
    e.roof.d = d;
    hostsim::ElementGeometry g;
    // The prism does not depend on thickness or slope, so h comes only from the record values set
    // above.
    g.prism = Box(0, 0, 0, 2, 2, 1);
    return hostsim::AddElement(e, {}, g);
}

} // namespace

TEST_F(PaintModeTest, RoofFacesBelowTheComputedHeightGetTheSecondField) {
    // h = 0.5: below it the second field whatever the normal; above it the top the first and
    // every other face the third.
    const std::vector<FaceCase> flat = {
        {"bottom", {1, 1, 0}, {2}},
        {"side below h", {2, 1, 0.25}, {2}},
        {"side above h", {2, 1, 0.75}, {3}},
        {"side within 1e-5 below h", {2, 1, 0.5 - 0.5e-5}, {3}},
        {"top", {1, 1, 1}, {1}},
    };
    // With t = 0.5 and a = 0, cos(a) = 1, so h = 0.5 / 1 + 0 = 0.5. k1 = k2 = 0 means nothing is
    // subtracted.
    ExpectFaces([](PaintModeTest&) { return AddRoof(0.5, 0.0, 0.0, 0, 0, 0.0); }, flat);

    // t / cos(a) = 1 with a = pi / 3 and t = 0.5; k1 = k2 = 1 takes tan(a) * d = 0.5 off: h = 0.5.
    const std::vector<FaceCase> sloped = {
        {"side below h", {2, 1, 0.4}, {2}},
        {"side above h", {2, 1, 0.6}, {3}},
    };
    ExpectFaces(
        [](PaintModeTest&) {
            // d = 0.5 / tan(a), so tan(a) * d = 0.5 and h = 0.5 / 0.5 - 0.5 = 0.5.
            return AddRoof(0.5, std::acos(0.5), 0.0, 1, 1, 0.5 / std::tan(std::acos(0.5)));
        },
        sloped);
    // Only k1 = k2 = 1 subtracts: h stays 1, so a side at 0.6 is below it.
    ExpectFaces(
        [](PaintModeTest&) {
            return AddRoof(0.5, std::acos(0.5), 0.0, 1, 0, 0.5 / std::tan(std::acos(0.5)));
        },
        {{"side at 0.6, h = 1", {2, 1, 0.6}, {2}}, {"top", {1, 1, 1}, {1}}});
}

namespace {

// The structure is a template parameter so that each value gives a captureless function that
// ExpectFaces can take.
template <Int16 structure> API_Guid MakeMesh(PaintModeTest&) {
    API_Element e{};
    SetType(e.header, API_ElemType_Mesh);
    e.mesh.topSurface = e.mesh.bottomSurface = e.mesh.sideSurface = Surface(1);
    e.mesh.structure = structure;
    hostsim::ElementGeometry g;
    g.prism = Box(0, 0, 0, 2, 2, 1);
    return hostsim::AddElement(e, {}, g);
}

} // namespace

TEST_F(PaintModeTest, MeshFacesByTheirNormalAndStructure) {
    const std::vector<FaceCase> structure1 = {
        {"top", {1, 1, 1}, {1}}, {"bottom", {1, 1, 0}, {3}}, {"side", {2, 1, 0.5}, {2}}};
    ExpectFaces(MakeMesh<1>, structure1);
    // Structure 0 maps its faces exactly as structure 1 does.
    ExpectFaces(MakeMesh<0>, structure1);
    // With structure 2 the bottom goes to field 1 together with the top. With structure 3 (next)
    // every face does.
    ExpectFaces(MakeMesh<2>,
                {{"top", {1, 1, 1}, {1}}, {"bottom", {1, 1, 0}, {1}}, {"side", {2, 1, 0.5}, {2}}});
    ExpectFaces(MakeMesh<3>,
                {{"top", {1, 1, 1}, {1}}, {"bottom", {1, 1, 0}, {1}}, {"side", {2, 1, 0.5}, {1}}});
}

namespace {

// A five-surface box 4 long along +x (its direction) and 2 deep, 1 high.
API_Guid MakeFiveSurface(PaintModeTest&) {
    API_Element e{};
    SetType(e.header, API_ElemType_FiveSurface);
    for (auto& s : e.fiveSurface.surfaces)
        s = Surface(1);
    // The direction runs along +x over the box's full length of 4, so "left" is the y = 2 face and
    // "right" is the y = 0 face.
    e.fiveSurface.direction = {4, 0};
    hostsim::ElementGeometry g;
    g.prism = Box(0, 0, 0, 4, 2, 1);
    return hostsim::AddElement(e, {}, g);
}

API_Guid MakeOneSurface(PaintModeTest&) {
    API_Element e{};
    SetType(e.header, API_ElemType_OneSurface);
    e.oneSurface.surface = Surface(1);
    hostsim::ElementGeometry g;
    g.prism = Box(0, 0, 0, 2, 2, 1);
    return hostsim::AddElement(e, {}, g);
}

} // namespace

TEST_F(PaintModeTest, FiveAndOneSurfaceKinds) {
    // The field numbers follow the five-surface array order: left 1, top 2, right 3, bottom 4,
    // both ends 5.
    ExpectFaces(MakeFiveSurface, {{"top", {1, 1, 1}, {2}},
                                  {"bottom", {1, 1, 0}, {4}},
                                  {"face left of the direction", {2, 2, 0.5}, {1}},
                                  {"face right of the direction", {2, 0, 0.5}, {3}},
                                  {"face at the start", {0, 1, 0.5}, {5}},
                                  {"face at the end", {4, 1, 0.5}, {5}}});
    // A one-surface element has a single field, so every face maps to it.
    ExpectFaces(MakeOneSurface, {{"top", {1, 1, 1}, {1}}, {"side", {2, 1, 0.5}, {1}}});
}

TEST_F(PaintModeTest, WholeElementPaintsEveryFieldOfItsKind) {
    struct Case {
        const char* name;
        // A plain function pointer, so the captureless lambdas below convert to it.
        API_Guid (*make)(PaintModeTest&);
        std::vector<int> fields;
    };
    const Case cases[] = {
        {"wall", MakeWall<false>, {1, 2, 3}},
        {"flipped wall", MakeWall<true>, {1, 2, 3}},
        {"slab", [](PaintModeTest&) { return AddSlab(Box(0, 0, 0, 2, 2, 1), 1, 1, 1); }, {1, 2, 3}},
        {"shell",
         [](PaintModeTest&) { return AddSlab(Box(0, 0, 0, 2, 2, 1), 1, 1, 1, API_ElemType_Shell); },
         {1, 2, 3}},
        {"roof", [](PaintModeTest&) { return AddRoof(0.5, 0, 0, 0, 0, 0); }, {1, 2, 3}},
        {"mesh of structure 1", MakeMesh<1>, {1, 2, 3}},
        {"mesh of structure 2", MakeMesh<2>, {1, 2}},
        {"mesh of structure 3", MakeMesh<3>, {1}},
        {"five-surface element", MakeFiveSurface, {1, 2, 3, 4, 5}},
        {"one-surface element", MakeOneSurface, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHostForTestAgain();
        // The method is set on every pass, before the element is made and the click is run.
        Method(PaintMethod::WholeElement);
        const API_Guid guid = c.make(*this);
        const API_Element before = Record(guid);
        const HostMemory memory;
        // Clicked on the bottom face: the method, not the face, decides.
        Run({hostsim::ClickOn(guid, 0, 1)});
        ExpectOneRepaint();
        EXPECT_EQ(PaintedFields(guid), c.fields);
        EXPECT_TRUE(SameBytes(Record(guid), Painted(before, c.fields)));
        EXPECT_TRUE(HostMemory() == memory);
    }
}

// A structure-4 mesh painted whole makes no command, leaves its record unchanged and ends paint
// mode before the slab click is consumed.
TEST_F(PaintModeTest, AMeshOfAnotherStructurePaintedWholeEndsPaintMode) {
    Method(PaintMethod::WholeElement);
    const API_Guid mesh = MakeMesh<4>(*this);
    // The slab at x 5 to 6 gives the second click a real target. A click left in the queue
    // therefore shows that paint mode stopped, not that the click missed.
    const API_Guid slab = AddSlab(Box(5, 0, 0, 6, 1, 1), 1, 1, 1);
    const API_Element before = Record(mesh);
    Run({hostsim::ClickOn(mesh, 0, 0), hostsim::ClickOn(slab, 0, 0)});
    // The log is empty, so not even an empty command was opened.
    EXPECT_TRUE(hostsim::UndoLog().empty());
    EXPECT_TRUE(SameBytes(Record(mesh), before));
    EXPECT_EQ(hostsim::QueuedClicks(), 1) << "the next click is not asked for";
}

// ---- Windows, doors, skylights, objects and lamps ----

namespace {

API_Guid AddLibPartElement(API_ElemTypeID type, Int32 libInd,
                           const std::vector<API_AddParType>& parameters) {
    API_Element e{};
    SetType(e.header, type);
    // Which member of the record carries libInd depends on the type: object and lamp use the
    // object member, while window, door and skylight use the window member.
    if (type == API_ElemType_Object || type == API_ElemType_Lamp)
        e.object.libInd = libInd;
    else
        e.window.libInd = libInd;
    hostsim::ElementParts parts;
    // The parameters are stored as their raw bytes, which StoredParameters later reads back the
    // same way.
    parts.paramBytes = ParameterBytes(parameters);
    hostsim::ElementGeometry g;
    g.prism = Box(0, 0, 0, 1, 1, 1);
    // The body material is 3D material 1. Tests that rename material 1 rely on this.
    g.material = 1;
    return hostsim::AddElement(e, parts, g);
}

} // namespace

TEST_F(PaintModeTest, LibraryPartElementsRepaintTheirMaterialParameters) {
    // The bodies' polygons show the material parameters in turn: top A, bottom B, sides A, B...
    const API_ElemTypeID types[] = {API_ElemType_Window, API_ElemType_Door, API_ElemType_Skylight,
                                    API_ElemType_Object, API_ElemType_Lamp};
    struct Case {
        const char* name;
        PaintMethod method;
        API_Coord3D point;
        std::vector<bool> painted; // per parameter
    };
    // "width" holds Old's value but has type 1, not the material type, so it is never painted. A
    // click showing Old paints matA and matA2, a click showing Other paints only matB, and the
    // whole element paints all three material parameters.
    const Case cases[] = {
        {"clicked surface showing Old",
         PaintMethod::ClickedSurface,
         {0.5, 0.5, 1},
         {true, false, false, true}},
        {"clicked surface showing Other",
         PaintMethod::ClickedSurface,
         {0.5, 0.5, 0},
         {false, false, true, false}},
        {"whole element", PaintMethod::WholeElement, {0.5, 0.5, 1}, {true, false, true, true}},
    };
    for (API_ElemTypeID type : types)
        for (const Case& c : cases) {
            // The element type is printed as its number.
            SCOPED_TRACE(std::to_string(type) + ": " + c.name);
            ResetHostForTestAgain();
            Method(c.method);
            // The parameters are built after the reset because SetUp reassigns oldMaterial and
            // otherMaterial.
            const std::vector<API_AddParType> parameters = {
                Parameter("matA", oldMaterial), Parameter("width", oldMaterial, 1),
                Parameter("matB", otherMaterial), Parameter("matA2", oldMaterial)};
            const API_Guid guid = AddLibPartElement(type, 1, parameters);
            const API_Element before = Record(guid);
            const HostMemory memory;
            Run({hostsim::ClickAt(c.point.x, c.point.y, c.point.z)});
            ExpectOneRepaint();
            const std::vector<API_AddParType> after = StoredParameters(guid);
            ASSERT_EQ(after.size(), parameters.size());
            for (std::size_t i = 0; i < after.size(); ++i)
                EXPECT_EQ(after[i].value.real, c.painted[i] ? paintIndex : parameters[i].value.real)
                    << "parameter " << i;
            // Only the memo's parameters change. The element record stays byte for byte the same.
            EXPECT_TRUE(SameBytes(Record(guid), before));
            EXPECT_TRUE(HostMemory() == memory);
        }
}

// Both cases still make one "RePaint surface" command with a single change, but the stored
// parameters come back unchanged.
TEST_F(PaintModeTest, LibraryPartElementsWithoutPartOrParametersGetAnEmptyChange) {
    struct Case {
        const char* name;
        Int32 libInd;
        std::vector<API_AddParType> parameters;
    };
    const Case cases[] = {
        {"no library part", -1, {Parameter("mat", 1)}},
        {"no parameters", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHostForTestAgain();
        const API_Guid door = AddLibPartElement(API_ElemType_Door, c.libInd, c.parameters);
        Run({hostsim::ClickAt(0.5, 0.5, 1)});
        ExpectOneRepaint();
        const std::vector<API_AddParType> after = StoredParameters(door);
        ASSERT_EQ(after.size(), c.parameters.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].value.real, c.parameters[i].value.real);
    }
}

TEST_F(PaintModeTest, AClickedMaterialThatIsNoPaintMaterialEndsPaintMode) {
    const API_Guid object = AddLibPartElement(API_ElemType_Object, 1, {Parameter("mat", 1)});
    // Renames body material 1, which is the one the click sees, to a paint-style name that no
    // paint material of the project has.
    hostsim::Rename3DMaterial(1, "Pelmo|P9|T02|Foreign");
    const HostMemory memory;
    CapturedStdErr err;
    // Only one prompt is answered. The second queued click is left over, which shows that paint
    // mode ended.
    Run({hostsim::ClickAt(0.5, 0.5, 1), hostsim::ClickAt(0.5, 0.5, 1)});
    EXPECT_EQ(err.Text(),
              "Paint mode: the clicked surface's material is not a paint material of the "
              "project.\n");
    EXPECT_TRUE(hostsim::UndoLog().empty());
    // The parameter still holds 3D material 1's index, so nothing was written.
    EXPECT_EQ(StoredParameters(object)[0].value.real, 1.0);
    EXPECT_EQ(hostsim::QueuedClicks(), 1);
    EXPECT_TRUE(HostMemory() == memory);
}

// A column or beam click makes a command that changes nothing, and paint mode goes on to paint the
// slab with the next click.
TEST_F(PaintModeTest, ColumnsAndBeamsMakeAnEmptyCommandAndPaintModeGoesOn) {
    for (API_ElemTypeID type : {API_ElemType_Column, API_ElemType_Beam}) {
        SCOPED_TRACE(type);
        ResetHostForTestAgain();
        API_Element e{};
        SetType(e.header, type);
        hostsim::ElementGeometry g;
        g.prism = Box(0, 0, 0, 1, 1, 3);
        g.material = 1;
        const API_Guid guid = hostsim::AddElement(e, {}, g);
        const API_Element before = Record(guid);
        const API_Guid slab = AddSlab(Box(5, 0, 0, 6, 1, 1), 1, 1, 1);
        // (0.5, 0.5, 3) is the top of the 3-high column or beam box, and (5.5, 0.5, 1) is the
        // slab's top.
        Run({hostsim::ClickAt(0.5, 0.5, 3), hostsim::ClickAt(5.5, 0.5, 1)});
        ASSERT_EQ(hostsim::UndoLog().size(), 2u);
        for (const auto& entry : hostsim::UndoLog())
            EXPECT_EQ(entry.NameUtf8(), "RePaint surface");
        EXPECT_TRUE(SameBytes(Record(guid), before));
        EXPECT_EQ(PaintedFields(slab), std::vector<int>{1});
    }
}

// ---- One command per click; the host state around it ----

TEST_F(PaintModeTest, EachClickIsOneCommandAndTheHostStateIsRestoredAfterIt) {
    const API_Guid wall = AddWall({0, 0}, {4, 0}, false, 1, 1, 1);
    // Both elements are built once and shared by both cases, so state builds up across the loop;
    // undoBefore measures each pass.
    const API_Guid slab = AddSlab(Box(10, 0, 0, 12, 2, 1), 1, 1, 1);
    struct Case {
        const char* name;
        Int32 database;
        bool suspended;
    };
    const Case cases[] = {
        {"floor plan, groups not suspended", 1, false},
        {"another database, groups suspended", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostsim::SetCurrentDatabase(c.database);
        // Sets the state that paint mode must put back after each click.
        hostsim::SetGroupsSuspended(c.suspended);
        const std::size_t undoBefore = hostsim::UndoLog().size();
        const HostMemory memory;
        Run({hostsim::ClickAt(2, 0, 1.5), hostsim::ClickAt(11, 1, 1),
             hostsim::ClickAt(2, -0.3, 1)});
        ASSERT_EQ(hostsim::UndoLog().size(), undoBefore + 3);
        for (std::size_t i = undoBefore; i < hostsim::UndoLog().size(); ++i) {
            const hostsim::UndoEntry& entry = hostsim::UndoLog()[i];
            EXPECT_EQ(entry.NameUtf8(), "RePaint surface");
            ASSERT_EQ(entry.changes.size(), 1u);
            // Whatever the starting state, each change runs on database 1 with groups suspended.
            EXPECT_EQ(entry.changes[0].database, 1);
            EXPECT_TRUE(entry.changes[0].groupsSuspended);
        }
        EXPECT_EQ(hostsim::CurrentDatabase(), c.database);
        EXPECT_EQ(hostsim::GroupsSuspended(), c.suspended);
        EXPECT_TRUE(HostMemory() == memory);
    }
    // Fields 1 and 2 come from the first and third clicks. The second pass repaints them with the
    // same index.
    EXPECT_EQ(PaintedFields(wall), (std::vector<int>{1, 2}));
    EXPECT_EQ(PaintedFields(slab), std::vector<int>{1});
    // 2 * 3 is one suspend and one resume for each of the first pass's three clicks. The
    // already-suspended pass adds none.
    EXPECT_EQ(hostsim::CallCount("ACAPI_Element_Tool 'SUSP'"), 2 * 3)
        << "suspended and resumed around each click only when groups were not suspended";
}

TEST_F(PaintModeTest, TheMaterialAndMethodChosenBetweenClicksTakeEffectOnTheNextClick) {
    const API_Guid first = AddSlab(Box(0, 0, 0, 2, 2, 1), 1, 1, 1);
    const API_Guid second = AddSlab(Box(5, 0, 0, 7, 2, 1), 1, 1, 1);
    hostsim::Click change = hostsim::ClickAt(6, 1, 1);
    // The callback runs while this click's point input waits, which is after the first click's
    // command.
    change.during = [this] {
        controller.ChangeMaterial(ReadMaterial(otherMaterial));
        Method(PaintMethod::WholeElement);
    };
    Run({hostsim::ClickAt(1, 1, 1), change});
    EXPECT_EQ(PaintedFields(first), std::vector<int>{1});
    const API_Element record = Record(second);
    // The whole slab holds otherMaterial, not paintIndex, so PaintedFields cannot be used here.
    EXPECT_EQ(record.slab.topSurface.attributeIndex, otherMaterial);
    EXPECT_EQ(record.slab.bottomSurface.attributeIndex, otherMaterial);
    EXPECT_EQ(record.slab.sideSurface.attributeIndex, otherMaterial);
}

TEST_F(PaintModeTest, ThePromptIsTheLocalisedClickPrompt) {
    AddSlab(Box(0, 0, 0, 2, 2, 1), 1, 1, 1);
    Run({hostsim::ClickAt(1, 1, 1)});
    // A single queued click leads to a second prompt, which the host answers as cancelled.
    ASSERT_EQ(hostsim::PointPrompts().size(), 2u) << "one click, then the cancel";
    EXPECT_EQ(hostsim::PointPrompts()[0], "Click a surface to paint it");
}

// ---- What ends paint mode ----

TEST_F(PaintModeTest, PaintModeEndsOnEachNamedCondition) {
    struct Case {
        const char* name;
        void (*arrange)(PaintModeTest&, std::vector<hostsim::Click>&);
        std::size_t repaints;     // commands made before it ended
        std::size_t promptsShown; // point inputs asked for
        std::string report;       // what the session report says, with the alert
    };
    // The default clicks are the first slab's top, its bottom and the second slab's top. Each case
    // stops paint mode before the third click.
    const Case cases[] = {
        {"no current material",
         [](PaintModeTest& t, std::vector<hostsim::Click>&) { t.controller.ChangeMaterial({}); }, 0,
         0, ""},
        {"the input is cancelled",
         [](PaintModeTest&, std::vector<hostsim::Click>& clicks) {
             clicks.insert(clicks.begin() + 1, hostsim::CancelClick());
         },
         1, 2, ""},
        {"a click on nothing",
         [](PaintModeTest&, std::vector<hostsim::Click>& clicks) {
             clicks.insert(clicks.begin() + 1, hostsim::ClickOnNothing());
         },
         1, 2, ""},
        {"a click into empty space",
         [](PaintModeTest&, std::vector<hostsim::Click>& clicks) {
             clicks.insert(clicks.begin() + 1, hostsim::ClickAt(50, 50, 50));
         },
         1, 2, ""},
        {"the element cannot be fetched",
         [](PaintModeTest&, std::vector<hostsim::Click>&) {
             hostsim::FailCall("ACAPI_Element_Get", APIERR_BADID, 1, 1);
         },
         1, 2, ""},
        {"its 3D info cannot be fetched",
         [](PaintModeTest&, std::vector<hostsim::Click>&) {
             hostsim::FailCall("ACAPI_Element_Get3DInfo", APIERR_NO3D, 1, 1);
         },
         1, 2, ""},
        {"the clicked polygon cannot be fetched",
         [](PaintModeTest&, std::vector<hostsim::Click>&) {
             hostsim::FailCall("ACAPI_3D_GetComponent", APIERR_BADINDEX, 1, 4);
         },
         1, 2, ""},
        {"the host refuses the change",
         [](PaintModeTest&, std::vector<hostsim::Click>&) {
             hostsim::FailCall("ACAPI_Element_Change", APIERR_REFUSEDCMD, 1, 1);
         },
         2, 2, "Cannot repaint the clicked element: APIERR_REFUSEDCMD\n"},
        {"the host refuses the command",
         [](PaintModeTest&, std::vector<hostsim::Click>&) {
             hostsim::FailCall("ACAPI_CallUndoableCommand", APIERR_NESTING, 1, 1);
         },
         1, 2, "Cannot repaint the clicked element: APIERR_NESTING\n"},
        {"the button is pressed again while the input waits",
         [](PaintModeTest&, std::vector<hostsim::Click>& clicks) {
             clicks[1].during = [] { ACAPI_Interface(IntSel_INCA); };
         },
         1, 2, ""},
        {"paint mode was switched off",
         [](PaintModeTest&, std::vector<hostsim::Click>& clicks) {
             clicks[0].during = [] { pelmo::keepClicking = false; };
         },
         0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHostForTestAgain();
        AddSlab(Box(0, 0, 0, 2, 2, 1), 1, 1, 1);
        const API_Guid last = AddSlab(Box(5, 0, 0, 7, 2, 1), 1, 1, 1);
        std::vector<hostsim::Click> clicks = {hostsim::ClickAt(1, 1, 1), hostsim::ClickAt(1, 1, 0),
                                              hostsim::ClickAt(6, 1, 1)};
        c.arrange(*this, clicks);
        const std::size_t queued = clicks.size();
        const HostMemory memory;
        Run(clicks);
        // Drops the faults this case injected, so they do not reach the checks or the next case.
        hostsim::ClearFaults();
        EXPECT_EQ(hostsim::PointPrompts().size(), c.promptsShown);
        // Each prompt consumes one queued click. For example, the cancel case queues 4 clicks,
        // shows 2 prompts and leaves 2.
        EXPECT_EQ(static_cast<std::size_t>(hostsim::QueuedClicks()), queued - c.promptsShown);
        EXPECT_EQ(hostsim::UndoLog().size(), c.repaints);
        EXPECT_TRUE(PaintedFields(last).empty()) << "no click after the end";
        if (c.report.empty()) {
            EXPECT_TRUE(hostsim::ReportLog().empty());
        } else {
            ASSERT_EQ(hostsim::ReportLog().size(), 1u);
            EXPECT_EQ(hostsim::ReportLog()[0].Utf8(), c.report);
            EXPECT_TRUE(hostsim::ReportLog()[0].withAlert);
        }
        EXPECT_EQ(hostsim::CurrentDatabase(), 1);
        EXPECT_FALSE(hostsim::GroupsSuspended());
        EXPECT_TRUE(HostMemory() == memory);
    }
}

TEST_F(PaintModeTest, AGuardFailureLeavesTheLoopAsAnExceptionWithTheHostRestored) {
    const API_Guid slab = AddSlab(Box(0, 0, 0, 2, 2, 1), 1, 1, 1);
    // Fails the group-suspension query that runs before a click is applied.
    hostsim::FailCall("ACAPI_Environment 'ISSG'", APIERR_GENERAL);
    // A database other than the floor plan, so the restore to 3 can be checked.
    hostsim::SetCurrentDatabase(3);
    const HostMemory memory;
    hostsim::QueueClick(hostsim::ClickAt(1, 1, 1));
    try {
        controller.TogglePaintMode();
        // This line is reached only if TogglePaintMode returns normally.
        ADD_FAILURE() << "no exception";
    } catch (const lumvex::LumvexException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot query the current group suspension settings: APIERR_GENERAL");
    }
    EXPECT_EQ(hostsim::CurrentDatabase(), 3);
    EXPECT_TRUE(hostsim::UndoLog().empty());
    EXPECT_TRUE(PaintedFields(slab).empty());
    EXPECT_TRUE(HostMemory() == memory);
}

TEST_F(PaintModeTest, AnExceptionInTheWriteBackReleasesTheMemoAndRestoresTheHost) {
    const API_Guid object = AddLibPartElement(API_ElemType_Object, 1, {Parameter("mat", 1)});
    // The injected exception propagates out of TogglePaintMode as hostsim::InjectedException.
    hostsim::ThrowFromCall("ACAPI_Element_Change");
    hostsim::SetCurrentDatabase(2);
    const HostMemory memory;
    hostsim::QueueClick(hostsim::ClickAt(0.5, 0.5, 1));
    EXPECT_THROW(controller.TogglePaintMode(), hostsim::InjectedException);
    EXPECT_EQ(hostsim::CurrentDatabase(), 2);
    EXPECT_FALSE(hostsim::GroupsSuspended());
    // The stored parameter keeps 1, and the memory check shows the memo was released despite the
    // throw.
    EXPECT_EQ(StoredParameters(object)[0].value.real, 1.0);
    EXPECT_TRUE(HostMemory() == memory);
}

TEST(PointInputRequest, APromptLongerThanTheFieldKeepsWholeCharacters) {
    // 127 two-byte characters fill 254 bytes; a third byte of a 3-byte one does not fit.
    std::string prompt;
    for (int i = 0; i < 127; ++i)
        prompt += "\xC3\xA9";
    const std::string euro = "\xE2\x82\xAC";
    // The input is 254 + 3 + 4 bytes long.
    const API_GetPointType request = pelmo::paint::PointInputRequest(prompt + euro + "tail");
    // Cutting by bytes alone would keep the euro's first two bytes, which is invalid UTF-8. The
    // check requires none of them.
    EXPECT_EQ(std::string(request.prompt), prompt);
    EXPECT_TRUE(request.enableQuickSelection);
    // The request asks for no neighbour point type.
    EXPECT_EQ(request.neig.neigID, APINeig_None);

    const API_GetPointType shortOne = pelmo::paint::PointInputRequest("Click");
    // A prompt that fits is copied whole.
    EXPECT_EQ(std::string(shortOne.prompt), "Click");
}

// ---- The 3D material behind a clicked surface ----

TEST_F(PaintModeTest, TheClickedMaterialIsFoundByItsNameOrTheBodysMaterial) {
    // The texture path makes the lookup go through a texture location, which the memory check
    // shows is freed.
    const Int32 textured = hostsim::AddSurfaceMaterial(u"Stone", {}, "/Textures/Stone.jpg");
    struct Case {
        const char* name;
        short material3D;
        short fallback3D;
        GSErrCode result;
        double index;
    };
    const Case cases[] = {
        {"the polygon's material", static_cast<short>(otherMaterial), 1, NoError,
         double(otherMaterial)},
        {"a textured one", static_cast<short>(textured), 1, NoError, double(textured)},
        {"the body's when the polygon's cannot be fetched", 99, static_cast<short>(paintIndex),
         NoError, double(paintIndex)},
        {"neither can be fetched", 99, 98, APIERR_BADINDEX, -7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HostMemory memory;
        // -7 marks an index left untouched, as the "neither can be fetched" row expects.
        double index = -7.0;
        EXPECT_EQ(pelmo::GetMaterialAttributeDBIndex(c.material3D, c.fallback3D, index, controller),
                  c.result);
        EXPECT_EQ(index, c.index);
        // The host is not reset between these rows. Each lookup only reads.
        EXPECT_TRUE(HostMemory() == memory) << "the texture location is deleted";
    }
}

TEST_F(PaintModeTest, AClickedMaterialMatchingNoPaintMaterialIsReportedOnStandardError) {
    // Other's 3D material gets a paint-style name that matches no palette material, so the lookup
    // fails with APIERR_GENERAL.
    hostsim::Rename3DMaterial(otherMaterial, "Pelmo|P1|T02|1001");
    CapturedStdErr err;
    double index = -1.0;
    EXPECT_EQ(
        pelmo::GetMaterialAttributeDBIndex(static_cast<short>(otherMaterial), 1, index, controller),
        APIERR_GENERAL);
    EXPECT_EQ(err.Text(),
              "Paint mode: the clicked surface's material is not a paint material of the "
              "project.\n");
}

TEST_F(PaintModeTest, AClickedMaterialOfAnotherNameIsMatchedToAPaletteMaterial) {
    // The 3D material shows paint material P under a name the project does not have; P's name
    // agrees with it up to the third separator, so the parameters holding P are repainted.
    hostsim::AddPaintFill();
    hostsim::PaintMaterialName other;
    other.product = u"P2";
    const Int32 otherPaint = hostsim::AddPaintMaterial(other);
    // Rereads the palette from the project so that the newly added paint material is included.
    controller.Update();
    ASSERT_EQ(controller.Materials().size(), 2u);
    // Makes the second palette material current. The assert below shows it is the P2 one.
    controller.ChangeMaterial(controller.Materials()[1]);
    ASSERT_EQ(controller.CurrentMaterial()->index, otherPaint);

    const API_Guid object = AddLibPartElement(
        API_ElemType_Object, 1, {Parameter("mat", paintIndex), Parameter("mat2", oldMaterial)});
    // Only the 3D name changes. The project attribute keeps its own name, so matching must go by
    // the prefix.
    hostsim::Rename3DMaterial(paintIndex, "Pelmo|P1|T02|as rendered");
    Run({hostsim::ClickAt(0.5, 0.5, 1)});
    ASSERT_EQ(hostsim::UndoLog().size(), 1u);
    const std::vector<API_AddParType> after = StoredParameters(object);
    // The parameter that showed the clicked material now holds the current palette material. The
    // Old parameter is left alone.
    EXPECT_EQ(after[0].value.real, otherPaint);
    EXPECT_EQ(after[1].value.real, oldMaterial);
}
