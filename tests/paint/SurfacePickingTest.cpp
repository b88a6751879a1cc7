// SurfacePickingTest.cpp: the clicked-polygon search against the stand-in's 3D model: points on
// faces, off them and in holes, the grown body box, deleted bodies, failing component fetches,
// and how contours separated by 0 edges become the outline and its holes.
#include "SurfacePicking.hpp"

#include "hostsim/Host.hpp"
#include "hostsim/Model3D.hpp"
#include "lumvex/Exceptions.hpp"
#include "lumvex/geom/GeometryExceptions.hpp"
#include "support/ModelBuilders.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Fetches the element's 3D info. A failed fetch marks the test as failed and still returns the
// zeroed info.
API_ElemInfo3D InfoOf(const API_Guid& guid) {
    API_Elem_Head head{};
    head.guid = guid;
    API_ElemInfo3D info{};
    EXPECT_EQ(ACAPI_Element_Get3DInfo(head, info), NoError);
    return info;
}

// A 4 x 4 x 1 slab with a 1 x 1 hole at (1, 1), and a second slab 10 m away.
struct TwoSlabs {
    API_Guid holed;
    API_Guid other;
    // One material serves all three slots, since only the geometry matters to the search.
    TwoSlabs() {
        const Int32 m = AddSurfaceMaterial("m");
        hostsim::Prism prism = Box(0, 0, 0, 4, 4, 1);
        // The hole from (1, 1) to (2, 2) cuts the top and bottom faces and adds four inner side
        // faces.
        prism.holes = {hostsim::Rectangle(1, 1, 2, 2)};
        holed = AddSlab(prism, m, m, m);
        other = AddSlab(Box(10, 0, 0, 12, 2, 1), m, m, m);
    }
};

// The unit square at z = 0 as one polygon whose polygon edges are the given signed edge
// numbers (edges 1 to 4 run (0,0) -> (1,0) -> (1,1) -> (0,1) -> (0,0); 0 separates contours).
Modeler::MeshBody Square(const std::vector<Int32>& polyEdges) {
    Modeler::MeshBody body;
    body.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    body.edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    body.polyEdges = polyEdges;
    body.vectors = {{0, 0, 1}};
    // The polygon spans every polyEdge, indices 0 to size - 1, and names vector 1, the only
    // normal, because vector indices count from 1.
    body.polygons = {{0, static_cast<Int32>(polyEdges.size()) - 1, 1}};
    return body;
}

} // namespace

TEST(SearchClickedPolygon, PointsOnOffAndInHolesOfTheFaces) {
    TwoSlabs project;
    struct Case {
        const char* name;
        glm::dvec3 point;
        GSErrCode result;
    };
    // Along the normal, an offset of 0.9e-5 passes and 1.1e-5 fails. (1, 1.5, 0.5) sits on the
    // hole's wall x = 1, while a point inside the hole or inside the solid is on no face.
    const Case cases[] = {
        {"top face", {3, 3, 1}, NoError},
        {"bottom face", {0.5, 3.5, 0}, NoError},
        {"outer side face", {4, 2, 0.5}, NoError},
        {"side face of the hole", {1, 1.5, 0.5}, NoError},
        {"just off the top plane, within 1e-5", {3, 3, 1 + 0.9e-5}, NoError},
        {"off the top plane by 1e-5", {3, 3, 1 + 1.1e-5}, APIERR_GENERAL},
        {"in the hole, on the top plane", {1.5, 1.5, 1}, APIERR_GENERAL},
        {"inside the solid", {3, 3, 0.5}, APIERR_GENERAL},
        {"on the top plane beyond the box", {6, 3, 1}, APIERR_GENERAL},
        {"on the side plane, just inside the grown box", {4 + 0.5e-5, 2, 0.5}, NoError},
        {"on the side plane, outside the grown box", {4 + 2e-5, 2, 0.5}, APIERR_GENERAL},
        {"on the other slab", {11, 1, 1}, APIERR_GENERAL},
    };
    // The info is fetched once. The search reads the model on each call, so the same info serves
    // every case.
    const API_ElemInfo3D info = InfoOf(project.holed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pelmo::SearchClickedPolygon(info, c.point), c.result);
    }
}

TEST(SearchClickedPolygon, SearchesEveryBodyOfTheRangeAndSkipsDeletedOnes) {
    const Int32 m = AddSurfaceMaterial("m");
    const API_Guid cw = AddCurtainWall({Box(0, 0, 0, 0.1, 0.1, 3), Box(2, 0, 0, 2.1, 0.1, 3)},
                                       {Box(0.1, 0, 0, 2, 0.05, 3)}, m, m);
    const API_ElemInfo3D info = InfoOf(cw);
    // Three bodies give lbody - fbody = 2, so the range is inclusive: the panel, the last body, is
    // still found.
    ASSERT_EQ(info.lbody - info.fbody, 2);
    EXPECT_EQ(pelmo::SearchClickedPolygon(info, {1, 0.05, 1}), NoError) << "the panel, last";
    EXPECT_EQ(pelmo::SearchClickedPolygon(info, {2.05, 0.1, 1}), NoError) << "second frame";

    // Once the second frame's body is deleted, the point on it misses, while the search still goes
    // on past the gap to the panel.
    hostsim::DeleteBody(info.fbody + 1);
    EXPECT_EQ(pelmo::SearchClickedPolygon(info, {2.05, 0.1, 1}), APIERR_GENERAL);
    EXPECT_EQ(pelmo::SearchClickedPolygon(info, {1, 0.05, 1}), NoError);
}

