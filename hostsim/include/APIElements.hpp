// APIElements.hpp: element records, element memos and the element calls.
//
// Each per-type record holds only the fields the add-on reads or writes; layouts and field
// names are the stand-in's own. Every record begins with the element header.
#pragma once

#include "APIAttributes.hpp"
#include "APIBase.hpp"
#include "APITypeIds.hpp"
#include "GSRoot.hpp"
#include "ModelerMeshBody.hpp"

struct API_AddParType;

// Capacity of the zone number field: 32 units plus the terminator.
constexpr int API_ZoneNumberCapacity = 33;

enum API_ElemVariationID : Int32 {
    APIVarId_Generic = 0,
};

#if HOST_API_GENERATION >= 26
// The element type as a record of its own.
struct API_ElemType {
    API_ElemTypeID typeID;
    API_ElemVariationID variationID;
    API_Guid classificationID;
};
#endif

struct API_Elem_Head {
#if HOST_API_GENERATION >= 26
    API_ElemType type;
#else
    API_ElemTypeID typeID;
    API_ElemVariationID variationID;
#endif
    API_Guid guid;
    bool hasMemo;
    Int32 layer;
    unsigned char drawIndex;
};

// An overridable attribute reference of a surface.
struct API_OverriddenAttribute {
    Int32 attributeIndex;
    bool overridden;
};

// Polygon counts of an element whose outline is in the memo.
struct API_Polygon {
    Int32 nCoords;
    Int32 nSubPolys;
    Int32 nArcs;
};

struct API_WallType {
    API_Elem_Head head;
    API_OverriddenAttribute refSurface;
    API_OverriddenAttribute oppSurface;
    API_OverriddenAttribute sideSurface;
    API_Coord begC;
    API_Coord endC;
    bool flipped;
};

// Columns and beams: nothing of theirs is read or written.
struct API_ColumnType {
    API_Elem_Head head;
};
struct API_BeamType {
    API_Elem_Head head;
};

// Windows, doors and skylights.
struct API_OpeningType {
    API_Elem_Head head;
    Int32 libInd; // -1: none
};

// Objects and lamps.
struct API_ObjectType {
    API_Elem_Head head;
    Int32 libInd;  // -1: none
    double xRatio; // size a
    double yRatio; // size b
};

// The three fields of slabs, shells and meshes are named after the faces they paint.
struct API_SlabType {
    API_Elem_Head head;
    API_OverriddenAttribute topSurface;    // the upward face
    API_OverriddenAttribute sideSurface;   // every other face
    API_OverriddenAttribute bottomSurface; // the downward face
};

struct API_ShellType {
    API_Elem_Head head;
    API_OverriddenAttribute bottomSurface; // the downward face
    API_OverriddenAttribute sideSurface;   // the vertical faces
    API_OverriddenAttribute topSurface;    // the upward face
};

// h = t / cos(a) + z0, less tan(a) * d when k1 = k2 = 1.
struct API_RoofType {
    API_Elem_Head head;
    API_OverriddenAttribute topSurface;    // upward faces at or above h
    API_OverriddenAttribute bottomSurface; // faces below h
    API_OverriddenAttribute sideSurface;   // the other faces
    double thickness;                      // t
    double slopeAngle;                     // a
    double height;                         // z0
    Int32 k1;
    Int32 k2;
    double d;
};

struct API_MeshType {
    API_Elem_Head head;
    API_OverriddenAttribute topSurface;    // the upward face; structure 2 or more: the downward too
    API_OverriddenAttribute sideSurface;   // the vertical faces
    API_OverriddenAttribute bottomSurface; // the downward face, structure 1 or less
    Int16 structure;
};

struct API_CurtainWallType {
    API_Elem_Head head;
    API_OverriddenAttribute frameMaterial;
    API_OverriddenAttribute panelMaterial;
    Int32 nFrames;        // items of API_ElementMemo::cWallFrames
    Int32 nFrameDefaults; // items of API_ElementMemo::cWallFrameDefaults
    Int32 nPanels;        // items of API_ElementMemo::cWallPanels
    Int32 nPanelDefaults; // items of API_ElementMemo::cWallPanelDefaults
};

struct API_MorphType {
    API_Elem_Head head;
    API_OverriddenAttribute material;
};

// The five-surface element. It has no start or end point of its own; direction is its
// direction in plan, (dx, dy) from its start to its end, from which its vertical faces are told
// apart.
struct API_FiveSurfaceType {
    API_Elem_Head head;
    API_OverriddenAttribute surfaces[5];
    API_Coord direction;
};

