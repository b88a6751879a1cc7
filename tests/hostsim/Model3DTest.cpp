// Model3DTest.cpp: the stand-in's 3D model: bodies numbered across the project, components that
// count within the body fetched last, contour winding, 3D materials that follow the element
// fields, host-allocated texture locations, morph bodies and the curtain-wall memo masks.
#include "hostsim/Model3D.hpp"

#include "HostAPI.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Project.hpp"
#include "support/HostCommands.hpp"
#include "support/ModelBuilders.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Coordinates read back from fetched vertices; they are compared exactly because adjacent edges
// must share the very same vertex values.
struct Point3 {
    double x, y, z;
};

// The contours of polygon k of the body fetched last, as the start vertex of each polygon
// edge, checking that every edge ends where the next one starts.
std::vector<std::vector<Point3>> WalkContours(Int32 k) {
    // Fetching the polygon relies on the caller having fetched its body first, because polygon,
    // edge and vertex indices count within the body fetched last.
    API_Component3D c;
    EXPECT_EQ(Fetch(c, API3D_Polygon, k), NoError);
    const API_PgonType pgon = c.pgon;
    // The walk starts with one empty ring. A polygon-edge entry of 0 closes the current ring and
    // opens the next, so a polygon with one hole gives two rings.
    std::vector<std::vector<Point3>> contours(1);
    // Holds the end vertex of the last edge walked; only its back element is ever used.
    std::vector<Point3> ends(1);
    for (Int32 p = pgon.fpedg; p <= pgon.lpedg; ++p) {
        EXPECT_EQ(Fetch(c, API3D_PolygonEdge, p), NoError);
        const Int32 e = c.pedg.pedg;
        if (e == 0) {
            contours.emplace_back();
            continue;
        }
        // A negative polygon-edge entry walks edge |e| backwards, so its two vertices swap roles
        // below.
        EXPECT_EQ(Fetch(c, API3D_Edge, e > 0 ? e : -e), NoError);
        const Int32 from = e > 0 ? c.edge.vert1 : c.edge.vert2;
        const Int32 to = e > 0 ? c.edge.vert2 : c.edge.vert1;
        EXPECT_EQ(Fetch(c, API3D_Vertex, from), NoError);
        const Point3 a{c.vert.x, c.vert.y, c.vert.z};
        EXPECT_EQ(Fetch(c, API3D_Vertex, to), NoError);
        const Point3 b{c.vert.x, c.vert.y, c.vert.z};
        // The first edge of each ring has nothing before it to match, so the check starts with the
        // second edge.
        if (!contours.back().empty()) {
            const Point3& last = ends.back();
            EXPECT_TRUE(last.x == a.x && last.y == a.y && last.z == a.z) << "edge " << p;
        }
        // Only start vertices are kept, so a ring of four edges gives four points.
        contours.back().push_back(a);
        ends.back() = b;
    }
    return contours;
}

// Shoelace sum over the XY projection, with the modulo closing the ring; the result is positive
// for counter-clockwise rings. The unit square (0,0),(1,0),(1,1),(0,1) gives terms 0, 1, 1 and 0,
// so 2 / 2 = 1; the same ring walked clockwise gives -1.
double SignedAreaXY(const std::vector<Point3>& ring) {
    double area = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point3& a = ring[i];
        const Point3& b = ring[(i + 1) % ring.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2.0;
}

// Fetches the body before the polygon, since polygon numbers count within the body fetched last;
// iumat is the polygon's material index.
Int32 PolygonMaterial(Int32 body, Int32 polygon) {
    API_Component3D c;
    EXPECT_EQ(Fetch(c, API3D_Body, body), NoError);
    EXPECT_EQ(Fetch(c, API3D_Polygon, polygon), NoError);
    return c.pgon.iumat;
}

} // namespace

