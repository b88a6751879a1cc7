// APITypeIds.hpp: the host's attribute and element type numbers.
#pragma once

#include <cstdint>

#ifndef HOST_API_GENERATION
#error "HOST_API_GENERATION must be defined (24, 25 or 26)"
#endif

// Attribute type ids, the same in every generation. The add-on's model uses the
// same numbers (lumvex::ac::AttributeType).
enum API_AttributeTypeID : std::int32_t {
    API_AttrType_None = 0, // a zero-filled header
    API_AttrType_Pen = 1,
    API_AttrType_Layer = 2,
    API_AttrType_Line = 3,
    API_AttrType_Fill = 4,
    API_AttrType_Composite = 5,
    API_AttrType_SurfaceMaterial = 6,
    API_AttrType_ZoneCategory = 9,
    API_AttrType_BuildingMaterial = 17,
};

// Element type ids. Only the five-surface and one-surface elements are numbered
// differently in generation 26; every other number is the same in all generations.
enum API_ElemTypeID : std::int32_t {
    API_ElemType_None = 0, // a zero-filled header
    API_ElemType_Wall = 1,
    API_ElemType_Column = 2,
    API_ElemType_Beam = 3,
    API_ElemType_Window = 4,
    API_ElemType_Door = 5,
    API_ElemType_Object = 6,
    API_ElemType_Lamp = 7,
    API_ElemType_Slab = 8,
    API_ElemType_Roof = 9,
    API_ElemType_Mesh = 10,
    API_ElemType_Text = 15,
    API_ElemType_Zone = 17,
    API_ElemType_Hatch = 18,
    API_ElemType_Line = 19,
    API_ElemType_PolyLine = 20,
    API_ElemType_CircleOrEllipse = 22,
    API_ElemType_Hotspot = 24,
    API_ElemType_CurtainWall = 37,
    API_ElemType_Shell = 43,
    API_ElemType_Skylight = 44,
    API_ElemType_Morph = 45,
    // The stand-in's own number for circular and elliptic arcs: outside 1 to 46 (the
    // numbers the host's memo masks name) and outside 70 to 73, in every generation.
    API_ElemType_Arc = 47,
#if HOST_API_GENERATION >= 26
    API_ElemType_FiveSurface = 70,
    API_ElemType_OneSurface = 71,
#else
    API_ElemType_FiveSurface = 72,
    API_ElemType_OneSurface = 73,
#endif
};