// The one-surface element.
struct API_OneSurfaceType {
    API_Elem_Head head;
    API_OverriddenAttribute surface;
};

// Line-family fields, in record order, shared by lines, arcs, circles and polylines.
struct API_LineFamily {
    Int16 linePen;
    Int16 lineColorPen;     // the pen field after the line pen
    unsigned char lineFlag; // an 8-bit value
    double lineWidth;       // a double
    Int16 lineStyle;        // a 16-bit value
    Int32 blockInt;         // the block: 32-bit, two 8-bit values, 16-bit, double
    unsigned char blockByte1;
    unsigned char blockByte2;
    Int16 blockShort;
    double blockDouble;
};

struct API_LineType {
    API_Elem_Head head;
    API_LineFamily line;
    API_Coord begC;
    API_Coord endC;
};

// Arcs, circles and ellipses. Angles in radians; the arc runs counter-clockwise from
// begAng to endAng.
struct API_ArcType {
    API_Elem_Head head;
    API_LineFamily line;
    API_Coord origC;
    double r;
    double mainAxisDir;
    double ratio;
    double begAng;
    double endAng;
};

struct API_PolyLineType {
    API_Elem_Head head;
    API_LineFamily line;
    API_Polygon poly;
};

struct API_HatchType {
    API_Elem_Head head;
    Int16 contPen; // first pen pair
    Int16 contColorPen;
    Int32 penFlags; // the 32-bit field between the two pen pairs
    Int16 fillPen;  // second pen pair
    Int16 fillColorPen;
    Int32 fillInd;
    API_Polygon poly;
};

struct API_TextType {
    API_Elem_Head head;
    Int16 pen;
    Int16 size16;        // a 16-bit value
    unsigned char style; // an 8-bit value
    double angle;        // the two doubles
    double width;
    API_Coord loc;
    unsigned char reserved[16]; // the 16 bytes after the location
    bool anchorFlag;            // the flag byte after them
    Int32 charCode;
};

struct API_ZoneType {
    API_Elem_Head head;
    Int16 pen;
    Int16 value2; // the zone's second 16-bit value
    Int16 value3; // the zone's third 16-bit value
    Int32 catInd;
    bool flag1; // the three flag bytes after the category index
    bool flag2;
    bool flag3;
    double value; // the zone's double
    bool flag4;   // two further flag bytes
    bool flag5;
    Int32 fillInd;
    unsigned char value8; // the zone's 8-bit value
    Int32 libInd;
    API_Coord stampPos;
    GS::uchar_t roomName[API_LongTextCapacity];
    GS::uchar_t roomNumber[API_ZoneNumberCapacity];
    API_Polygon poly;
};

struct API_HotspotType {
    API_Elem_Head head;
    Int16 pen;
    API_Coord pos;
    double height; // the double after the position
};

// Every element record; plain data: zero-filled by callers, a mask copy filled with 0xFF.
union API_Element {
    API_Elem_Head header;
    API_WallType wall;
    API_ColumnType column;
    API_BeamType beam;
    API_OpeningType window;
    API_OpeningType door;
    API_OpeningType skylight;
    API_ObjectType object;
    API_ObjectType lamp;
    API_SlabType slab;
    API_ShellType shell;
    API_RoofType roof;
    API_MeshType mesh;
    API_CurtainWallType curtainWall;
    API_MorphType morph;
    API_FiveSurfaceType fiveSurface;
    API_OneSurfaceType oneSurface;
    API_LineType line;
    API_ArcType arc;
    API_ArcType circle;
    API_PolyLineType polyLine;
    API_HatchType hatch;
    API_TextType text;
    API_ZoneType zone;
    API_HotspotType hotspot;
};

// One arc of a memo polygon: the edge from coordinate begIndex to endIndex bends by arcAngle
// (signed, counter-clockwise positive).
struct API_PolyArc {
    Int32 begIndex;
    Int32 endIndex;
    double arcAngle;
};

// A curtain-wall frame: its header and one material reference.
struct API_CWFrameType {
    API_Elem_Head head;
    API_OverriddenAttribute material;
};

// A curtain-wall panel: its header and four material indices, the first three with a flag.
struct API_CWPanelType {
    API_Elem_Head head;
    Int32 outerSurfaceMaterial;
    bool outerOverridden;
    Int32 innerSurfaceMaterial;
    bool innerOverridden;
    Int32 cutSurfaceMaterial;
    bool cutOverridden;
    Int32 frameMaterial;
};

