// APIAttributes.hpp: attribute records, their variable parts and the attribute calls.
//
// Layouts are the stand-in's own. Fixed text fields hold their limit plus a terminating zero
// unit (257 units for the 256-unit texts), so a text of exactly the limit fits.
#pragma once

#include "APIBase.hpp"
#include "APITypeIds.hpp"
#include "GSRoot.hpp"

struct API_AddParType;
namespace IO {
class Location;
}

// Capacity of a 256-unit text field: the limit plus the terminator.
constexpr int API_LongTextCapacity = 257;
// Capacity of an attribute's 8-bit name, terminator included.
constexpr int API_AttrNameCapacity = 256;

struct API_Coord {
    double x;
    double y;
};

struct API_RGBColor {
    double red;
    double green;
    double blue;
};

// Common head of every attribute record.
struct API_Attr_Head {
    API_AttributeTypeID typeID;
    Int32 index;
    UInt16 flags;
    API_Guid guid;
    // When set, a read fills the Unicode name into it and a write takes the name from it.
    GS::UniString* uniNamePtr;
    // The 8-bit name (UTF-8), filled by every read; a write uses it when uniNamePtr is unset.
    char name[API_AttrNameCapacity];
};

struct API_PenType {
    API_Attr_Head head;
    API_RGBColor rgb;
    double width;
};

struct API_LayerType {
    API_Attr_Head head;
};

// Fill subtypes.
enum API_FillSubtype : Int32 {
    APIFill_Vector = 0,
    APIFill_Symbol = 1,
    APIFill_Solid = 2,
    APIFill_Image = 6,
};

// The image part of a fill record.
struct API_FillImage {
    GS::uchar_t textureName[API_LongTextCapacity];
    Int16 textureStatus;
    double value;
    API_Coord size;
};

struct API_FilltypeType {
    API_Attr_Head head;
    API_FillSubtype subType;
    unsigned char bitPattern[8];
    double spacingX;
    double spacingY;
    double angle;
    Int32 lineCount;         // items of API_AttributeDefExt::fillLines
    API_Coord patternOrigin; // the two 16-byte values after the line count
    API_Coord patternSize;
    double extraValue;     // the further double after the line data
    Int32 symbolItemCount; // items of API_AttributeDefExt::symbolItems
    API_FillImage image;
};

struct API_Texture {
    GS::uchar_t name[API_LongTextCapacity];
    Int16 status;
    double sizeX;
    double sizeY;
    double angle;
    // Set by a read when the texture has a file; host-allocated with new, the caller deletes it.
    IO::Location* fileLoc;
};

struct API_MaterialType {
    API_Attr_Head head;
    Int32 materialType;
    Int16 ambientPc;
    Int16 diffusePc;
    Int16 specularPc;
    Int16 transparencyPc;
    Int16 shine;
    Int16 transparencyAttenuation;
    Int16 emissionAttenuation;
    API_RGBColor surfaceRGB;
    API_RGBColor specularRGB;
    API_RGBColor emissionRGB;
    Int32 fillIndex;
    Int16 fillColorPen;
    API_Texture texture;
    bool textureFlag; // the one-byte flag after the texture
};

struct API_BuildingMaterialType {
    API_Attr_Head head;
    // Like the name pointer: a read fills the strings that are set, a write takes them from
    // there (an unset pointer writes an empty text).
    GS::UniString* idText;
    GS::UniString* manufacturerText;
    GS::UniString* descriptionText;
    Int32 priority;
    Int32 cutFillIndex;
    Int16 cutFillPen;
    Int16 cutFillBackgroundPen;
    Int32 cutMaterialIndex;
    Int32 category;
    double conductivity;
    double density;
    double heatCapacity;
    API_Coord extra;
    bool flag1;
    bool flag2;
};

struct API_CompWallType {
    API_Attr_Head head;
    double totalThickness;
    Int16 skinCount; // items of API_AttributeDefExt::skins; lineComponents has one more
};

struct API_ZoneCatType {
    API_Attr_Head head;
    GS::uchar_t categoryCode[API_LongTextCapacity];
    GS::uchar_t stampName[API_LongTextCapacity];
    API_RGBColor rgb;
};

// Every attribute record; plain data, zero-filled by callers.
union API_Attribute {
    API_Attr_Head header;
    API_PenType pen;
    API_LayerType layer;
    API_FilltypeType filltype;
    API_CompWallType compWall;
    API_MaterialType material;
    API_ZoneCatType zoneCat;
    API_BuildingMaterialType buildingMaterial;
};

