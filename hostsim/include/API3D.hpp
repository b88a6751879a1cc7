// API3D.hpp: 3D information of elements, 3D components and sights, as far as calls pass them
// through. Paint mode's use of components needs the per-kind records filled in later.
#pragma once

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

// A 3D component; the header says which kind is asked for.
union API_Component3D {
    API_3D_Head header;
};

GSErrCode ACAPI_Element_Get3DInfo(const API_Elem_Head& head, API_ElemInfo3D& info3D);
GSErrCode ACAPI_3D_GetNum(API_3DTypeID typeID, Int32* count);
GSErrCode ACAPI_3D_GetComponent(API_Component3D* component);
GSErrCode ACAPI_3D_CreateSight(void** sight);
GSErrCode ACAPI_3D_DeleteSight(void* sight);
GSErrCode ACAPI_3D_SelectSight(void* sight, void** oldSight);
GSErrCode ACAPI_3D_GetCurrentWindowSight(void** sight);