// The variable parts of an element. The memo owns what the host put into it; release all of it
// with ACAPI_DisposeElemMemoHdls.
struct API_ElementMemo {
    API_Coord** coords;           // nCoords + 1 entries; entry 0 is not part of the polygon
    Int32** pends;                // nSubPolys + 1 sub-polygon ends; entry 0 is 0
    API_PolyArc** parcs;          // nArcs entries
    API_AddParType** params;      // additional parameters
    char** textContent;           // UTF-8 bytes and a terminating zero
    API_CWFrameType* cWallFrames; // BMAllocatePtr blocks
    API_CWFrameType* cWallFrameDefaults;
    API_CWPanelType* cWallPanels;
    API_CWPanelType* cWallPanelDefaults;
    Modeler::MeshBody* morphBody; // made with new; released by ACAPI_DisposeElemMemoHdls
    // The morph's per-face materials (one entry per face), a BMAllocatePtr block.
    API_OverriddenAttribute* morphMaterialMapTable;
};

// Memo-mask bits: which memo parts a GetMemo or Change reads or writes.
constexpr UInt64 APIMemoMask_Polygon = 0x1;           // coords, pends, parcs
constexpr UInt64 APIMemoMask_AddPars = 0x4;           // params
constexpr UInt64 APIMemoMask_TextContent = 0x80;      // textContent
constexpr UInt64 APIMemoMask_CWallFrames = 0x4000000; // bit 26
constexpr UInt64 APIMemoMask_CWallFrameDefaults = 0x8000000;
constexpr UInt64 APIMemoMask_CWallPanels = 0x10000000;
constexpr UInt64 APIMemoMask_CWallPanelDefaults = 0x20000000;
// Further bits that select the same curtain-wall lists: frames, panels, frame defaults and panel
// defaults (so 0x0180000000E00000 reads all four, as 0x3C000000 does).
constexpr UInt64 APIMemoMask_CWallFramesToo = 0x0080000000000000; // bit 55
constexpr UInt64 APIMemoMask_CWallPanelsToo = 0x0100000000000000; // bit 56
constexpr UInt64 APIMemoMask_CWallFrameDefaultsToo = 0x200000;    // bit 21
constexpr UInt64 APIMemoMask_CWallPanelDefaultsToo = 0x400000;    // bit 22
constexpr UInt64 APIMemoMask_MorphBody = 0x10000000000;           // bit 40: morphBody
constexpr UInt64 APIMemoMask_MorphMaterials = 0x20000000000;      // bit 41: morphMaterialMapTable
constexpr UInt64 APIMemoMask_All = ~UInt64(0);

// Found by header guid; fills the record (type and has-memo flag included). APIERR_BADID when
// there is no such element.
GSErrCode ACAPI_Element_Get(API_Element* element);
// New handles for the memo parts selected by mask that the element has.
GSErrCode ACAPI_Element_GetMemo(API_Guid guid, API_ElementMemo* memo,
                                UInt64 mask = APIMemoMask_All);
// The current defaults of the type set in the header; with a memo, also its default memo
// parts as new handles (the memo is overwritten, not released first).
GSErrCode ACAPI_Element_GetDefaults(API_Element* element, API_ElementMemo* memo);
// Changes the defaults of the header's type: the fields marked in mask, and the memo's
// parameters when the memo holds any.
GSErrCode ACAPI_Element_ChangeDefaults(API_Element* element, API_ElementMemo* memo,
                                       const API_Element* mask);
// APIERR_REFUSEDCMD outside an undoable command. Stores the record and copies of the memo
// parts; the header gets the new guid. APIERR_BADPOLY when the polygon counts need more memo
// entries than the handles hold.
GSErrCode ACAPI_Element_Create(API_Element* element, API_ElementMemo* memo);
// Writes the fields whose first mask byte is non-zero (a field also counts as marked when the
// first byte of the structure holding it is), plus, when a memo is given, the memo parts
// selected by memoMask (a null handle empties the part). Refused outside an undoable command.
GSErrCode ACAPI_Element_Change(API_Element* element, const API_Element* mask,
                               const API_ElementMemo* memo, UInt64 memoMask,
                               bool withDelete = true);
// Releases every handle and pointer in the memo and nulls them.
GSErrCode ACAPI_DisposeElemMemoHdls(API_ElementMemo* memo);