// One line of a vector fill (48 bytes).
struct API_FillLine {
    API_Coord start;  // bytes 0-15
    double direction; // bytes 16-23
    API_Coord offset; // bytes 24-39
    Int16 reserved;   // bytes 40-41
    Int16 partCount;  // bytes 42-43: doubles of this line in fillParts
    Int32 firstPart;  // bytes 44-47: index of its first double in fillParts
};
static_assert(sizeof(API_FillLine) == 48, "a fill line is 48 bytes");

// One symbol of a symbol fill (32 bytes).
struct API_SymbolFillItem {
    API_Coord position;
    API_Coord offset;
};
static_assert(sizeof(API_SymbolFillItem) == 32, "a symbol item is 32 bytes");

// One skin of a composite (16 bytes).
struct API_CompositeSkin {
    Int32 buildingMaterial;
    Int16 framePen;
    Int16 flags;
    double thickness;
};
static_assert(sizeof(API_CompositeSkin) == 16, "a skin is 16 bytes");

// One contour line of a composite (36 bytes).
struct API_CompositeLine {
    Int32 lineType;
    Int16 linePen;
    Int16 reserved;
    Int32 more[7];
};
static_assert(sizeof(API_CompositeLine) == 36, "a line component is 36 bytes");

// Handles of an attribute's variable-length parts; unused handles are null. Whoever holds a
// filled def-ext releases it with ACAPI_DisposeAttrDefsHdlsExt.
struct API_AttributeDefExt {
    API_FillLine** fillLines;           // vector fill lines (lineCount items)
    double** fillParts;                 // dash and gap lengths of the fill lines
    API_SymbolFillItem** symbolItems;   // symbol fill items (symbolItemCount items)
    API_CompositeSkin** skins;          // composite skins (skinCount items)
    API_CompositeLine** lineComponents; // composite lines (skinCount + 1 items)
    API_AddParType** zoneParams;        // zone-category stamp parameters
};

// Reads by header index when it is > 0, else by name (the Unicode name when uniNamePtr is set
// and not empty, else the 8-bit name). APIERR_DELETED for an emptied slot, APIERR_BADINDEX
// outside 1..GetNum, APIERR_BADNAME for an unknown name. Fills index, guid and both names.
GSErrCode ACAPI_Attribute_Get(API_Attribute* attribute);
// The highest index in use (deleted slots below it count).
GSErrCode ACAPI_Attribute_GetNum(API_AttributeTypeID typeID, Int32& count);
// By type and name; sets the header's index and guid.
GSErrCode ACAPI_Attribute_Search(API_Attr_Head* head);
// Fills new handles with the stored variable parts of the attribute; parts it has not stay
// null.
GSErrCode ACAPI_Attribute_GetDefExt(API_AttributeTypeID typeID, Int32 index,
                                    API_AttributeDefExt* defs);
// APIERR_REFUSEDCMD outside an undoable command; APIERR_ATTREXIST (with the existing index
// and guid filled into the header) for a name in use; else appends and fills index and guid.
// The handles in defs are copied, not taken over.
GSErrCode ACAPI_Attribute_CreateExt(API_Attribute* attribute, API_AttributeDefExt* defs);
// Finds by index when > 0, else by name; replaces the record and the variable parts given in
// defs, and fills index and guid into the header.
GSErrCode ACAPI_Attribute_ModifyExt(API_Attribute* attribute, API_AttributeDefExt* defs);
// Empties the slot of the header's type and index.
GSErrCode ACAPI_Attribute_Delete(const API_Attr_Head& head);
#if HOST_API_GENERATION >= 26
// Empties every listed slot of the type in one call; nothing is deleted when any index is bad.
GSErrCode ACAPI_Attribute_DeleteMore(API_AttributeTypeID typeID, const GS::Array<int>& indices);
#else
// `indices` is a BMAllocatePtr block of Int32 (its size / 4 entries) of the header's type;
// nothing is deleted when any index is bad.
GSErrCode ACAPI_Attribute_DeleteMore(const API_Attr_Head& head, GSPtr indices);
#endif
// Releases every handle in defs (zone parameters with their array handles) and nulls them.
GSErrCode ACAPI_DisposeAttrDefsHdlsExt(API_AttributeDefExt* defs);
