// APISelectors.hpp: the selector calls (ACAPI_Environment, ACAPI_Interface, ACAPI_Goodies,
// ACAPI_Database, ACAPI_Element_Tool), their selectors and the records they take.
//
// A selector is the 32-bit constant whose bytes, from the most significant down, are its four
// characters. Calls without behaviour of their own are logged with their arguments
// (hostsim/Selectors.hpp) and answer 0 or an injected code.
#pragma once

#include "API3D.hpp"
#include "APIBase.hpp"
#include "APIElements.hpp"
#include "APITypeIds.hpp"
#include "GSCollections.hpp"
#include "GSRoot.hpp"
#include "IOLocation.hpp"

constexpr Int32 APISelector(const char (&code)[5]) {
    return static_cast<Int32>((static_cast<UInt32>(static_cast<unsigned char>(code[0])) << 24) |
                              (static_cast<UInt32>(static_cast<unsigned char>(code[1])) << 16) |
                              (static_cast<UInt32>(static_cast<unsigned char>(code[2])) << 8) |
                              static_cast<UInt32>(static_cast<unsigned char>(code[3])));
}

// ---- Records ----

struct API_RGBAColor {
    double red;
    double green;
    double blue;
    double alpha;
};

struct API_Coord3D {
    double x;
    double y;
    double z;
};

// One entry of the library list; entries are compared by location.
struct API_LibraryInfo {
    IO::Location location;
    GS::UniString name;
    bool readOnly = false;
};

// What lies under a click.
enum API_NeigID : Int32 {
    APINeig_None = 0,
    APINeig_Wall = 1,
    APINeig_Column = 2,
    APINeig_Beam = 3,
    APINeig_Window = 4,
    APINeig_Door = 5,
    APINeig_Object = 6,
    APINeig_Lamp = 7,
    APINeig_Slab = 8,
    APINeig_Roof = 9,
    APINeig_Mesh = 10,
    APINeig_Text = 15,
    APINeig_Zone = 17,
    APINeig_Hatch = 18,
    APINeig_Line = 19,
    APINeig_PolyLine = 20,
    APINeig_Circle = 22,
    APINeig_Hotspot = 24,
    APINeig_CurtainWall = 37,
    APINeig_Shell = 43,
    APINeig_Skylight = 44,
    APINeig_Morph = 45,
    APINeig_Arc = 47,
    APINeig_WallEnd = 101,   // a wall's end point
    APINeig_HatchEdge = 118, // an edge of a hatch outline
    APINeig_Grid = 200,      // a grid point: no element
};

struct API_Neig {
    API_NeigID neigID;
    API_Guid guid;
    Int32 inIndex;
};

// Point input. The request carries the prompt; the answer the clicked point and what lies
// under it (neig.neigID 0: nothing), and the body and polygon numbers of the clicked 3D
// polygon (polygon index = number + 1).
struct API_GetPointType {
    char prompt[256];
    bool changeFilter;
    bool changePlane;
    bool enableQuickSelection; // the option flag
    API_Coord3D pos;
    API_Neig neig;
    Int32 body;
    Int32 pgon;
};

struct API_GetLineType {
    char prompt[256];
    API_Coord3D startCoord;
    API_Coord3D pos;
};

struct API_GetArcType {
    char prompt[256];
    API_Coord3D origo;
    API_Coord3D startCoord;
    API_Coord3D pos;
    bool negArc;
};

struct API_GetPolyType {
    char prompt[256];
    API_Coord** coords;
    Int32 nCoords;
};

struct API_RubberLineType {
    API_Coord3D c1;
    API_Coord3D c2;
};

struct API_RubberArcType {
    API_Coord3D origC;
    double r;
    double begAng;
    double endAng;
};

struct API_RubberLineInfo {
    API_Coord3D actCoord;
};

using RubberLineInfoProc = void (*)(const API_RubberLineInfo* info);
using Get3DComponentProc = void (*)(const API_Component3D* component);

struct API_RubberPolyCallbacks {
    RubberLineInfoProc drawRubberLine;
    void* userData;
};

enum API_InitNeigFilterID : Int32 {
    APIInitNeigFilter_Empty = 0,
    APIInitNeigFilter_Full = 1,
    APIInitNeigFilter_On = 2,
};

struct API_UCCallbackType {
    Int32 dialogID;
    Int32 itemID;
    API_AttributeTypeID type;
};

// Toolbox item: the element type of a tool (unchanged in generation 26).
struct API_ToolBoxItem {
    API_ElemTypeID typeID;
    API_ElemVariationID variationID;
};

enum API_SpecFolderID : Int32 {
    API_ApplicationFolder = 1,
    API_UserDocumentsFolder = 2,
    API_TemporaryFolder = 3,
    API_ApplicationSupportFolder = 4,
};

