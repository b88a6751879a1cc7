// API3D.hpp: 3D information of elements, 3D components and sights.
//
// The 3D model (hostsim/Model3D.hpp) numbers bodies across the project from 1. Polygons,
// polygon edges, edges, vertices and vectors count from 1 within the body fetched last; 3D
// materials count from 1 across the project (3D material i shows surface material i).
#pragma once

#include "APIAttributes.hpp"
#include "APIBase.hpp"
#include "APIElements.hpp"
#include "GSRoot.hpp"

// The bodies an element owns in the 3D model: first and last body index.
struct API_ElemInfo3D {
    Int32 fbody;
    Int32 lbody;
};

// Component kinds.
enum API_3DTypeID : Int32 {
    API3D_Undefined = 0,
    API3D_Body = 1,
    API3D_Polygon = 2,
    API3D_PolygonEdge = 3,
    API3D_Edge = 4,
    API3D_Vertex = 5,
    API3D_Vector = 6,
    API3D_Material = 7,
};

struct API_3D_Head {
    API_3DTypeID typeID;
    Int32 index;
};

// Bounding box of a body, single precision.
struct API_Box3D {
    float xMin;
    float yMin;
    float zMin;
    float xMax;
    float yMax;
    float zMax;
};

struct API_BodyType {
    API_3D_Head head;
    Int32 nPgon;
    Int32 nPedg;
    Int32 nEdge;
    Int32 nVert;
    Int32 nVect;
    Int32 iumat; // the body's 3D material
    API_Box3D bounds;
};

struct API_PgonType {
    API_3D_Head head;
    Int32 fpedg; // first polygon edge; fpedg > lpedg for a polygon without edges
    Int32 lpedg; // last polygon edge
    Int32 ivect; // signed vector number of the normal (negative: the vector reversed)
    Int32 iumat; // the polygon's 3D material
};

// A polygon edge: a signed edge number (negative: walked from vert2 to vert1); 0 separates the
// contours of a polygon with holes.
struct API_PedgType {
    API_3D_Head head;
    Int32 pedg;
};

struct API_EdgeType {
    API_3D_Head head;
    Int32 vert1;
    Int32 vert2;
};

struct API_VertType {
    API_3D_Head head;
    double x;
    double y;
    double z;
};

struct API_VectType {
    API_3D_Head head;
    double x;
    double y;
    double z;
};

// A 3D material: the surface-material record it shows (header type 6, its index and 8-bit
// name; shine; texture). texture.fileLoc is host-allocated with new: the caller deletes it.
struct API_UmatType {
    API_3D_Head head;
    API_MaterialType mater;
};

// A 3D component; the header says which kind is asked for.
union API_Component3D {
    API_3D_Head header;
    API_BodyType body;
    API_PgonType pgon;
    API_PedgType pedg;
    API_EdgeType edge;
    API_VertType vert;
    API_VectType vect;
    API_UmatType umat;
};

// The bodies of an element (a curtain wall: all of its frames and panels), or of a curtain-wall
// frame or panel by the guid of its record's header. APIERR_BADID for an unknown guid,
// APIERR_NO3D for an element without bodies.
GSErrCode ACAPI_Element_Get3DInfo(const API_Elem_Head& head, API_ElemInfo3D& info3D);
GSErrCode ACAPI_3D_GetNum(API_3DTypeID typeID, Int32* count);
// Fills the component that header.typeID and header.index name. A body: APIERR_BADINDEX
// outside 1..bodies, APIERR_DELETED for a deleted body; a fetched body becomes the one that
// later polygon, polygon-edge, edge, vertex and vector numbers count in (APIERR_BADINDEX before
// any body or outside its counts). A 3D material: APIERR_BADINDEX for an index that shows no
// surface material.
GSErrCode ACAPI_3D_GetComponent(API_Component3D* component);
GSErrCode ACAPI_3D_CreateSight(void** sight);
GSErrCode ACAPI_3D_DeleteSight(void* sight);
GSErrCode ACAPI_3D_SelectSight(void* sight, void** oldSight);
GSErrCode ACAPI_3D_GetCurrentWindowSight(void** sight);