// Bodies are numbered from 1 in the order the elements were added. A curtain wall takes one body
// per frame and then one per panel, and each of its subelements answers just its own body.
TEST(StandInModel3D, BodiesAreNumberedAcrossTheProjectInElementOrder) {
    const Int32 m = AddSurfaceMaterial("m");
    const API_Guid wall = AddWall({0, 0}, {4, 0}, false, m, m, m);
    const API_Guid flat = AddSlab(Box(0, 0, 3, 4, 4, 3.2), m, m, m);
    const API_Guid cw = AddCurtainWall({Box(10, 0, 0, 10.1, 0.1, 3), Box(12, 0, 0, 12.1, 0.1, 3)},
                                       {Box(10.1, 0, 0, 12, 0.05, 3)}, m, m);
    API_Element bare{};
    SetType(bare.header, API_ElemType_Column); // no geometry: no body
    const API_Guid column = hostsim::AddElement(bare);

    struct Case {
        const char* name;
        API_Guid guid;
        GSErrCode code;
        Int32 first, last;
    };
    // The stored element supplies the subelement guids, so each frame and panel can be asked for
    // on its own.
    const auto stored = hostsim::Element(cw);
    ASSERT_TRUE(stored);
    const Case cases[] = {
        {"wall", wall, NoError, 1, 1},
        {"slab", flat, NoError, 2, 2},
        {"curtain wall: its frames, then its panels", cw, NoError, 3, 5},
        {"second frame", stored->parts.cWallFrames[1].head.guid, NoError, 4, 4},
        {"panel", stored->parts.cWallPanels[0].head.guid, NoError, 5, 5},
        {"element without a body", column, APIERR_NO3D, 0, 0},
        {"unknown guid", API_Guid{999, 0, 0, {}}, APIERR_BADID, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        API_Elem_Head head{};
        head.guid = c.guid;
        API_ElemInfo3D info{};
        // Only calls that succeed fill fbody and lbody, so those fields are checked only then.
        ASSERT_EQ(ACAPI_Element_Get3DInfo(head, info), c.code);
        if (c.code == NoError) {
            EXPECT_EQ(info.fbody, c.first);
            EXPECT_EQ(info.lbody, c.last);
        }
    }
    // Five bodies in all: the wall, the slab, and the curtain wall's two frames and one panel; the
    // column adds none.
    EXPECT_EQ(hostsim::BodyCount(), 5);
}

TEST(StandInModel3D, ComponentsCountWithinTheBodyFetchedLast) {
    const Int32 m = AddSurfaceMaterial("m");
    AddSlab(Box(0, 0, 0, 1, 1, 1), m, m, m); // body 1: 8 vertices
    AddSlab(Box(5, 5, 2, 7, 6, 3), m, m, m); // body 2
    API_Component3D c;
    EXPECT_EQ(Fetch(c, API3D_Vertex, 1), APIERR_BADINDEX) << "no body fetched yet";
    // Body numbers run from 1 to the body count, so with two bodies both 0 and 3 are out of range.
    EXPECT_EQ(Fetch(c, API3D_Body, 0), APIERR_BADINDEX);
    EXPECT_EQ(Fetch(c, API3D_Body, 3), APIERR_BADINDEX);

    ASSERT_EQ(Fetch(c, API3D_Body, 2), NoError);
    // A box has 6 faces, 8 corners and 12 edges.
    EXPECT_EQ(c.body.nPgon, 6);
    EXPECT_EQ(c.body.nVert, 8);
    EXPECT_EQ(c.body.nEdge, 12);
    EXPECT_FLOAT_EQ(c.body.bounds.xMin, 5.0f);
    EXPECT_FLOAT_EQ(c.body.bounds.zMax, 3.0f);
    // Vertex 1 now means body 2's first vertex, at x 5, not body 1's corner at the origin. Indices
    // 9 and 7 are one past the vertex and polygon counts.
    ASSERT_EQ(Fetch(c, API3D_Vertex, 1), NoError);
    EXPECT_DOUBLE_EQ(c.vert.x, 5.0);
    EXPECT_EQ(Fetch(c, API3D_Vertex, 9), APIERR_BADINDEX);
    EXPECT_EQ(Fetch(c, API3D_Polygon, 7), APIERR_BADINDEX);

    hostsim::DeleteBody(1);
    // A deleted body answers APIERR_DELETED and leaves body 2 as the body fetched last.
    EXPECT_EQ(Fetch(c, API3D_Body, 1), APIERR_DELETED);
    ASSERT_EQ(Fetch(c, API3D_Vertex, 1), NoError) << "a deleted body does not become current";
    EXPECT_DOUBLE_EQ(c.vert.x, 5.0);
}

TEST(StandInModel3D, HolesAreWoundOppositeToTheOuterContour) {
    const Int32 m = AddSurfaceMaterial("m");
    hostsim::Prism prism = Box(0, 0, 0, 4, 4, 1);
    prism.outline = {{0, 4}, {4, 4}, {4, 0}, {0, 0}}; // clockwise: the model turns it
    prism.holes = {hostsim::Rectangle(1, 1, 2, 2)};
    AddSlab(prism, m, m, m);
    API_Component3D c;
    ASSERT_EQ(Fetch(c, API3D_Body, 1), NoError);
    // Top and bottom, four outer sides, and four sides around the hole.
    EXPECT_EQ(c.body.nPgon, 2 + 4 + 4);

    struct Case {
        const char* name;
        Int32 polygon;
        double z; // the normal's z
        double outerSign;
    };
    // On the top, the outer ring is counter-clockwise seen from above (area +16 for 4 by 4) and
    // the hole is clockwise (-1 for 1 by 1). On the bottom, whose normal points down, both signs
    // flip.
    const Case cases[] = {{"top", 1, 1.0, 1.0}, {"bottom", 2, -1.0, -1.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(Fetch(c, API3D_Polygon, k.polygon), NoError);
        // A negative ivect means the polygon uses vector |ivect| reversed, so the sign is applied
        // before comparing z.
        const Int32 v = c.pgon.ivect;
        ASSERT_EQ(Fetch(c, API3D_Vector, v > 0 ? v : -v), NoError);
        EXPECT_DOUBLE_EQ((v > 0 ? 1 : -1) * c.vect.z, k.z);
        auto contours = WalkContours(k.polygon);
        ASSERT_EQ(contours.size(), 2u);
        EXPECT_DOUBLE_EQ(SignedAreaXY(contours[0]), 16.0 * k.outerSign);
        EXPECT_DOUBLE_EQ(SignedAreaXY(contours[1]), -1.0 * k.outerSign);
    }
    ASSERT_EQ(Fetch(c, API3D_Polygon, 1), NoError);
    const Int32 top = c.pgon.ivect;
    ASSERT_EQ(Fetch(c, API3D_Polygon, 2), NoError);
    EXPECT_EQ(c.pgon.ivect, -top) << "the bottom shows the top's vector reversed";
}

TEST(StandInModel3D, PolygonMaterialsFollowTheFieldsThatPaintThem) {
    const Int32 f1 = AddSurfaceMaterial("first"), f2 = AddSurfaceMaterial("second"),
                f3 = AddSurfaceMaterial("third");
    // Walls along +x: polygon 3 is the face on the reference line (left of it), 5 the face
    // opposite; 1 is the top.
    AddWall({0, 0}, {4, 0}, false, f1, f2, f3);
    // The flipped wall swaps the first two materials between its faces, as the table below shows,
    // while top and ends keep the third.
    AddWall({0, 10}, {4, 10}, true, f1, f2, f3);
    const API_Guid cw = AddCurtainWall({Box(20, 0, 0, 20.1, 0.1, 3)}, {}, f1, f1);
    const Int32 f4 = AddSurfaceMaterial("fourth"), f5 = AddSurfaceMaterial("fifth");
    API_Element five{};
    SetType(five.header, API_ElemType_FiveSurface);
    for (Int32 i = 0; i < 5; ++i)
        five.fiveSurface.surfaces[i] = Surface(std::vector<Int32>{f1, f2, f3, f4, f5}[i]);
    five.fiveSurface.direction = {1, 0};
    hostsim::ElementGeometry fiveGeometry;
    fiveGeometry.prism = Box(30, 0, 0, 32, 1, 1); // sides: y = 0, x = 32, y = 1, x = 30
    hostsim::AddElement(five, {}, fiveGeometry);
    struct Case {
        const char* name;
        Int32 body, polygon, material;
    };
    // Body numbers follow insertion order: walls 1 and 2, the curtain wall's single frame 3, and
    // the five-surface element 4.
    const Case cases[] = {
        {"wall: face on the reference line", 1, 3, f1},
        {"wall: opposite face", 1, 5, f2},
        {"wall: top", 1, 1, f3},
        {"wall: end", 1, 4, f3},
        {"flipped wall: face on the line", 2, 3, f2},
        {"flipped wall: opposite", 2, 5, f1},
        {"frame", 3, 1, f1},
        {"five-surface top", 4, 1, f2},
        {"five-surface bottom", 4, 2, f4},
        {"five-surface: right of its direction", 4, 3, f3},
        {"five-surface: along its direction", 4, 4, f5},
        {"five-surface: left of its direction", 4, 5, f1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(PolygonMaterial(k.body, k.polygon), k.material);
    }

    // A change shows at the next fetch; a frame whose flag is false still shows its material.
    auto stored = hostsim::Element(cw);
    API_ElementMemo memo{};
    // Read with one of the masks that the last test shows returning the frame and panel lists.
    ASSERT_EQ(ACAPI_Element_GetMemo(cw, &memo, 0x3C000000), NoError);
    // Sets the frame's material to f3 with its flag false; the check below shows the value is
    // still used.
    memo.cWallFrames[0].material = {f3, false};
    API_Element mask{};
    ASSERT_EQ(InCommand([&] {
                  return ACAPI_Element_Change(&stored->record, &mask, &memo, 0x3FF00001, true);
              }),
              NoError);
    // The memo's lists are released once the change is done; the following fetch reads the stored
    // element.
    ACAPI_DisposeElemMemoHdls(&memo);
    EXPECT_EQ(PolygonMaterial(3, 1), f3);
}

TEST(StandInModel3D, AMaterialHandsOutATextureLocationTheCallerDeletes) {
    // The second argument becomes the material's shine, as the fetch below shows.
    const Int32 plain = AddSurfaceMaterial("Pelmo|plain", 40);
    const Int32 textured = AddSurfaceMaterial("Pelmo|textured", 60);
    hostsim::SetTextureFile(textured, "/textures/brick.jpg");
    hostsim::Rename3DMaterial(plain, "Pelmo|plain|3D");
    // Taken after setup, so only the locations handed out by the fetches are counted.
    const int before = hostsim::LiveHeapLocations();

    API_Component3D c;
    ASSERT_EQ(Fetch(c, API3D_Material, plain), NoError);
    EXPECT_EQ(c.umat.mater.head.typeID, API_AttrType_SurfaceMaterial);
    EXPECT_STREQ(c.umat.mater.head.name, "Pelmo|plain|3D");
    EXPECT_EQ(c.umat.mater.shine, 40);
    // A material without a texture file hands out no location, so the count is untouched.
    EXPECT_EQ(c.umat.mater.texture.fileLoc, nullptr);

    ASSERT_EQ(Fetch(c, API3D_Material, textured), NoError);
    EXPECT_STREQ(c.umat.mater.head.name, "Pelmo|textured");
    ASSERT_NE(c.umat.mater.texture.fileLoc, nullptr);
    EXPECT_EQ(hostsim::LiveHeapLocations(), before + 1);
    // The caller owns the location and deletes it; the count falling back shows that nothing else
    // holds it.
    delete c.umat.mater.texture.fileLoc;
    EXPECT_EQ(hostsim::LiveHeapLocations(), before);

    // A material index one past the last one added is out of range.
    EXPECT_EQ(Fetch(c, API3D_Material, textured + 1), APIERR_BADINDEX);
}

TEST(StandInModel3D, AMorphBodyIsItsMemosMeshBodyWithNumbersOneHigher) {
    const Int32 whole = AddSurfaceMaterial("whole"), face = AddSurfaceMaterial("face");
    const Modeler::MeshBody mesh = hostsim::PrismBody(hostsim::Rectangle(0, 0, 2, 1), 0, 1);
    // The override table has two entries: entry 0 is not overridden, and entry 1 overrides with
    // face. So mesh polygon 1 is painted face and every other polygon whole.
    const API_Guid morph = AddMorph(mesh, whole, {{0, false}, {face, true}});

    API_Component3D c;
    ASSERT_EQ(Fetch(c, API3D_Body, 1), NoError);
    ASSERT_EQ(c.body.nPgon, static_cast<Int32>(mesh.GetPolygonCount()));
    for (UInt32 j = 0; j < mesh.GetPolygonCount(); ++j) {
        SCOPED_TRACE(j);
        // Polygons are numbered from 1 while the mesh counts from 0, so polygon j + 1 is mesh
        // polygon j, and its polygon-edge range is shifted by one as well.
        ASSERT_EQ(Fetch(c, API3D_Polygon, static_cast<Int32>(j) + 1), NoError);
        const API_PgonType pgon = c.pgon;
        EXPECT_EQ(pgon.fpedg, mesh.GetConstPolygon(j).fpedg + 1);
        EXPECT_EQ(pgon.lpedg, mesh.GetConstPolygon(j).lpedg + 1);
        EXPECT_EQ(pgon.iumat, j == 1 ? face : whole) << "an entry that is not overridden";
        ASSERT_EQ(Fetch(c, API3D_Vector, pgon.ivect > 0 ? pgon.ivect : -pgon.ivect), NoError);
        // Undoes a reversed vector so the normal compares directly with the mesh's.
        const double s = pgon.ivect > 0 ? 1.0 : -1.0;
        EXPECT_DOUBLE_EQ(s * c.vect.z, mesh.GetConstPolyNormal(j).z);
        EXPECT_DOUBLE_EQ(s * c.vect.x, mesh.GetConstPolyNormal(j).x);
    }

    // The memo hands out a copy of the body and the face table; disposal releases both.
    const int pointers = hostsim::LivePointers();
    API_ElementMemo memo{};
    ASSERT_EQ(ACAPI_Element_GetMemo(morph, &memo, 0x3FFFFFFFBFFFFFFF), NoError);
    ASSERT_NE(memo.morphBody, nullptr);
    EXPECT_EQ(memo.morphBody->GetPolygonCount(), mesh.GetPolygonCount());
    ASSERT_NE(memo.morphMaterialMapTable, nullptr);
    // The table holds one entry per override given to AddMorph, here two.
    EXPECT_EQ(BMGetPtrSize(reinterpret_cast<GSPtr>(memo.morphMaterialMapTable)),
              static_cast<GSSize>(2 * sizeof(API_OverriddenAttribute)));
    EXPECT_EQ(hostsim::LiveMeshBodies(), 1);
    ACAPI_DisposeElemMemoHdls(&memo);
    EXPECT_EQ(hostsim::LiveMeshBodies(), 0);
    EXPECT_EQ(hostsim::LivePointers(), pointers);
    // Disposal also clears the pointer held in the memo.
    EXPECT_EQ(memo.morphBody, nullptr);
}

TEST(StandInModel3D, BothCurtainWallReadMasksFetchTheListsAndTheWriteMaskWritesThem) {
    const Int32 m = AddSurfaceMaterial("m"), n = AddSurfaceMaterial("n");
    const API_Guid cw =
        AddCurtainWall({Box(0, 0, 0, 0.1, 0.1, 3)}, {Box(0.1, 0, 0, 2, 0.05, 3)}, m, m);
    struct Case {
        const char* name;
        UInt64 mask;
        bool lists;
    };
    // Both read masks fetch the frame and panel lists; the parameters-only mask fetches neither.
    const Case reads[] = {{"0x3C000000", 0x3C000000, true},
                          {"0x0180000000E00000", 0x0180000000E00000, true},
                          {"parameters only", 0x4, false}};
    for (const Case& k : reads) {
        SCOPED_TRACE(k.name);
        API_ElementMemo memo{};
        ASSERT_EQ(ACAPI_Element_GetMemo(cw, &memo, k.mask), NoError);
        EXPECT_EQ(memo.cWallFrames != nullptr, k.lists);
        EXPECT_EQ(memo.cWallPanels != nullptr, k.lists);
        ACAPI_DisposeElemMemoHdls(&memo);
    }

    auto stored = hostsim::Element(cw);
    struct Write {
        const char* name;
        UInt64 mask;
        Int32 written, stored;
    };
    // The cases run in order on the same element. The first writes n and stores it. The second
    // writes m with the parameters-only mask, and the stored panel keeps n from the first case.
    const Write writes[] = {{"0x3FF00001", 0x3FF00001, n, n}, {"parameters only", 0x4, m, n}};
    for (const Write& k : writes) {
        SCOPED_TRACE(k.name);
        API_ElementMemo memo{};
        // Each iteration reads fresh lists, so the panel entry exists to be edited.
        ASSERT_EQ(ACAPI_Element_GetMemo(cw, &memo, 0x0180000000E00000), NoError);
        memo.cWallPanels[0].outerSurfaceMaterial = k.written;
        memo.cWallPanels[0].outerOverridden = false;
        API_Element mask{};
        ASSERT_EQ(InCommand([&] {
                      return ACAPI_Element_Change(&stored->record, &mask, &memo, k.mask, true);
                  }),
                  NoError);
        ACAPI_DisposeElemMemoHdls(&memo);
        EXPECT_EQ(hostsim::Element(cw)->parts.cWallPanels[0].outerSurfaceMaterial, k.stored);
        // A write leaves the frame count at one, neither dropping nor duplicating frames.
        EXPECT_EQ(hostsim::Element(cw)->parts.cWallFrames.size(), 1u);
    }
}

TEST(StandInModel3D, ChangesRecordTheDatabaseAndGroupSuspensionOfTheirTime) {
    const Int32 m = AddSurfaceMaterial("m");
    const API_Guid flat = AddSlab(Box(0, 0, 0, 1, 1, 1), m, m, m);
    auto stored = hostsim::Element(flat);
    API_Element mask{};
    // Each call runs in its own command, so each change gets its own undo entry.
    auto change = [&] {
        InCommand([&] { return ACAPI_Element_Change(&stored->record, &mask, nullptr, 0, true); });
    };
    // The first change happens in database 3 with groups not suspended. DbSel_CDAT then makes
    // database 1 current, and ToolSel_SUSP suspends groups before the second change.
    hostsim::SetCurrentDatabase(3);
    change();
    API_DatabaseInfo plan{};
    plan.typeID = 1;
    ACAPI_Database(DbSel_CDAT, &plan);
    GS::Array<API_Guid> none;
    ACAPI_Element_Tool(none, ToolSel_SUSP, nullptr);
    change();
    // The second SUSP call turns suspension back off, so the checks show that each change keeps
    // the state of its own moment, not the state at the end.
    ACAPI_Element_Tool(none, ToolSel_SUSP, nullptr);

    const auto& log = hostsim::UndoLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].changes.at(0).database, 3);
    EXPECT_FALSE(log[0].changes.at(0).groupsSuspended);
    EXPECT_EQ(log[1].changes.at(0).database, 1);
    EXPECT_TRUE(log[1].changes.at(0).groupsSuspended);
    EXPECT_FALSE(hostsim::GroupsSuspended());
}