struct API_3DWindowInfo {
    double zoom;
    Int32 windowMode;
};

struct API_3DStyle {
    Int32 engine;
    bool contours;
};

struct API_3DProjectionInfo {
    bool isPersp;
    double viewAngle;
};

enum API_RendSetTypeID : Int32 {
    APIRendSet_Scene = 1,
    APIRendSet_Effects = 2,
};

struct API_UIStructureDisplay {
    Int32 structureDisplay;
};

struct API_ServerApplicationInfo {
    Int32 mainVersion;
    Int32 releaseVersion;
    Int32 buildNum;
};

// The object settings dialog's record: the element, its parameters and the subtype id.
constexpr int API_SubtypeIdCapacity = 128;
struct API_ObjectSettingsPars {
    API_Element element;
    API_AddParType** addParList;
    char subtypeID[API_SubtypeIdCapacity];
};

// Records that carry an element type (generation 26: the element-type record).
#if HOST_API_GENERATION >= 26
#define PELMO_HOST_ELEMENT_TYPE_FIELDS API_ElemType type;
#else
#define PELMO_HOST_ELEMENT_TYPE_FIELDS                                                             \
    API_ElemTypeID typeID;                                                                         \
    API_ElemVariationID variationID;
#endif

// Owner of a parameter list being edited.
struct API_ParamOwnerType {
    Int32 libInd;
    PELMO_HOST_ELEMENT_TYPE_FIELDS
    API_Guid guid;
};

// A drawing primitive's element reference.
struct API_PrimElemRef {
    PELMO_HOST_ELEMENT_TYPE_FIELDS
    API_Guid guid;
};

// A section element: the element type and guid of the element it cuts.
struct API_SectElemType {
    PELMO_HOST_ELEMENT_TYPE_FIELDS
    API_Guid parentGuid;
};

// Search of an element by position.
struct API_ElemSearchPars {
    PELMO_HOST_ELEMENT_TYPE_FIELDS
    API_Coord loc;
    double z;
    bool filterBits;
};

#undef PELMO_HOST_ELEMENT_TYPE_FIELDS

struct API_GetParamsType {
    Int32 modified;
    API_AddParType** params;
};

// The current database (type 1: the floor plan).
struct API_DatabaseInfo {
    Int32 typeID;
    Int32 index;
    API_Guid databaseUnId;
};

// A 3D window sight id.
enum API_3DSightID : Int32 {
    APISight_Current = 0,
    APISight_Window = 1,
    APISight_Photo = 2,
};

// ---- Selectors ----

enum API_EnvironmentID : Int32 {
    EnvSel_GLIB = APISelector("GLIB"), // (GS::Array<API_LibraryInfo>* [, Int32* count])
    EnvSel_SLIB = APISelector("SLIB"), // (const GS::Array<API_LibraryInfo>*)
    EnvSel_ALIB = APISelector("ALIB"), // (const IO::Location*)
    EnvSel_ISSG = APISelector("ISSG"), // (bool* suspended)
    EnvSel_GTBX = APISelector("GTBX"),
    EnvSel_STBX = APISelector("STBX"),
    EnvSel_GSPF = APISelector("GSPF"),
    EnvSel_GW3D = APISelector("GW3D"),
    EnvSel_CW3D = APISelector("CW3D"),
    EnvSel_GD3S = APISelector("GD3S"),
    EnvSel_CD3S = APISelector("CD3S"),
    EnvSel_GP3D = APISelector("GP3D"),
    EnvSel_CP3D = APISelector("CP3D"),
    EnvSel_GREN = APISelector("GREN"),
    EnvSel_CREN = APISelector("CREN"),
    EnvSel_GSTD = APISelector("GSTD"),
    EnvSel_CSTD = APISelector("CSTD"),
    EnvSel_APPL = APISelector("APPL"),
    EnvSel_OWLP = APISelector("OWLP"),
};

enum API_InterfaceID : Int32 {
    IntSel_IPOI = APISelector("IPOI"),
    IntSel_INCA = APISelector("INCA"),
    IntSel_IPWD = APISelector("IPWD"),
    IntSel_SPRP = APISelector("SPRP"),
    IntSel_SPRV = APISelector("SPRV"),
    IntSel_CPWD = APISelector("CPWD"),
    IntSel_HGEL = APISelector("HGEL"),
    IntSel_ILIN = APISelector("ILIN"),
    IntSel_IARC = APISelector("IARC"),
    IntSel_IPOL = APISelector("IPOL"),
    IntSel_DRLI = APISelector("DRLI"),
    IntSel_DRAR = APISelector("DRAR"),
    IntSel_GMIT = APISelector("GMIT"),
    IntSel_SMIT = APISelector("SMIT"),
    IntSel_AMIT = APISelector("AMIT"),
    IntSel_GMIF = APISelector("GMIF"),
    IntSel_SMIF = APISelector("SMIF"),
    IntSel_INFI = APISelector("INFI"),
    IntSel_SNFI = APISelector("SNFI"),
    IntSel_SUCC = APISelector("SUCC"),
    IntSel_OBJS = APISelector("OBJS"),
    IntSel_SETD = APISelector("SETD"),
};