TEST(SearchClickedPolygon, AFailingFetchReturnsTheHostsCode) {
    TwoSlabs project;
    const API_ElemInfo3D info = InfoOf(project.holed);
    const glm::dvec3 onTop(3, 3, 1);
    // Fetch order for the top face: body, polygon, vector, then the polygon edge, edge and
    // vertex of the plane's point, then per polygon edge: polygon edge, edge, two vertices.
    struct Case {
        const char* name;
        int after;
        GSErrCode code;
        GSErrCode result;
    };
    // after counts the fetches that succeed first. A value of 0 fails the body fetch, 5 fails the
    // sixth fetch (the plane point's vertex), and 9 fails the second vertex of the first outline
    // edge. A deleted body counts as a miss, APIERR_GENERAL; any other code passes through, as
    // APIERR_GENERAL + 7 shows.
    const Case cases[] = {
        {"body", 0, APIERR_MEMFULL, APIERR_MEMFULL},
        {"body deleted", 0, APIERR_DELETED, APIERR_GENERAL},
        {"polygon", 1, APIERR_BADINDEX, APIERR_BADINDEX},
        {"vector", 2, APIERR_GENERAL + 7, APIERR_GENERAL + 7},
        {"plane point's polygon edge", 3, APIERR_BADPARS, APIERR_BADPARS},
        {"plane point's vertex", 5, APIERR_BADID, APIERR_BADID},
        {"outline's second vertex", 9, APIERR_MEMFULL, APIERR_MEMFULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults are cleared before each case so that only that case's failure applies.
        hostsim::ClearFaults();
        hostsim::FailCall("ACAPI_3D_GetComponent", c.code, 1, c.after);
        EXPECT_EQ(pelmo::SearchClickedPolygon(info, onTop), c.result);
    }
    hostsim::ClearFaults();
    // Without a fault the same search finds the top face, so the codes above come from the faults
    // alone.
    EXPECT_EQ(pelmo::SearchClickedPolygon(info, onTop), NoError);
}

TEST(SearchClickedPolygon, ContoursSeparatedByZeroEdges) {
    const Int32 m = AddSurfaceMaterial("m");
    const API_Guid slab = AddSlab(Box(0, 0, 0, 1, 1, 1), m, m, m);
    const API_ElemInfo3D info = InfoOf(slab);
    struct Case {
        const char* name;
        std::vector<Int32> polyEdges;
        GSErrCode result;
    };
    // A negative number walks its edge backwards, and an open last contour is closed back to its
    // start. A 0 ends a contour, so whatever follows is a hole. The reversed square covers (0.25,
    // 0.5), so the point lies in that hole and misses.
    const Case cases[] = {
        {"one contour", {1, 2, 3, 4}, NoError},
        {"walked backwards", {-4, -3, -2, -1}, NoError},
        {"an open last contour is closed", {1, 2, 3}, NoError},
        {"a trailing 0 leaves no empty hole", {1, 2, 3, 4, 0}, NoError},
        {"a last contour with vertices becomes a hole, unchecked", {1, 2, 3, 4, 0, 2}, NoError},
        {"a second contour around the point is a hole",
         {1, 2, 3, 4, 0, -4, -3, -2, -1},
         APIERR_GENERAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostsim::SetBody(info.fbody, Square(c.polyEdges));
        EXPECT_EQ(pelmo::SearchClickedPolygon(info, {0.25, 0.5, 0}), c.result);
    }

    // A 0 after one edge closes a contour of two vertices, which throws LumvexException instead of
    // returning a code.
    hostsim::SetBody(info.fbody, Square({1, 0, 2, 3, 4}));
    try {
        pelmo::SearchClickedPolygon(info, {0.25, 0.5, 0});
        ADD_FAILURE() << "a contour of two vertices closed by 0";
    } catch (const lumvex::LumvexException& e) {
        EXPECT_EQ(std::string(e.what()), "Insufficient number of vertices in a polygon!");
    }
    // Edges 1 and 3 do not join end to start, and polygon building throws PolyBuildException.
    hostsim::SetBody(info.fbody, Square({1, 3}));
    EXPECT_THROW(pelmo::SearchClickedPolygon(info, {0.25, 0.5, 0}),
                 lumvex::geom::PolyBuildException);
}

TEST(SearchClickedPolygon, PolygonsWithoutEdgesAreSkipped) {
    const Int32 m = AddSurfaceMaterial("m");
    const API_Guid slab = AddSlab(Box(0, 0, 0, 1, 1, 1), m, m, m);
    const API_ElemInfo3D info = InfoOf(slab);
    Modeler::MeshBody body = Square({1, 2, 3, 4});
    // The inserted polygon's range runs from 1 down to 0, so it holds no edges. The search skips
    // it and still finds the square after it.
    body.polygons.insert(body.polygons.begin(), Modeler::MeshPolygon{1, 0, 1});
    hostsim::SetBody(info.fbody, body);
    EXPECT_EQ(pelmo::SearchClickedPolygon(info, {0.5, 0.5, 0}), NoError);
}
