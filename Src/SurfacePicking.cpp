// SurfacePicking.cpp: the point-in-polygon test of a clicked point against an element's bodies,
// walking the host's 3D components.
#include "SurfacePicking.hpp"

#include "lumvex/Exceptions.hpp"
#include "lumvex/geom/ApproximateComparer.hpp"
#include "lumvex/geom/Lines.hpp"
#include "lumvex/geom/PolyCurve2.hpp"
#include "lumvex/geom/Polygon3DProjector.hpp"
#include "lumvex/geom/Shape2.hpp"

#include <cstdlib>
#include <utility>
#include <vector>

namespace pelmo {
namespace {

using Vec2 = lumvex::geom::Vec2<double>;
using Vec3 = lumvex::geom::Vec3<double>;
using Builder = lumvex::geom::PolyBuilder2<double>;
using Loop = lumvex::geom::Loop2<double>;

// A contour closed by a 0 edge needs at least this many vertices in the builder.
constexpr std::size_t kMinContourVertices = 3;

const lumvex::geom::ApproximateComparer<double>& Tolerances() {
    // Built on first use and shared by every test; its eps1 pads the bounding-box test and IsZero1
    // judges the plane distance.
    static const lumvex::geom::ApproximateComparer<double> apx(1e-5, 1e-10, 3.16227766016838e-8);
    return apx;
}

GSErrCode Fetch(API_Component3D& component, API_3DTypeID type, Int32 index) {
    // Reset before each fetch so no field of an earlier component carries over.
    component = API_Component3D{};
    component.header.typeID = type;
    component.header.index = index;
    return ACAPI_3D_GetComponent(&component);
}

bool InsideGrownBox(const API_Box3D& box, const glm::dvec3& p, double e) {
    // The box is grown by e on every side; e.g. xMax 2 with e 1e-5 admits x 2.000009.
    return box.xMax > p.x - e && p.x > box.xMin - e && box.yMax > p.y - e && p.y > box.yMin - e &&
           box.zMax > p.z - e && p.z > box.zMin - e;
}

// The two vertices of an edge, in walking order for a signed edge number.
GSErrCode EdgeEnds(Int32 signedEdge, Vec3& start, Vec3& end) {
    API_Component3D c;
    // Fetched by its absolute number; the sign only picks the walking direction.
    if (GSErrCode e = Fetch(c, API3D_Edge, std::abs(signedEdge)))
        return e;
    // Saved first, because reusing c for the vertex fetches overwrites the edge.
    const Int32 first = c.edge.vert1;
    const Int32 second = c.edge.vert2;
    if (GSErrCode e = Fetch(c, API3D_Vertex, first))
        return e;
    const Vec3 a(c.vert.x, c.vert.y, c.vert.z);
    if (GSErrCode e = Fetch(c, API3D_Vertex, second))
        return e;
    const Vec3 b(c.vert.x, c.vert.y, c.vert.z);
    // A positive edge walks vert1 to vert2, a negative one the reverse: -7 walks edge 7 from vert2
    // to vert1.
    start = signedEdge > 0 ? a : b;
    end = signedEdge > 0 ? b : a;
    return NoError;
}

// Whether the point lies on polygon k of the body fetched last; `hit` is set on success.
GSErrCode TestPolygon(Int32 k, const glm::dvec3& point, bool& hit) {
    hit = false;
    const auto& apx = Tolerances();
    API_Component3D c;
    if (GSErrCode e = Fetch(c, API3D_Polygon, k))
        return e;
    // Copied because c is reused by every fetch below.
    const API_PgonType polygon = c.pgon;
    // A polygon without edges cannot hold the point.
    if (polygon.fpedg > polygon.lpedg)
        return NoError;

    if (GSErrCode e = Fetch(c, API3D_Vector, std::abs(polygon.ivect)))
        return e;
    // A negative ivect flips the stored vector to the polygon's own orientation.
    const double s = polygon.ivect > 0 ? 1.0 : -1.0;
    const Vec3 normal(s * c.vect.x, s * c.vect.y, s * c.vect.z);

    // The first edge's first vertex gives a point of the polygon's plane.
    if (GSErrCode e = Fetch(c, API3D_PolygonEdge, polygon.fpedg))
        return e;
    if (GSErrCode e = Fetch(c, API3D_Edge, std::abs(c.pedg.pedg)))
        return e;
    if (GSErrCode e = Fetch(c, API3D_Vertex, c.edge.vert1))
        return e;
    const Vec3 q0(c.vert.x, c.vert.y, c.vert.z);
    // Dot product of the normal with the offset from that vertex; a value the comparer does not
    // judge zero means the point lies off the plane.
    const double distance =
        normal.x * (point.x - q0.x) + normal.y * (point.y - q0.y) + normal.z * (point.z - q0.z);
    if (!apx.IsZero1(distance))
        return NoError;

    // Projects along the normal into 2D, so containment is tested in the polygon's plane.
    const lumvex::geom::Polygon3DProjector<Vec3, Vec2> projector(normal);
    Builder builder;
    Loop outer;
    bool hasOuter = false;
    std::vector<Loop> holes;
    for (Int32 p = polygon.fpedg; p <= polygon.lpedg; ++p) {
        if (GSErrCode e = Fetch(c, API3D_PolygonEdge, p))
            return e;
        const Int32 edge = c.pedg.pedg;
        // A 0 edge closes the current contour: the first closed one becomes the outer boundary,
        // each later one a hole.
        if (edge == 0) {
            if (builder.VertexCount() < kMinContourVertices)
                throw lumvex::LumvexException("Insufficient number of vertices in a polygon!");
            if (hasOuter)
                holes.emplace_back(std::move(builder));
            else
                outer = Loop(std::move(builder));
            hasOuter = true;
            // A fresh builder for the next contour, after the old one was moved out.
            builder = Builder();
            continue;
        }
        Vec3 start(0.0), end(0.0);
        if (GSErrCode e = EdgeEnds(edge, start, end))
            return e;
        builder.AppendSegment(
            lumvex::geom::LineSegment<double, 2>(projector.Project(start), projector.Project(end)));
    }
    // With no 0 edge seen, the whole builder is the outer contour; otherwise leftover vertices
    // form a final hole.
    if (!hasOuter)
        outer = Loop(std::move(builder));
    else if (builder.VertexCount() > 0)
        holes.emplace_back(std::move(builder));
    // An empty outer contour has no area to hit.
    if (outer.VertexCount() == 0)
        return NoError;

    const lumvex::geom::Shape2<double> shape(std::move(outer), std::move(holes));
    // The point is projected with the same projector as the edges, so both share one 2D frame.
    hit = shape.IsPointInside(projector.Project(Vec3(point.x, point.y, point.z)));
    return NoError;
}

} // namespace

GSErrCode SearchClickedPolygon(const API_ElemInfo3D& info, const glm::dvec3& point) {
    // Padding for each body's bounding-box test.
    const double e1 = Tolerances().eps1;
    for (Int32 b = info.fbody; b <= info.lbody; ++b) {
        API_Component3D c;
        const GSErrCode fetched = Fetch(c, API3D_Body, b);
        // Deleted bodies are skipped instead of failing the search.
        if (fetched == APIERR_DELETED)
            continue;
        if (fetched != NoError)
            return fetched;
        const API_BodyType body = c.body;
        // A body whose grown box misses the point, or that has no polygons, is not searched
        // polygon by polygon.
        if (!InsideGrownBox(body.bounds, point, e1) || body.nPgon < 1)
            continue;
        // Polygons are numbered from 1 to nPgon within the body just fetched.
        for (Int32 k = 1; k <= body.nPgon; ++k) {
            bool hit = false;
            if (GSErrCode e = TestPolygon(k, point, hit))
                return e;
            // The first hit ends the search with NoError.
            if (hit)
                return NoError;
        }
    }
    // No polygon of any body held the point; UnderPoint reads this code as a miss.
    return APIERR_GENERAL;
}

} // namespace pelmo