enum API_GoodiesID : Int32 {
    GoodSel_NTOE = APISelector("NTOE"),
    GoodSel_GETN = APISelector("GETN"),
    GoodSel_TRIP = APISelector("TRIP"),
    GoodSel_RPAS = APISelector("RPAS"),
    GoodSel_SELM = APISelector("SELM"),
    GoodSel_OPAR = APISelector("OPAR"),
    GoodSel_CPAR = APISelector("CPAR"),
    GoodSel_GPAR = APISelector("GPAR"),
    GoodSel_COMP = APISelector("COMP"),
    GoodSel_GLUI = APISelector("GLUI"),
};

enum API_DatabaseID : Int32 {
    DbSel_GDAT = APISelector("GDAT"),
    DbSel_CDAT = APISelector("CDAT"),
    DbSel_GOFS = APISelector("GOFS"),
    DbSel_S3DS = APISelector("S3DS"),
};

enum API_ToolCmdID : Int32 {
    ToolSel_SUSP = APISelector("SUSP"),
    ToolSel_OFR0 = APISelector("OFR0"),
    ToolSel_OFR1 = APISelector("OFR1"),
    ToolSel_OBA0 = APISelector("OBA0"),
    ToolSel_OBA1 = APISelector("OBA1"),
};

// Behaviour of the stand-in beyond logging:
// - 'GLIB' fills the library list (and the count when par2 is set); 'SLIB' replaces it;
//   'ALIB' appends a location that is not listed yet.
// - 'ISSG' answers whether groups are suspended; 'SUSP' toggles it.
// - 'GDAT' fills the current database; 'CDAT' makes the record's database current.
// - 'NTOE' (generations 24, 25) sets the element type of a neighbour id (APIERR_BADPARS for
//   one that names no element); 'GETN' fills the element type's name (APIERR_BADELEMENTTYPE
//   for an unknown type). In generation 26 both, and 'HGEL', answer APIERR_NOTSUPPORTED.
// - 'IPOI' answers the next click queued with hostsim::QueueClick (hostsim/Model3D.hpp):
//   APIERR_CANCEL for a cancel or an empty queue; else pos, neig (kind 0 where there is no
//   element; the element's type and guid, a curtain wall's for its frames and panels), body
//   (from 0, counted from the element's first body) and pgon (polygon index - 1). A click's user
//   action runs while the input waits; 'INCA' sent then makes the input answer APIERR_CANCEL.
// - 'ILIN', 'IARC' and 'IPOL' answer APIERR_CANCEL (no user input is queued).
// - 'OBJS' fills the settings record from the defaults of its element type (the parameters
//   as a new handle), as a user who accepts the dialog unchanged; tests script other answers
//   with hostsim::SetCallHandler.
GSErrCode ACAPI_Environment(API_EnvironmentID code, void* par1 = nullptr, void* par2 = nullptr,
                            void* par3 = nullptr);
GSErrCode ACAPI_Interface(API_InterfaceID code, void* par1 = nullptr, void* par2 = nullptr,
                          void* par3 = nullptr);
GSErrCode ACAPI_Goodies(API_GoodiesID code, void* par1 = nullptr, void* par2 = nullptr,
                        void* par3 = nullptr, void* par4 = nullptr);
GSErrCode ACAPI_Database(API_DatabaseID code, void* par1 = nullptr, void* par2 = nullptr,
                         void* par3 = nullptr);
GSErrCode ACAPI_Element_Tool(const GS::Array<API_Guid>& guids, API_ToolCmdID code, void* par);

#if HOST_API_GENERATION >= 26
// Replacements of 'NTOE', 'GETN' and 'HGEL'.
GSErrCode ACAPI_Goodies_NeigIDToElemType(API_NeigID neigID, API_ElemType& type);
GSErrCode ACAPI_Goodies_GetElemTypeName(const API_ElemType& type, GS::UniString& name);
GSErrCode ACAPI_Interface_ClearElementHighlight();
GSErrCode
ACAPI_Interface_SetElementHighlight(const GS::HashTable<API_Guid, API_RGBAColor>& highlightedElems,
                                    const GS::Optional<bool>& wireframe3D,
                                    const GS::Optional<API_RGBAColor>& nonHighlighted);
#endif
